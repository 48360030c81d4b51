#include "pack.h"

#include "imagewrite.h"
#include "snow_colour.h"
#include "sprites.h"

#include <cstdio>
#include <thread>

namespace {

constexpr int kJpegQuality = 93; // as the default scene's background

Image imageOfPicture(const cv::Mat &picture) {
    Image image(picture.cols, picture.rows);
    for (int y = 0; y < picture.rows; ++y) {
        const uint8_t *p = picture.ptr<uint8_t>(y);
        for (int x = 0; x < picture.cols; ++x, p += 3)
            image.set(x, y, p[0], p[1], p[2]);
    }
    return image;
}

// Layer k as an indexed GIF in its shades of snow (snow_colour.h).
bool writeLayer(const std::string &folder, const PhotoLayers &layers, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "COL%02d.gif", k + 1);
    return writeIndexedGif(folder + name, layers.bits.cols, layers.bits.rows, layerIndexes(layers, k),
                           snowPalette(layers.light[k]));
}

} // namespace

bool writePhotoPack(const std::string &folder, const cv::Mat &picture, const PhotoLayers &layers) {
    // The layers are written on two threads, odd and even ones: each file is
    // made by one thread alone, so the bytes do not depend on the timing.
    bool oddWritten = true;
    std::thread odd([&] {
        for (int k = 1; k < kDepthLayers; k += 2)
            oddWritten = writeLayer(folder, layers, k) && oddWritten;
    });
    bool ok = writeJpeg(folder + "BG.jpg", imageOfPicture(picture), kJpegQuality);
    for (int k = 0; k < kDepthLayers; k += 2)
        ok = writeLayer(folder, layers, k) && ok;
    odd.join();
    return ok && oddWritten && writeSprites(folder);
}
