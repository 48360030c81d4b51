// The picture writer: what it writes reads back through SDL_image as meant,
// and a failed write leaves nothing behind.
#include "imagewrite.h"
#include "tests/loaded_picture.h"
#include "tests/support/dummy_video.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads the raw bytes. A file that can't be opened gives an empty string, so two missing files
// would compare equal: assert the writes before comparing.
std::string bytesOf(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// 16 x 16 pixels, every one a different colour, among them the values a
// collision layer depends on: black, near-black, magenta and near-magenta.
Image layerLikeImage() {
    // 256 pixels, as many colours as a GIF palette can hold.
    Image image(16, 16);
    // Red alone tells the pixels apart, since i runs from 0 to 255 once.
    for (int i = 0; i < 256; ++i)
        image.set(i % 16, i / 16, uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
    // These four keep the colours distinct. Black and near-black replace the only pixels with red
    // 0 and 1, and the pixels with red 255 and 254 hold (255, 0, 249) and (254, 1, 242), so
    // neither magenta repeats one.
    image.set(0, 0, 0, 0, 0);
    image.set(1, 0, 1, 1, 1);
    image.set(2, 0, 255, 0, 255);
    image.set(3, 0, 254, 0, 255);
    return image;
}

} // namespace

TEST(ImageWrite, GifKeepsEveryColourExactly) {
    // makeTempDir's path ends in a slash, so the file name is appended directly.
    std::string path = makeTempDir("gif") + "layer.gif";
    Image image = layerLikeImage();
    ASSERT_TRUE(writeGif(path, image));
    LoadedPicture back = loadPicture(path);
    ASSERT_TRUE(back.loaded) << IMG_GetError();
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(back.at(x, y)[c], image.at(x, y)[c]) << x << "," << y;
}

TEST(ImageWrite, GifRefusesMoreThan256ColoursAndLeavesNoFile) {
    std::string folder = makeTempDir("gif-many");
    Image image(17, 16);
    // 272 colours, 16 too many: red wraps to 0 at i = 256, but green then becomes 1, so pixel 256
    // is (0, 1, 0) where pixel 0 is (0, 0, 0).
    for (int i = 0; i < 17 * 16; ++i)
        image.set(i % 17, i / 17, uint8_t(i), uint8_t(i >> 8), 0);
    EXPECT_FALSE(writeGif(folder + "many.gif", image));
    // An empty folder also rules out a leftover under another name.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ImageWrite, PngKeepsAlpha) {
    std::string path = makeTempDir("png") + "sprite.png";
    Image image(4, 1);
    // 1 and 128 would be lost if alpha were reduced to on or off.
    const uint8_t alphas[4] = {0, 1, 128, 255};
    for (int x = 0; x < 4; ++x)
        image.set(x, 0, 200, 100, 50, alphas[x]);
    ASSERT_TRUE(writePng(path, image));
    LoadedPicture back = loadPicture(path);
    ASSERT_TRUE(back.loaded) << IMG_GetError();
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(back.at(x, 0)[3], alphas[x]) << x;
        // The colour under a fully transparent pixel is left open. Elsewhere 200, 100, 50 must
        // come back as 0xC8, 0x64, 0x32.
        if (alphas[x] > 0) {
            EXPECT_EQ(back.rgbAt(x, 0), 0xC86432u) << x;
        }
    }
}

TEST(ImageWrite, JpegReadsBackCloseToTheImage) {
    std::string path = makeTempDir("jpeg") + "bg.jpg";
    Image image(32, 16, 30, 60, 120);
    ASSERT_TRUE(writeJpeg(path, image, 95));
    LoadedPicture back = loadPicture(path);
    ASSERT_TRUE(back.loaded) << IMG_GetError();
    ASSERT_EQ(back.width, 32);
    // JPEG is lossy, so even a single flat colour is compared with a tolerance of 4 per channel.
    const uint8_t *p = back.at(10, 8);
    EXPECT_NEAR(p[0], 30, 4);
    EXPECT_NEAR(p[1], 60, 4);
    EXPECT_NEAR(p[2], 120, 4);
}

TEST(ImageWrite, SameImageGivesSameBytes) {
    std::string folder = makeTempDir("same");
    Image image = layerLikeImage();
    ASSERT_TRUE(writeGif(folder + "a.gif", image) && writeGif(folder + "b.gif", image));
    ASSERT_TRUE(writePng(folder + "a.png", image) && writePng(folder + "b.png", image));
    EXPECT_EQ(bytesOf(folder + "a.gif"), bytesOf(folder + "b.gif"));
    EXPECT_EQ(bytesOf(folder + "a.png"), bytesOf(folder + "b.png"));
}

TEST(ImageWrite, MissingDirectoryFailsWithoutPartialFile) {
    std::string folder = makeTempDir("missing");
    std::string inside = folder + "not-there/";
    Image image(4, 4, 10, 20, 30);
    EXPECT_FALSE(writePng(inside + "a.png", image));
    EXPECT_FALSE(writeJpeg(inside + "a.jpg", image));
    EXPECT_FALSE(writeGif(inside + "a.gif", image));
    // The writers must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
