// wintervale-photo run as the saver runs it, on a small winter scene drawn
// here: a sky, a range of hills with a far tower standing out of them, and a
// near house on the field. The sky stays free, the skyline holds snow after
// a headless run, the house is nearer than the tower, the same photo gives
// the same bytes; every ordinary photo format converts, and every unusable
// input is refused with one line and nothing left behind.
#include "layers.h"
#include "photo_input.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"

#include "imagewrite.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 360;
const std::string kSize = "640x360";
constexpr int kLayers = 16;
constexpr int kTimeoutMs = 60000;

// The scene's outline: hills with a far tower; the house stands lower, on the field.
constexpr int kTowerLeft = 100, kTowerRight = 130, kTowerTop = 110, kTowerFoot = 206;
constexpr int kFieldTop = 200;
constexpr int kWallLeft = 390, kWallRight = 510, kWallTop = 262, kHouseFoot = 330;
constexpr int kRoofPeak = 192;

int hillTop(int x) {
    return 150 + int(std::lround(18 * std::sin(x / 55.0)));
}

bool inTower(int x) {
    return x >= kTowerLeft && x < kTowerRight;
}

int skylineAt(int x) {
    return inTower(x) ? kTowerTop : hillTop(x);
}

// Rows of the roof: a triangle on the wall, wider than it by ten pixels a side.
bool inRoof(int x, int y) {
    int half = (kWallRight - kWallLeft) / 2 + 10, centre = (kWallLeft + kWallRight) / 2;
    return y >= kRoofPeak && y < kWallTop && std::abs(x - centre) <= half * (y - kRoofPeak) / (kWallTop - kRoofPeak);
}

uint8_t grain(int x, int y, int amount) { // fixed texture, the same every run
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    return uint8_t((h >> 7) % unsigned(amount));
}

Image winterScene() {
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int g = grain(x, y, 24);
            if (y < skylineAt(x))
                image.set(x, y, uint8_t(90 + y / 4), uint8_t(140 + y / 5), 230);
            else if (inTower(x) && y < kTowerFoot)
                image.set(x, y, uint8_t(70 + g / 2), uint8_t(52 + g / 2), 44);
            else if (inRoof(x, y))
                image.set(x, y, uint8_t(168 + g / 3), 40, 36);
            else if (x >= kWallLeft && x < kWallRight && y >= kWallTop && y < kHouseFoot)
                image.set(x, y, uint8_t(150 + g / 3), uint8_t(96 + g / 3), 60);
            else if (y < kFieldTop)
                image.set(x, y, uint8_t(104 + g), uint8_t(110 + g), uint8_t(124 + g));
            else
                image.set(x, y, uint8_t(60 + g), uint8_t(112 + g), uint8_t(52 + g));
        }
    return image;
}

std::string toolPath() {
    return WINTERVALE_PHOTO;
}

struct ToolRun {
    int status = -1;
    std::string errors;
};

ToolRun runTool(const std::vector<std::string> &args) {
    ToolRun run;
    EXPECT_TRUE(runProgram(toolPath(), args, {}, kTimeoutMs, &run.status, &run.errors));
    return run;
}

// The scene as a PNG, written once for the whole test program.
const std::string &scenePhoto() {
    static const std::string path = [] {
        std::string file = makeTempDir("photo-scene") + "winter.png";
        EXPECT_TRUE(writePng(file, winterScene()));
        return file;
    }();
    return path;
}

// The scene's pack, made once: the solid pixels of each layer.
struct Layers {
    std::vector<cv::Mat> solid; // CV_8U, 255 where solid
    int depthOfTopmost(int x, int fromRow, int toRow) const { // the layer of the first solid row, or -1
        for (int y = fromRow; y < toRow; ++y)
            for (int k = kLayers - 1; k >= 0; --k)
                if (solid[size_t(k)].at<uint8_t>(y, x))
                    return k;
        return -1;
    }
    bool anySolid(int x, int y) const {
        for (const cv::Mat &layer : solid)
            if (layer.at<uint8_t>(y, x))
                return true;
        return false;
    }
};

std::string layerName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "COL%02d.gif", k + 1);
    return name;
}

Layers readLayers(const std::string &folder) {
    Layers layers;
    for (int k = 0; k < kLayers; ++k) {
        cv::Mat rgb, solid;
        std::string reason;
        EXPECT_TRUE(readPhoto(folder + layerName(k), rgb, reason)) << reason;
        cv::transform(rgb, solid, cv::Matx13f(1, 1, 1));
        layers.solid.push_back(solid > 0);
    }
    return layers;
}

const std::string &scenePack() {
    static const std::string folder = [] {
        std::string dir = makeTempDir("photo-pack") + "pack/";
        ToolRun run = runTool({"--size", kSize, scenePhoto(), dir});
        EXPECT_EQ(run.status, 0) << run.errors;
        return dir;
    }();
    return folder;
}

const Layers &sceneLayers() {
    static const Layers layers = readLayers(scenePack());
    return layers;
}

// How many of the columns in [from, to) satisfy `holds`.
double shareOfColumns(int from, int to, const std::function<bool(int)> &holds) {
    int count = 0;
    for (int x = from; x < to; ++x)
        count += holds(x);
    return double(count) / (to - from);
}

} // namespace

TEST(PhotoTool, WritesAWholePackAtTheAskedSize) {
    const std::string &folder = scenePack();
    for (const char *name : {"BG.jpg", "SANTA_LEFT.png", "SANTA_RIGHT.png", "REINDEER_LEFT.png", "REINDEER_RIGHT.png",
                             "STAR.png", "Snowcrest.png", "Flake1.png", "Flake6.png"})
        EXPECT_TRUE(fs::is_regular_file(folder + name)) << name;
    cv::Mat background;
    std::string reason;
    ASSERT_TRUE(readPhoto(folder + "BG.jpg", background, reason)) << reason;
    EXPECT_EQ(background.cols, kWidth);
    EXPECT_EQ(background.rows, kHeight);
    for (int k = 0; k < kLayers; ++k)
        EXPECT_EQ(sceneLayers().solid[size_t(k)].size(), cv::Size(kWidth, kHeight)) << layerName(k);
    // The same sprites as the default scene: one shared painter.
    EXPECT_EQ(readFile(folder + "SANTA_LEFT.png"), readFile(WINTERVALE_BUILD_DIR "/Wintervale/SANTA_LEFT.png"));
    EXPECT_EQ(readFile(folder + "Flake3.png"), readFile(WINTERVALE_BUILD_DIR "/Wintervale/Flake3.png"));
}

TEST(PhotoTool, SkyIsFreeAtEveryDepth) {
    const Layers &layers = sceneLayers();
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < skylineAt(x) - 2; ++y)
            ASSERT_FALSE(layers.anySolid(x, y)) << "solid sky at " << x << ", " << y;
}

TEST(PhotoTool, EveryLayerIsSolidInColoursThatAreNeitherBlackNorMagenta) {
    for (int k = 0; k < kLayers; ++k) {
        cv::Mat rgb;
        std::string reason;
        ASSERT_TRUE(readPhoto(scenePack() + layerName(k), rgb, reason));
        std::set<std::array<uint8_t, 3>> colours;
        for (int y = 0; y < rgb.rows; ++y)
            for (int x = 0; x < rgb.cols; ++x) {
                const uint8_t *p = rgb.ptr<uint8_t>(y) + x * 3;
                colours.insert({p[0], p[1], p[2]});
            }
        colours.erase({0, 0, 0});
        // Every depth with ground along the bottom is solid somewhere; a
        // nearer one may hold no ledge in this small scene.
        if (k < kGroundDepths) {
            ASSERT_FALSE(colours.empty()) << layerName(k);
        }
        for (const std::array<uint8_t, 3> &c : colours) {
            // At least 8 in every channel: a 16-bit screen keeps it apart from black.
            EXPECT_GE(std::min({c[0], c[1], c[2]}), 8) << layerName(k);
            EXPECT_FALSE(c[0] > 200 && c[1] < 80 && c[2] > 200) << layerName(k) << " reads as glass";
        }
        // The scene's field reaches the bottom edge: the farthest depths have
        // ground all along it; nearer flakes that reach it start again at the top.
        EXPECT_EQ(cv::countNonZero(sceneLayers().solid[size_t(k)].row(kHeight - 1)), k < kGroundDepths ? kWidth : 0)
            << layerName(k);
    }
}

// Settled snow takes the colour of its ledge's top pixel: brighter than the
// photo there by at least a quarter, or near white (235) on a bright surface.
TEST(PhotoTool, SnowIsBrighterThanWhatItLiesOn) {
    cv::Mat photo, grey;
    std::string reason;
    ASSERT_TRUE(readPhoto(scenePack() + "BG.jpg", photo, reason)) << reason;
    cv::cvtColor(photo, grey, cv::COLOR_RGB2GRAY);
    int tops = 0, bright = 0;
    for (int k = 0; k < kLayers; ++k) {
        cv::Mat rgb, snow;
        ASSERT_TRUE(readPhoto(scenePack() + layerName(k), rgb, reason));
        cv::cvtColor(rgb, snow, cv::COLOR_RGB2GRAY);
        for (int y = 1; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (snow.at<uint8_t>(y, x) && !snow.at<uint8_t>(y - 1, x)) {
                    ++tops;
                    bright += snow.at<uint8_t>(y, x) >= std::min(1.25 * grey.at<uint8_t>(y, x), 235.0);
                }
    }
    ASSERT_GT(tops, 0);
    EXPECT_GE(double(bright) / tops, 0.95);
}

TEST(PhotoTool, TheSkylineIsTheTopOfItsLayer) {
    const Layers &layers = sceneLayers();
    // The first solid pixel of the column, in any layer, lies on the skyline:
    // no nearer layer covers it, so the snow of its depth lands there.
    double onSkyline = shareOfColumns(0, kWidth, [&](int x) {
        for (int y = 0; y < kHeight; ++y)
            if (layers.anySolid(x, y))
                return std::abs(y - skylineAt(x)) <= 3;
        return false;
    });
    EXPECT_GE(onSkyline, 0.95);
}

TEST(PhotoTool, TheSkylineHoldsSnowAfterAHeadlessRun) {
    std::string out = makeTempDir("photo-snow");
    int status = -1;
    std::string errors;
    // Five minutes of snow (9091 frames of 33 ms).
    ASSERT_TRUE(runProgram(WINTERVALE_RENDER,
                           {"--data", scenePack(), "--size", kSize, "--seed", "3", "--frames", "9091", "--dump",
                            "--out", out},
                           {}, 300000, &status, &errors));
    ASSERT_EQ(status, 0) << errors;
    const Layers &before = sceneLayers();
    std::vector<cv::Mat> after;
    for (int k = 0; k < kLayers; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "layer-%02d.png", k);
        cv::Mat rgb, solid;
        std::string reason;
        ASSERT_TRUE(readPhoto(out + name, rgb, reason)) << reason;
        cv::transform(rgb, solid, cv::Matx13f(1, 1, 1));
        after.push_back((solid > 0) & ~before.solid[size_t(k)]);
    }
    // New snow sits on the skyline (up to 8 px of pile above it) in most columns.
    double snowed = shareOfColumns(0, kWidth, [&](int x) {
        for (int y = std::max(0, skylineAt(x) - 8); y <= skylineAt(x) + 1; ++y)
            for (const cv::Mat &snow : after)
                if (snow.at<uint8_t>(y, x))
                    return true;
        return false;
    });
    EXPECT_GE(snowed, 0.6);
}

TEST(PhotoTool, TheNearHouseIsNearerThanTheFarTower) {
    const Layers &layers = sceneLayers();
    int tower = layers.depthOfTopmost((kTowerLeft + kTowerRight) / 2, kTowerTop - 3, kTowerTop + 4);
    int roof = layers.depthOfTopmost((kWallLeft + kWallRight) / 2, kRoofPeak - 3, kRoofPeak + 6);
    ASSERT_GE(tower, 0) << "no ledge on the tower's top";
    ASSERT_GE(roof, 0) << "no ledge on the roof's peak";
    EXPECT_GT(roof, tower);
}

TEST(PhotoTool, TheSamePhotoGivesTheSameBytes) {
    std::string dir = makeTempDir("photo-again");
    ASSERT_EQ(runTool({"--size", kSize, scenePhoto(), dir + "again"}).status, 0);
    for (const auto &entry : fs::directory_iterator(scenePack())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(readFile(entry.path().string()), readFile(dir + "again/" + name)) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(scenePack()), fs::directory_iterator()),
              std::distance(fs::directory_iterator(dir + "again"), fs::directory_iterator()));
}

TEST(PhotoTool, CoversTheScreenAndCropsTheCentreWithoutStretching) {
    // Twice as wide as the screen: red and blue outer quarters, grey centre.
    Image wide(2 * kWidth, kHeight, 128, 128, 128);
    wide.fillRect(0, 0, kWidth / 2, kHeight, 220, 30, 30);
    wide.fillRect(3 * kWidth / 2, 0, kWidth / 2, kHeight, 30, 30, 220);
    std::string dir = makeTempDir("photo-wide");
    ASSERT_TRUE(writePng(dir + "wide.png", wide));
    ASSERT_EQ(runTool({"--size", kSize, dir + "wide.png", dir + "pack"}).status, 0);
    cv::Mat background;
    std::string reason;
    ASSERT_TRUE(readPhoto(dir + "pack/BG.jpg", background, reason));
    cv::Scalar mean = cv::mean(background);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mean[c], 128, 3) << "channel " << c;
}

// Ordinary photos of every kind are converted, made here from the scene with
// ImageMagick; the sky must come out blue, as in the original.
struct Conversion {
    const char *name;
    std::vector<std::string> convertArgs; // between the input and the output
    const char *file;
};

class PhotoConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(PhotoConversion, IsConvertedAndKeepsItsColours) {
    const Conversion &c = GetParam();
    std::string dir = makeTempDir(std::string("photo-") + c.name), file = dir + c.file;
    std::vector<std::string> args{scenePhoto()};
    args.insert(args.end(), c.convertArgs.begin(), c.convertArgs.end());
    args.push_back(file);
    int status = -1;
    std::string errors;
    ASSERT_TRUE(runProgram(which("convert"), args, {}, kTimeoutMs, &status, &errors));
    ASSERT_EQ(status, 0) << errors;
    ToolRun run = runTool({"--size", kSize, "--", file, dir + "pack"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // Which way the ledges came, then that the pack is written: never the
    // way as the last line, which the saver would show as a failure's reason.
    EXPECT_EQ(run.errors.rfind("wintervale-photo: " + file + ": ledges from ", 0), 0u) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    std::string written = "wintervale-photo: " + dir + "pack: written\n";
    EXPECT_EQ(run.errors.substr(run.errors.size() - std::min(run.errors.size(), written.size())), written);
    cv::Mat background;
    std::string reason;
    ASSERT_TRUE(readPhoto(dir + "pack/BG.jpg", background, reason));
    cv::Scalar sky = cv::mean(background(cv::Rect(0, 0, kWidth, 60)));
    if (std::string(c.name) == "grey")
        EXPECT_NEAR(sky[0], sky[2], 4);
    else
        EXPECT_GT(sky[2], sky[0] + 60) << "the sky is not blue: r " << sky[0] << " b " << sky[2];
    EXPECT_GT(sky[2], 110);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoConversion,
    ::testing::Values(Conversion{"grey", {"-colorspace", "Gray"}, "grey.jpg"},
                      Conversion{"cmyk", {"-colorspace", "CMYK"}, "cmyk.jpg"},
                      Conversion{"deep", {"-depth", "16"}, "deep.png"},
                      Conversion{"alpha", {"-alpha", "set"}, "alpha.png"},
                      Conversion{"palette", {"-colors", "64"}, "PNG8:palette.png"},
                      Conversion{"interlaced", {"-interlace", "Plane"}, "interlaced.jpg"},
                      // The first frame is the scene; the second, red, is never shown.
                      Conversion{"animated", {"-delay", "10", "xc:red[640x360]"}, "animated.gif"}),
    [](const ::testing::TestParamInfo<Conversion> &info) { return std::string(info.param.name); });

// Every refusal: a non-zero status, one line naming the file and the reason,
// and nothing written at OUTDIR or beside it.
struct Refusal {
    const char *name;
    std::function<std::string(const std::string &dir)> makePhoto; // returns the path to pass
    const char *reason;                                           // part of the line
};

class PhotoRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PhotoRefusal, EndsWithOneLineAndWritesNothing) {
    const Refusal &r = GetParam();
    std::string dir = makeTempDir(std::string("photo-refused-") + r.name);
    std::string photo = r.makePhoto(dir);
    fs::create_directories(dir + "out");
    std::vector<std::string> before;
    for (const auto &entry : fs::directory_iterator(dir + "out"))
        before.push_back(entry.path().filename().string());
    ToolRun run = runTool({"--size", kSize, photo, dir + "out/pack"});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.rfind("wintervale-photo: " + photo + ": ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(r.reason), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_empty(dir + "out")) << "something was written beside OUTDIR";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PhotoRefusal,
    ::testing::Values(
        Refusal{"missing", [](const std::string &dir) { return dir + "nowhere.jpg"; }, "no such file"},
        Refusal{"unreadable",
                [](const std::string &dir) {
                    writeBytes(dir + "file", "x");
                    return dir + "file/photo.jpg"; // a path through a file: no one can read it
                },
                "cannot be read"},
        Refusal{"folder", [](const std::string &dir) { return dir; }, "is a folder"},
        Refusal{"not a picture",
                [](const std::string &dir) {
                    writeBytes(dir + "notes.jpg", "winter notes, not a picture\n");
                    return dir + "notes.jpg";
                },
                "not a JPEG, PNG or GIF"},
        Refusal{"empty",
                [](const std::string &dir) {
                    writeBytes(dir + "empty.png", "");
                    return dir + "empty.png";
                },
                "empty file"},
        Refusal{"truncated JPEG",
                [](const std::string &dir) {
                    writeJpeg(dir + "cut.jpg", winterScene(), 90);
                    truncateFile(dir + "cut.jpg", 0.5);
                    return dir + "cut.jpg";
                },
                "truncated JPEG"},
        Refusal{"truncated PNG",
                [](const std::string &dir) {
                    writePng(dir + "cut.png", winterScene());
                    truncateFile(dir + "cut.png", 0.5);
                    return dir + "cut.png";
                },
                "PNG"},
        Refusal{"truncated GIF",
                [](const std::string &dir) {
                    Image stripes(kWidth, kHeight);
                    for (int y = 0; y < kHeight; y += 2)
                        stripes.fillRect(0, y, kWidth, 1, 200, 200, 200);
                    writeGif(dir + "cut.gif", stripes);
                    truncateFile(dir + "cut.gif", 0.5);
                    return dir + "cut.gif";
                },
                "GIF"},
        Refusal{"too narrow",
                [](const std::string &dir) {
                    writePng(dir + "narrow.png", Image(63, 400, 90, 140, 230));
                    return dir + "narrow.png";
                },
                "too small: 63x400"},
        Refusal{"too low",
                [](const std::string &dir) {
                    writeJpeg(dir + "low.jpg", Image(400, 40, 90, 140, 230));
                    return dir + "low.jpg";
                },
                "too small: 400x40"},
        // Headers that claim more than 100 megapixels over a small picture's
        // data: refused from the header, before any decoding.
        Refusal{"huge PNG",
                [](const std::string &dir) {
                    writePng(dir + "huge.png", Image(64, 64, 90, 140, 230));
                    claimSize(dir + "huge.png", 12000, 9000);
                    return dir + "huge.png";
                },
                "too large: 12000x9000"},
        Refusal{"huge JPEG",
                [](const std::string &dir) {
                    writeJpeg(dir + "huge.jpg", Image(64, 64, 90, 140, 230));
                    claimSize(dir + "huge.jpg", 20000, 5001);
                    return dir + "huge.jpg";
                },
                "too large: 20000x5001"},
        Refusal{"huge GIF",
                [](const std::string &dir) {
                    writeGif(dir + "huge.gif", Image(64, 64, 90, 140, 230));
                    claimSize(dir + "huge.gif", 65535, 65535);
                    return dir + "huge.gif";
                },
                "too large"}),
    [](const ::testing::TestParamInfo<Refusal> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// What a setting may name that is no photo at all: refused at once with
// status 1 (a pipe no one writes to does not hold the tool), nothing written.
class OddPhotoRefusal : public ::testing::TestWithParam<OddPhoto> {};

TEST_P(OddPhotoRefusal, EndsWithStatusOneAndOneLine) {
    const OddPhoto &odd = GetParam();
    if (odd.rootReadsIt && geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    std::string dir = makeTempDir("photo-odd-" + odd.name);
    std::string photo = odd.make(dir);
    ASSERT_FALSE(photo.empty()) << "cannot make the case";
    ToolRun run = runTool({"--size", kSize, "--", photo, dir + "pack"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "wintervale-photo: " + photo + ": " + odd.reason + "\n");
    EXPECT_FALSE(fs::exists(dir + "pack"));
}

INSTANTIATE_TEST_SUITE_P(Paths, OddPhotoRefusal, ::testing::ValuesIn(oddPhotos()),
                         [](const ::testing::TestParamInfo<OddPhoto> &info) { return info.param.name; });

TEST(PhotoTool, NeverWritesIntoAFolderThatHoldsSomething) {
    std::string dir = makeTempDir("photo-full");
    fs::create_directories(dir + "pack");
    writeBytes(dir + "pack/mine.txt", "keep me");
    ToolRun run = runTool({"--size", kSize, scenePhoto(), dir + "pack"});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(run.errors.rfind("wintervale-photo: " + dir + "pack: ", 0), 0u) << run.errors;
    EXPECT_EQ(readFile(dir + "pack/mine.txt"), "keep me");
    // No staging folder is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "pack"), fs::directory_iterator()), 1);
}

TEST(PhotoTool, FillsAnEmptyFolderAndTakesPathsAfterTheDoubleDash) {
    std::string dir = makeTempDir("photo-dash");
    fs::create_directories(dir + "-pack");
    fs::copy_file(scenePhoto(), dir + "-winter.png");
    ToolRun run = runTool({"--size", kSize, "--", dir + "-winter.png", dir + "-pack/"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::is_regular_file(dir + "-pack/COL16.gif"));
}

TEST(PhotoTool, BadArgumentsSayWhatIsWrongThenGiveTheUsage) {
    const std::string usage = "usage: wintervale-photo [--size WxH] [--] PHOTO OUTDIR\n";
    const struct {
        std::vector<std::string> args;
        std::string why; // the line before the usage, if any
    } cases[] = {
        {{}, ""},
        {{scenePhoto()}, ""},
        {{"--size", "32x32", scenePhoto(), "/tmp/x"}, "--size 32x32: each side must be 64 to 16384 pixels"},
        {{"--fast", scenePhoto(), "/tmp/x"}, "unknown option --fast"},
        {{scenePhoto(), "/tmp/x", "extra"}, ""},
    };
    for (const auto &c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, (c.why.empty() ? "" : "wintervale-photo: " + c.why + "\n") + usage);
    }
}
