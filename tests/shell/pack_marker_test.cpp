// The generator's marker: a pack as painted passes isUnchangedDefaultPack, and
// any change to a picture or to the marker itself makes it fail.
#include "shell/pack_marker.h"
#include "tests/loaded_picture.h"
#include "tests/support/dummy_video.h"

#include <sys/stat.h>

#include <sys/wait.h>

#include <gtest/gtest.h>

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

// The cache's form of the pack: the same layers as paletted PNGs, pixel for
// pixel, and a marker that vouches for them; the background is the same file.
TEST_F(PackMarker, PngLayersHoldTheSamePixelsAndAreVouchedFor) {
    std::string png = makeTempDir("marker-png") + "pack";
    ASSERT_EQ(runGenerator(png, "--layers png"), 0);
    EXPECT_TRUE(isUnchangedDefaultPack(png));
    for (int i = 1; i <= 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "COL%02d", i);
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(png + "/" + name + ".gif"));
        LoadedPicture fromGif = loadPicture(pack + name + ".gif");
        LoadedPicture fromPng = loadPicture(png + "/" + name + ".png");
        ASSERT_TRUE(fromGif.loaded && fromPng.loaded);
        EXPECT_EQ(fromGif.rgba, fromPng.rgba);
    }
    EXPECT_EQ(bytesOf(png + "/BG.jpg"), bytesOf(pack + "BG.jpg"));
}

// A pipe where a picture should be is not a picture: the check says so at
// once instead of waiting for someone to write to it.
TEST_F(PackMarker, APipeInPlaceOfAPictureIsRefusedWithoutWaiting) {
    fs::remove(pack + "Flake1.png");
    ASSERT_EQ(mkfifo((pack + "Flake1.png").c_str(), 0600), 0);
    EXPECT_FALSE(isUnchangedDefaultPack(pack));
}
