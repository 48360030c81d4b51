// Inputs that once crashed, hung or overflowed a reader of outside bytes
// (found by the fuzz targets in fuzz/, or on their model), read again by the
// shipped readers; and the byte entry points the targets call, which must
// read exactly as the path-taking readers do.
#include "imagewrite.h"
#include "photo_input.h"
#include "shell/pack_marker.h"
#include "shell/pack_name.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"
#include "toolkit/gif.h"
#include "toolkit/lz4_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const std::string &folder) {
    std::vector<std::string> paths;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every kept input is one the reader must refuse, without a crash.
struct KeptInputs {
    const char *target;
    bool (*refused)(const std::string &path);
};

const KeptInputs kKeptInputs[] = {
    {"gif",
     [](const std::string &path) {
         SDL_Surface *surface = decodeGif(path.c_str());
         SDL_FreeSurface(surface);
         return surface == nullptr;
     }},
    {"lz4_picture",
     [](const std::string &path) {
         SDL_Surface *surface = decodeLz4Picture(path.c_str());
         SDL_FreeSurface(surface);
         return surface == nullptr;
     }},
    {"pack_name",
     [](const std::string &path) {
         std::string version;
         int width = 0, height = 0;
         std::string name = readFile(path);
         return !parsePackName(name, version, width, height) && !isPackName(name, false);
     }},
    {"pack_marker",
     [](const std::string &path) {
         std::string pack = makeTempDir("kept-marker") + "/";
         fs::copy_file(path, pack + kPackMarkerName);
         return !isUnchangedDefaultPack(pack);
     }},
    {"photo_input",
     [](const std::string &path) {
         cv::Mat rgb;
         std::string reason;
         return !readPhoto(path, rgb, reason) && rgb.empty() && !reason.empty();
     }},
};

TEST(FuzzFound, EveryKeptInputIsRefusedByTheShippedReader) {
    for (const KeptInputs &kept : kKeptInputs) {
        std::string folder = std::string(FUZZ_FOUND_DIR) + "/" + kept.target;
        if (!fs::is_directory(folder))
            continue;
        for (const std::string &path : filesIn(folder))
            EXPECT_TRUE(kept.refused(path)) << path;
    }
}

// SDL 1.2 keeps a surface's pitch in 16 bits: a colour row of 16384 pixels
// (65536 bytes) wrapped to a pitch of 0, and the rows were copied with a
// negative length.
TEST(FuzzFound, ColourPicturesWiderThanSdlsPitchAreRefused) {
    std::string dir = makeTempDir("wide-wvz") + "/";
    for (int width : {16383, 16384}) {
        std::vector<uint32_t> words(size_t(width) * 2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        std::string path = dir + std::to_string(width) + ".wvz";
        ASSERT_TRUE(writeLz4Words(path, width, 2, words.data()));
        SDL_Surface *surface = decodeLz4Picture(path.c_str());
        if (width == 16384) {
            EXPECT_EQ(surface, nullptr);
            continue;
        }
        ASSERT_NE(surface, nullptr);
        const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<uint8_t *>(surface->pixels) + surface->pitch);
        EXPECT_EQ(row[width - 1] & 0xFFFFFF, words.back());
        SDL_FreeSurface(surface);
    }
}

// A GIF whose data is all one colour packs about 2000 pixels a byte, near
// LZW's limit: the check against headers that claim more pixels than their
// data can hold must still let it through.
TEST(FuzzFound, GifsPackedNearLzwsLimitStillDecode) {
    const int side = 4096;
    std::string path = makeTempDir("flat-gif") + "/flat.gif";
    ASSERT_TRUE(writeIndexedGif(path, side, side, std::vector<uint8_t>(size_t(side) * side, 1),
                                GifPalette{{0, 0, 0}, {255, 255, 255}}));
    SDL_Surface *surface = decodeGif(path.c_str());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, side);
    EXPECT_EQ(static_cast<uint8_t *>(surface->pixels)[size_t(side - 1) * surface->pitch + side - 1], 1);
    SDL_FreeSurface(surface);
}

// The cache's names are read back only as the cache writes them.
TEST(FuzzFound, PackNamesAreReadOnlyAsTheCacheWritesThem) {
    struct Case {
        const char *name;
        bool read;
        const char *version;
        int width, height;
    };
    const Case cases[] = {
        {"default-0.1.0-1920x1080", true, "0.1.0", 1920, 1080},
        {"default-0.1.0-rc-1-3840x2160", true, "0.1.0-rc-1", 3840, 2160},
        {"default-2-999999999x1", true, "2", 999999999, 1},
        {"default-0.1.0-1920x99999999991080", false, "", 0, 0}, // past an int
        {"default-0.1.0-1999999999x1", false, "", 0, 0},
        {"default-0.1.0-+1920x1080", false, "", 0, 0},
        {"default-0.1.0- 1920x1080", false, "", 0, 0},
        {"default-0.1.0-01920x1080", false, "", 0, 0},
        {"default-0.1.0-0x1080", false, "", 0, 0},
        {"default-0.1.0-1920x", false, "", 0, 0},
        {"default-0.1.0-1920x1080x", false, "", 0, 0},
        {"default-0.1.0-1920x1080.lock", false, "", 0, 0},
        {"default-0.1.0-1920X1080", false, "", 0, 0},
        {"default--1920x1080", false, "", 0, 0},
        {"default-1920x1080", false, "", 0, 0},
        {"photo-9c0e-0.1.0-d2-1920x1080", false, "", 0, 0},
    };
    for (const Case &c : cases) {
        std::string version;
        int width = 0, height = 0;
        bool read = parsePackName(c.name, version, width, height);
        EXPECT_EQ(read, c.read) << c.name;
        if (!read || !c.read)
            continue;
        EXPECT_EQ(version, c.version) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(cachedPackName(version, width, height), c.name);
    }
}

// readPhotoBytes is readPhoto from memory: the same pixels, the same reasons.
TEST(FuzzFound, PhotoBytesReadAsThePhotoFile) {
    std::vector<std::string> photos = filesIn(std::string(FUZZ_SEEDS_DIR) + "/photo_input");
    for (const std::string &fixture : filesIn(PHOTO_FIXTURES_DIR))
        photos.push_back(fixture);
    std::string dir = makeTempDir("photo-bytes") + "/";
    std::string bytes = readFile(photos.front());
    writeBytes(dir + "cut.jpg", bytes.substr(0, bytes.size() / 2));
    writeBytes(dir + "empty", "");
    photos.push_back(dir + "cut.jpg");
    photos.push_back(dir + "empty");
    int read = 0;
    for (const std::string &path : photos) {
        cv::Mat fromFile, fromBytes;
        std::string fileReason, bytesReason;
        std::string content = readFile(path);
        bool fileOk = readPhoto(path, fromFile, fileReason);
        bool bytesOk = readPhotoBytes(reinterpret_cast<const uint8_t *>(content.data()), content.size(), fromBytes,
                                      bytesReason);
        EXPECT_EQ(fileOk, bytesOk) << path;
        EXPECT_EQ(fileReason, bytesReason) << path;
        read += fileOk;
        if (fileOk && bytesOk) {
            ASSERT_EQ(fromFile.size(), fromBytes.size()) << path;
            EXPECT_EQ(cv::norm(fromFile, fromBytes, cv::NORM_INF), 0) << path;
        }
    }
    EXPECT_GE(read, 20); // the seeds are photos the reader takes, not refusals
}

TEST(FuzzFound, ALowerPixelLimitRefusesWithItsOwnFigure) {
    std::string path = std::string(PHOTO_FIXTURES_DIR) + "/haze.jpg"; // 320x180
    cv::Mat rgb;
    std::string reason;
    EXPECT_FALSE(readPhoto(path, rgb, reason, 50000));
    EXPECT_EQ(reason, "too large: 320x180 pixels, over 50000 pixels");
    EXPECT_FALSE(readPhoto(path, rgb, reason, 0));
    EXPECT_TRUE(readPhoto(path, rgb, reason, 320 * 180));
}

} // namespace
