// wintervale-render, run as a program: arguments, statuses, pictures, dumps,
// repeatability, and a checked-in digest of one fixed run.
#include "platform/random.h"
#include "scene/flakes.h"
#include "tests/scene/render_support.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <SDL/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files a --dump run leaves, layer-00.png to layer-15.png included. Their order here is also
// the order of the lines in runDigest's text, so moving one changes the text compared with the
// checked-in files.
std::vector<std::string> dumpFiles() {
    std::vector<std::string> files{"flakes.tsv", "scene.tsv", "background.png"};
    for (int k = 0; k < 16; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "layer-%02d.png", k);
        files.push_back(name);
    }
    return files;
}

// Digests the decoded picture, not the file's bytes. A picture that cannot be loaded gives 0, so
// in a digest it shows up as a changed line and does not stop the test.
uint64_t pictureDigest(const std::string &path) {
    SDL_Surface *picture = IMG_Load(path.c_str());
    if (picture == nullptr)
        return 0;
    uint64_t digest = surfaceDigest(picture);
    SDL_FreeSurface(picture);
    return digest;
}

TEST(RenderProgramTest, BadArgumentsGiveTheUsageAndStatusTwo) {
    // 4294967296 is 2^32, one more than 32 bits can hold. The escaped quotes reach the shell,
    // which passes --out an empty argument.
    const char *cases[] = {"--size 0x10", "--size 64",         "--size 64x",        "--size x64",
                           "--frames -1", "--frames",          "--seed banana",     "--every 1.5",
                           "--bogus",     "--out \"\"",        "--seed 4294967296", "--size 64x48x2",
                           "--depth 12",  "--depth 0",         "--depth 64",        "--depth",
                           "--ticks -1",  "--ticks 4294967296", "--size 16384x64"};
    for (const char *arguments : cases) {
        Outcome run = render(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("usage: wintervale-render"), std::string::npos) << arguments;
    }
    EXPECT_EQ(render("--help").status, 0);
}

TEST(RenderProgramTest, PackFailuresEndLikeTheScreensaverWithOneLine) {
    // Each damaged pack is a complete one with a single file removed, so its status can come from
    // that file alone.
    std::string noBackground = writePack("nobg");
    std::remove((noBackground + "BG.jpg").c_str());
    std::string noFlake = writePack("noflake");
    std::remove((noFlake + "Flake4.png").c_str());
    std::string good = writePack("good");
    std::string out = makeTempDir("failout");
    struct FailCase {
        std::string arguments;
        int status;
    };
    // The empty folder lacks the background and the flakes alike, and is expected to end as the
    // pack without a background does, with 254 and not 253.
    const FailCase cases[] = {
        {"--data " + noBackground + " --size 96x64", 254},
        {"--data " + noFlake + " --size 96x64", 253},
        {"--data " + good + " --size 96x10", 254}, // lower than 11 rows
        {"--data " + makeTempDir("empty") + " --size 96x64", 254},
    };
    for (const FailCase &c : cases) {
        Outcome run = render(c.arguments + " --out " + out);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        // lineCount counts newlines, so the message must also end with one. The rfind from
        // position 0 below is a test of how the text starts.
        EXPECT_EQ(lineCount(run.err), 1) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.err.rfind("wintervale-render: ", 0), 0u) << run.err;
    }
}

TEST(RenderProgramTest, WritesFramePicturesEveryKFramesAndAfterTheLast) {
    std::string pack = writePack("frames");
    std::string out = makeTempDir("framesout");
    ASSERT_EQ(render("--data " + pack + " --size 96x64 --frames 7 --every 3 --out " + out).status, 0);
    // The loop starts at 0 to check that no picture of the set-up is written when frames are run.
    // With 7 frames and every 3, the pictures are 3, 6 and the last, 7, which is no multiple of 3.
    for (int frame = 0; frame <= 7; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        bool expected = frame == 3 || frame == 6 || frame == 7;
        EXPECT_EQ(fs::exists(out + name), expected) << name;
    }
    SDL_Surface *picture = IMG_Load((out + "frame-000007.png").c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 96);
    EXPECT_EQ(picture->h, 64);
    SDL_FreeSurface(picture);
    EXPECT_FALSE(fs::exists(out + "flakes.tsv")); // no dump without --dump
}

// Right after set-up (no frames) the dump is what the program's own start-up
// and set-up give in this process with the same seed.
TEST_F(SceneTest, RenderDumpAfterSetUpIsTheRealSetUp) {
    std::string pack = writePack("setup");
    std::string out = makeTempDir("setupout");
    ASSERT_EQ(render("--data " + pack + " --size 96x64 --seed 7 --frames 0 --dump --out " + out).status, 0);
    EXPECT_TRUE(fs::exists(out + "frame-000000.png"));

    // The same steps in this process, with the program's size, seed and pack. The seed is set
    // before the pack and the flakes, so that whatever they draw comes from the same sequence.
    openScreen(96, 64);
    seedRandom(7);
    loadPack(winterPack(96, 64), "setupsame");
    ASSERT_EQ(setUpFlakes(), 1);
    std::string expected;
    char line[128];
    for (const Flake &flake : scene.flakes) {
        // 17 significant digits are enough to tell any two doubles apart, so equal text means
        // equal positions and speeds to the last bit.
        std::snprintf(line, sizeof line, "%.17g\t%.17g\t%.17g\t%d\t%d\n", flake.x, flake.y, flake.speed,
                      flake.layer, flake.shrink);
        expected += line;
    }
    EXPECT_EQ(readFile(out + "flakes.tsv"), expected);
    std::string sceneTsv = readFile(out + "scene.tsv");
    // An extra or missing draw during set-up shows here even if the flakes came out the same.
    EXPECT_EQ(sceneValue(sceneTsv, "randomDraws"), std::to_string(randomDrawCount()));
    EXPECT_EQ(sceneValue(sceneTsv, "windPhase"), "0");
    EXPECT_EQ(sceneValue(sceneTsv, "ticks"), "0");
    EXPECT_EQ(sceneValue(sceneTsv, "nextFrameTime"), "0");
    EXPECT_EQ(sceneValue(sceneTsv, "sleighDirection"), "0");
    EXPECT_EQ(sceneValue(sceneTsv, "nextSleighTime"), std::to_string(scene.nextSleighTime));
    EXPECT_EQ(sceneValue(sceneTsv, "starX"), std::to_string(scene.starX));

    // Layers are written with their exact pixel values.
    SDL_Surface *layer = IMG_Load((out + "layer-04.png").c_str());
    // Stops the test here, as the pixel read below needs a loaded surface.
    ASSERT_NE(layer, nullptr);
    uint8_t r, g, b;
    // Row 63 is the bottom row of the 64, where the test expects layer 4 to hold ground. The blue
    // part is compared with groundBlue(4), the value for this layer.
    SDL_GetRGB(getPixel(layer, 10, 63), layer->format, &r, &g, &b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, groundBlue(4));
    SDL_FreeSurface(layer);
}

TEST(RenderProgramTest, SameSeedGivesTheSameDumpAndAnotherSeedDoesNot) {
    std::string pack = writePack("repeat");
    std::string outs[3] = {makeTempDir("repeat1"), makeTempDir("repeat2"), makeTempDir("repeat3")};
    // The first two runs must agree in every file; the third differs from them only in its seed.
    const char *seeds[3] = {"7", "7", "8"};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(render("--data " + pack + " --size 96x64 --frames 120 --dump --seed " + seeds[i] +
                         " --out " + outs[i])
                      .status,
                  0);
    std::vector<std::string> files = dumpFiles();
    files.push_back("frame-000120.png");
    for (const std::string &file : files) {
        std::string first = readFile(outs[0] + file);
        // readFile gives an empty string for a file it cannot read, so without this check two
        // missing files would pass as equal.
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, readFile(outs[1] + file)) << file;
    }
    // For the other seed only the two text dumps are compared, as single pictures may well come
    // out the same.
    EXPECT_NE(readFile(outs[0] + "flakes.tsv"), readFile(outs[2] + "flakes.tsv"));
    EXPECT_NE(readFile(outs[0] + "scene.tsv"), readFile(outs[2] + "scene.tsv"));
    std::string sceneTsv = readFile(outs[0] + "scene.tsv");
    // The virtual clock: the first frame does not wait, every later one 33 ms.
    EXPECT_EQ(sceneValue(sceneTsv, "ticks"), std::to_string(33 * 119));
    // The deadline is one step ahead of the clock: after 120 frames the ticks stand at 119 x 33 =
    // 3927 and the next frame is due at 3960.
    EXPECT_EQ(sceneValue(sceneTsv, "nextFrameTime"), std::to_string(33 * 120));
    EXPECT_EQ(lineCount(readFile(outs[0] + "flakes.tsv")), kDefaultFlakeCount);
}

TEST(RenderProgramTest, TinyScreensRunWithoutFault) {
    // One pack made for 96 x 64 serves all the sizes. 11 rows is the lowest height that runs, as
    // 96x10 is expected to end with 254.
    std::string pack = writePack("tiny");
    for (const char *size : {"8x11", "1x11", "96x11", "3x199"}) {
        Outcome run =
            render("--data " + pack + " --size " + size + " --frames 400 --out " + makeTempDir("tinyout"));
        EXPECT_EQ(run.status, 0) << size << ": " << run.err;
    }
}

// Pixels of the picture's top third brighter than (150, 150, 150): the
// winter pack's background is dark there and holds no ledge, so they are snow.
int brightInTopThird(SDL_Surface *picture) {
    int bright = 0;
    // The division rounds down: a picture 64 rows high is read in rows 0 to 20, which at 96
    // columns makes 2016 pixels.
    for (int y = 0; y < picture->h / 3; ++y)
        for (int x = 0; x < picture->w; ++x) {
            uint8_t r, g, b;
            SDL_GetRGB(getPixel(picture, x, y), picture->format, &r, &g, &b);
            // The comparison adds 1 or 0. All three channels must be above 150, so a bright but
            // strongly coloured pixel is not counted.
            bright += r > 150 && g > 150 && b > 150;
        }
    return bright;
}

// Screens of every depth a desktop may have: the run ends cleanly, and two
// pictures 100 frames apart both show snow, in different places.
TEST(RenderProgramTest, RunsAndSnowsAtEveryDepth) {
    std::string pack = writePack("depths");
    for (const char *depth : {"8", "16", "24", "32"}) {
        std::string out = makeTempDir(std::string("depth") + depth);
        Outcome run = render("--data " + pack + " --size 96x64 --frames 200 --every 100 --depth " + depth +
                             " --out " + out);
        // A fatal failure leaves the test, so the depths after the failing one are not run.
        ASSERT_EQ(run.status, 0) << depth << " bits: " << run.err;
        SDL_Surface *first = IMG_Load((out + "frame-000100.png").c_str());
        SDL_Surface *second = IMG_Load((out + "frame-000200.png").c_str());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // More than 100 of the 2016 pixels in the top third must be bright, so a few stray ones
        // are not enough.
        EXPECT_GT(brightInTopThird(first), 100) << depth << " bits";
        EXPECT_GT(brightInTopThird(second), 100) << depth << " bits";
        // The digests cover the whole pictures. Equal ones would mean that nothing at all changed
        // in 100 frames.
        EXPECT_NE(surfaceDigest(first), surfaceDigest(second)) << depth << " bits: the snow stands still";
        SDL_FreeSurface(first);
        SDL_FreeSurface(second);
    }
}

// --ticks starts the virtual clock anywhere: a run started 4096 ms before the
// tick count wraps goes on through the wrap at one frame every 33 ms.
TEST(RenderProgramTest, RunsOnThroughTheTickWrap) {
    std::string pack = writePack("ticks");
    std::string out = makeTempDir("ticksout");
    // 4294963200 is 2^32 - 4096. At 33 ms a frame, 124 frames take 4092 ms, so the count wraps in
    // the 125th and more than a thousand frames run after it.
    ASSERT_EQ(render("--data " + pack + " --size 96x64 --ticks 4294963200 --frames 1200 --dump --out " + out)
                  .status,
              0);
    std::string sceneTsv = readFile(out + "scene.tsv");
    // 0x100000000 - 4096 + 1200 x 33, wrapped; the first frame waits too,
    // as its deadline 0 reads as ahead of a count past 2^31.
    EXPECT_EQ(sceneValue(sceneTsv, "ticks"), std::to_string(1200 * 33 - 4096));
    // 39600 - 4096 = 35504 is the tick count at the end, and the next frame is due 33 ms later, at
    // 35537.
    EXPECT_EQ(sceneValue(sceneTsv, "nextFrameTime"), std::to_string(1200 * 33 - 4096 + 33));
    // Flights and stars kept coming after the wrap: their next times lie past it.
    EXPECT_LT(std::stoul(sceneValue(sceneTsv, "nextStarTime")), 1200u * 33 + 15000);
    // The direction is 0 after set-up, so another value shows that a flight began during the run.
    EXPECT_NE(sceneValue(sceneTsv, "sleighDirection"), "0");
}

// --memory: one line after set-up and one with every frame picture, on stdout.
TEST(RenderProgramTest, MemoryLinesComeAfterSetUpAndWithEveryPicture) {
    std::string pack = writePack("memory");
    std::string out = makeTempDir("memoryout");
    ASSERT_EQ(render("--data " + pack + " --size 96x64 --frames 5 --every 2 --memory --out " + out + " >" +
                     out + "stdout.txt")
                  .status,
              0);
    std::istringstream lines(readFile(out + "stdout.txt"));
    std::vector<int> frames;
    std::string word, unit;
    int frame = 0;
    long kb = 0;
    // Each line is read as five words, such as "frame 2 VmRSS 5000 kB", and `word` is used twice.
    // The loop ends with the text, and a line lost on the way is caught by the list of frames at
    // the end.
    while (lines >> word >> frame) {
        frames.push_back(frame);
        EXPECT_EQ(word, "frame");
        // Fatal, because after a line cut short the following reads would no longer start at the
        // word "frame".
        ASSERT_TRUE(lines >> word >> kb >> unit);
        EXPECT_EQ(word, "VmRSS");
        EXPECT_GT(kb, 1000) << "frame " << frame;
        EXPECT_EQ(unit, "kB");
    }
    // 0 is the line after set-up, 2 and 4 come from --every 2, and 5 is the last frame, which gets
    // its picture whatever the step.
    EXPECT_EQ(frames, (std::vector<int>{0, 2, 4, 5}));
}

// Fixed runs whose outcome is checked in, one per screen depth and one across
// the tick count's wrap. Any change in what a run produces shows up here as a
// diff to confirm.
struct DigestRun {
    const char *file;    // under tests/expected/
    const char *options; // besides --data, --size 96x64, --seed 7, --dump, --out
    // Must equal the --frames value in `options`: any other number names a picture the run did not
    // write, and its digest would be 0.
    int frames;          // as in options: the last frame's picture is digested too
};
// The last run starts at 2^32 - 10000. 303 frames take 9999 ms, so the count wraps in the 304th of
// its 600 frames.
const DigestRun kDigestRuns[] = {
    {"render-winter-96x64-seed7-1200.txt", "--frames 1200", 1200},
    {"render-winter-96x64-seed7-1200-16bit.txt", "--frames 1200 --depth 16", 1200},
    {"render-winter-96x64-seed7-1200-24bit.txt", "--frames 1200 --depth 24", 1200},
    {"render-winter-96x64-seed7-1200-8bit.txt", "--frames 1200 --depth 8", 1200},
    {"render-winter-96x64-seed7-600-tickwrap.txt", "--frames 600 --ticks 4294957296", 600},
};

// Makes the text that is compared with a checked-in file: two heading lines, scene.tsv in full, so
// that a diff names the value that changed, then one digest line for each other file.
std::string runDigest(const std::string &options, int frames) {
    std::string pack = writePack("digest");
    std::string out = makeTempDir("digestout");
    Outcome outcome = render("--data " + pack + " --size 96x64 --seed 7 " + options + " --dump --out " + out);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The heading is part of the compared text, so rewording it means renewing all the expected
    // files.
    std::string digest = "# wintervale-render --data <winter pack 96x64> --size 96x64 --seed 7 " + options +
                         " --dump\n"
                         "# scene.tsv as written, then FNV-1a digests of flakes.tsv and of each picture's "
                         "pixels.\n";
    digest += readFile(out + "scene.tsv");
    std::vector<std::string> files = dumpFiles();
    char lastFrame[32];
    std::snprintf(lastFrame, sizeof lastFrame, "frame-%06d.png", frames);
    files.push_back(lastFrame);
    for (const std::string &file : files) {
        if (file == "scene.tsv")
            continue;
        char line[96];
        // The flakes are text and are digested byte by byte, the pictures by their pixels. The
        // strings from readFile live until the whole initialiser is done, so the pointer from
        // data() stays valid during the call.
        uint64_t value = file == "flakes.tsv"
                             ? bytesDigest(readFile(out + file).data(), readFile(out + file).size())
                             : pictureDigest(out + file);
        // The cast fits the value to %llx on platforms where uint64_t is another type than
        // unsigned long long.
        std::snprintf(line, sizeof line, "%s\t%016llx\n", file.c_str(),
                      static_cast<unsigned long long>(value));
        digest += line;
    }
    return digest;
}

TEST(RenderProgramTest, FixedRunsMatchTheirCheckedInDigests) {
    for (const DigestRun &run : kDigestRuns) {
        // Adds the run's options to any failure below, those inside runDigest included.
        SCOPED_TRACE(run.options);
        const std::string expected = std::string(WINTERVALE_SOURCE_DIR) + "/tests/expected/" + run.file;
        std::string digest = runDigest(run.options, run.frames);
        // The variable only has to be set, even to an empty value. The expected files are then
        // rewritten in the source tree and nothing is compared.
        if (std::getenv("WINTERVALE_UPDATE_EXPECTED") != nullptr) {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the next run starts.
            std::ofstream(expected, std::ios::binary) << digest;
            continue;
        }
        EXPECT_EQ(digest, readFile(expected)) << "update with WINTERVALE_UPDATE_EXPECTED=1 after review";
    }
}

} // namespace
