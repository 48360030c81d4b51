// The generator's marker: a pack as painted passes isUnchangedDefaultPack, and
// any change to a picture or to the marker itself makes it fail.
#include "shell/pack_marker.h"
#include "toolkit/surface.h"
#include "tests/support/dummy_video.h"

#include <sys/stat.h>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int runGenerator(const std::string &folder, const std::string &options = "") {
    std::string command = std::string("'") + SCENEGEN_PATH + "' --size 160x90 " + options + " '" + folder +
                          "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One small pack painted for the whole program; each test changes a copy.
const std::string &paintedPack() {
    static const std::string folder = [] {
        std::string dir = makeTempDir("marker-pack") + "pack";
        EXPECT_EQ(runGenerator(dir), 0);
        return dir + "/";
    }();
    return folder;
}

class PackMarker : public ::testing::Test {
  protected:
    std::string pack;
    void SetUp() override {
        pack = makeTempDir("marker-copy") + "pack/";
        fs::copy(paintedPack(), pack, fs::copy_options::recursive);
    }
    std::string marker() const { return pack + kPackMarkerName; }
};

} // namespace

TEST_F(PackMarker, ThePaintedPackIsUnchanged) {
    EXPECT_TRUE(isUnchangedDefaultPack(pack));
    EXPECT_TRUE(isUnchangedDefaultPack(pack.substr(0, pack.size() - 1))); // without the slash
}

// Written last and whole: its own name only, no temporary left beside it;
// it says what painted the pack, at which size, and lists every picture.
TEST_F(PackMarker, TheMarkerNamesTheGeneratorTheSizeAndEveryPicture) {
    std::string text = bytesOf(marker());
    EXPECT_EQ(
        text.rfind(std::string("painter wintervale-scenegen ") + WINTERVALE_VERSION + "\nsize 160x90\n", 0),
        0u)
        << text;
    for (const std::string &name : defaultPackFiles()) {
        char line[64];
        std::snprintf(line, sizeof line, "fnv1a64 %016llx  ",
                      (unsigned long long)fnv1a64(bytesOf(pack + name)));
        EXPECT_NE(text.find("\n" + std::string(line) + name + "\n"), std::string::npos) << name;
    }
    EXPECT_EQ(defaultPackFiles().size(), 29u);
    size_t entries = std::distance(fs::directory_iterator(pack), fs::directory_iterator());
    EXPECT_EQ(entries, 30u); // the pictures and the marker, nothing else
}

// Painting again over a marked pack and failing part-way (a folder stands
// where a layer goes) leaves no marker: the old one must not vouch for the
// pictures already painted over.
TEST_F(PackMarker, APaintingCutOffLeavesNoMarker) {
    ASSERT_TRUE(fs::exists(marker()));
    fs::remove(pack + "COL05.gif");
    fs::create_directories(pack + "COL05.gif/in-the-way");
    EXPECT_EQ(runGenerator(pack), 1);
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}

// The well-known test vectors of 64-bit FNV-1a.
TEST(Fnv1a64, MatchesTheReferenceValues) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325u);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8u);
}

TEST_F(PackMarker, OneChangedByteInALayerIsNoticed) {
    std::string bytes = bytesOf(pack + "COL07.gif");
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] ^= 1;
    writeBytes(pack + "COL07.gif", bytes);
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}

TEST_F(PackMarker, AMissingPictureIsNoticed) {
    ASSERT_TRUE(fs::remove(pack + "STAR.png"));
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}

TEST_F(PackMarker, NoMarkerMeansNotTheDefaultPack) {
    ASSERT_TRUE(fs::remove(marker()));
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}

TEST_F(PackMarker, AGarbledOrIncompleteMarkerIsRefused) {
    const std::string good = bytesOf(marker());
    ASSERT_TRUE(isUnchangedDefaultPack(pack));
    std::string starLine = good.substr(good.find("fnv1a64", good.find("REINDEER_RIGHT.png")));
    starLine = starLine.substr(0, starLine.find('\n') + 1);
    ASSERT_NE(starLine.find("STAR.png"), std::string::npos) << starLine;
    auto replaced = [&good](const std::string &from, const std::string &to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string cases[] = {
        "",                                                    // empty
        good.substr(0, good.size() / 2),                       // cut short
        replaced("wintervale-scenegen", "some-other-painter"), // another painter
        replaced("size 160x90", "size large"),                 // no size
        replaced(starLine, ""),                                // a picture left out
        replaced(starLine, starLine + starLine),               // a picture twice
        replaced("  STAR.png", "  STAR.PNG"),                  // a name not in the pack
        replaced("fnv1a64 ", "md5 "),                          // another digest
        good + "fnv1a64 0000000000000000  extra.png\n",        // an extra file
        std::string("\x89PNG garbage\n") + good,               // noise first
    };
    for (const std::string &text : cases) {
        writeBytes(marker(), text);
        EXPECT_FALSE(isUnchangedDefaultPack(pack)) << text.substr(0, 80);
    }
    writeBytes(marker(), good);
    EXPECT_TRUE(isUnchangedDefaultPack(pack));
}

namespace {

// The cache's form holds the pack's layers pixel for pixel, and its
// background is the pack's before JPEG's losses.
void expectSameLayers(const std::string &pack, const std::string &raw) {
    for (int i = 0; i <= 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "COL%02d", i);
        std::string packed = i == 0 ? pack + "BG.jpg" : pack + name + ".gif";
        std::string cached = i == 0 ? raw + "BG.wvz" : raw + name + ".wvz";
        SCOPED_TRACE(cached);
        SDL_Surface *a = loadPicture(packed.c_str()), *b = loadPicture(cached.c_str());
        ASSERT_TRUE(a != nullptr && b != nullptr);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                uint8_t ra, ga, ba, rb, gb, bb;
                SDL_GetRGB(getPixel(a, x, y), a->format, &ra, &ga, &ba);
                SDL_GetRGB(getPixel(b, x, y), b->format, &rb, &gb, &bb);
                int most = std::max({std::abs(ra - rb), std::abs(ga - gb), std::abs(ba - bb)});
                worst = std::max(worst, most);
                sum += most;
            }
        if (i == 0) // the background is the painting itself, before JPEG's losses
            EXPECT_LT(sum / (a->w * a->h), 6.0);
        else
            EXPECT_EQ(worst, 0);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

} // namespace

// At 160x90 the cache's painting is made in one pass, at 320x200 in two bands
// of rows side by side.
TEST_F(PackMarker, TheCacheFormHoldsTheSameLayersAndIsVouchedFor) {
    for (const std::string size : {"160x90", "320x200"}) {
        SCOPED_TRACE(size);
        std::string pack = makeTempDir("marker-gif") + "pack/", raw = makeTempDir("marker-raw") + "pack/";
        ASSERT_EQ(runGenerator(pack, "--size " + size), 0);
        ASSERT_EQ(runGenerator(raw, "--size " + size + " --form cache"), 0);
        EXPECT_TRUE(isUnchangedDefaultPack(raw));
        EXPECT_FALSE(fs::exists(raw + "BG.jpg"));
        expectSameLayers(pack, raw);
    }
}


// A raw picture cut short or run on is no picture: the screensaver paints
// the scene again rather than showing a broken one.
TEST_F(PackMarker, ADamagedRawPictureDoesNotDecode) {
    std::string raw = makeTempDir("marker-raw-damaged") + "pack/";
    ASSERT_EQ(runGenerator(raw, "--form cache"), 0);
    std::string whole = bytesOf(raw + "COL05.wvz");
    // (A changed byte inside may still decode: that the marker's digest catches.)
    const std::string cases[] = {whole.substr(0, whole.size() / 2), whole.substr(0, 20), whole + "x"};
    for (const std::string &bytes : cases) {
        writeBytes(raw + "COL05.wvz", bytes);
        SDL_Surface *picture = loadPicture((raw + "COL05.wvz").c_str());
        EXPECT_EQ(picture, nullptr) << bytes.size() << " bytes";
        SDL_FreeSurface(picture);
    }
}

// A pipe where a picture should be is not a picture: the check says so at
// once instead of waiting for someone to write to it.
TEST_F(PackMarker, APipeInPlaceOfAPictureIsRefusedWithoutWaiting) {
    fs::remove(pack + "Flake1.png");
    ASSERT_EQ(mkfifo((pack + "Flake1.png").c_str(), 0600), 0);
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}
