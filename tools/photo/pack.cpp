#include "pack.h"

#include "imagewrite.h"
#include "sprites.h"

#include <cstdio>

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

Image imageOfLayer(const PhotoLayers &layers, int k) {
    const cv::Vec3b &c = layers.colours[k];
    Image image(layers.bits.cols, layers.bits.rows);
    for (int y = 0; y < layers.bits.rows; ++y) {
        const uint16_t *bits = layers.bits.ptr<uint16_t>(y);
        for (int x = 0; x < layers.bits.cols; ++x)
            if (bits[x] >> k & 1)
                image.set(x, y, c[0], c[1], c[2]);
    }
    return image;
}

} // namespace

bool writePhotoPack(const std::string &folder, const cv::Mat &picture, const PhotoLayers &layers) {
    bool ok = writeJpeg(folder + "BG.jpg", imageOfPicture(picture), kJpegQuality);
    for (int k = 0; ok && k < kDepthLayers; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "COL%02d.gif", k + 1);
        ok = writeGif(folder + name, imageOfLayer(layers, k));
    }
    return ok && writeSprites(folder);
}
