#include "snow_colour.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDimmest = 48;  // luminance of index 1; no channel goes below it either
constexpr int kShades = 255;     // indexes 1 .. 255

double shadeLuminance(int index) {
    return kDimmest + (255 - kDimmest) * (index - 1) / (kShades - 1);
}

} // namespace

double luminance(const cv::Vec3b &rgb) {
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

void snowLight(const cv::Mat &picture, cv::Vec3b light[kDepthLayers]) {
    // The brightest 3% of the picture: lit snow, sky, lamps.
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    int histogram[256] = {};
    for (int y = 0; y < grey.rows; ++y) {
        const uint8_t *g = grey.ptr<uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++histogram[g[x]];
    }
    long long wanted = (long long)grey.total() * 3 / 100, seen = 0;
    int level = 255;
    while (level > 0 && seen + histogram[level] < wanted)
        seen += histogram[level--];
    double sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < grey.rows; ++y) {
        const uint8_t *g = grey.ptr<uint8_t>(y), *p = picture.ptr<uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x, p += 3)
            if (g[x] >= level) {
                for (int c = 0; c < 3; ++c)
                    sum[c] += p[c];
                ++count;
            }
    }
    double mean[3], top = 1;
    for (int c = 0; c < 3; ++c)
        top = std::max(top, mean[c] = sum[c] / std::max(1.0, count));
    double brightness = std::clamp(top * 1.05, 160.0, 248.0);
    for (int k = 0; k < kDepthLayers; ++k) {
        // Far snow is seen through more air: dimmer, down to 0.6 at the farthest depth.
        double distance = 0.6 + 0.4 * std::pow(k / double(kDepthLayers - 1), 0.8);
        for (int c = 0; c < 3; ++c) {
            double tint = 0.5 + 0.5 * mean[c] / top;
            light[k][c] = uint8_t(std::clamp(std::lround(brightness * tint * distance), long(kDimmest), 255L));
        }
    }
}

GifPalette snowPalette(const cv::Vec3b &light) {
    // The tint as shares of the light's luminance: a shade of luminance L is
    // tint * L, faded toward grey where a channel would pass 255, so its
    // luminance stays L and the brightest shades are near white.
    double own = std::max(1.0, luminance(light));
    double tint[3] = {light[0] / own, light[1] / own, light[2] / own};
    double strongest = std::max({tint[0], tint[1], tint[2]});
    GifPalette palette(1, {0, 0, 0});
    for (int i = 1; i <= kShades; ++i) {
        double shade = shadeLuminance(i);
        double keep = strongest <= 1 ? 1 : std::min(1.0, (255 - shade) / ((strongest - 1) * shade));
        std::array<uint8_t, 3> colour;
        for (int c = 0; c < 3; ++c) {
            double value = shade * (keep * tint[c] + (1 - keep));
            colour[size_t(c)] = uint8_t(std::clamp(std::lround(value), long(kDimmest), 255L));
        }
        palette.push_back(colour);
    }
    return palette;
}

uint8_t snowIndex(const cv::Vec3b &light, double beneath) {
    // 1.4 rather than the 1.25 that reads as "brighter": the surface under a
    // ledge's top row varies, and snow only a little brighter than its
    // brightest parts disappears into them.
    constexpr double kLift = 1.4;
    constexpr double kNearWhite = 245;
    double wanted = std::max(luminance(light), std::min(kLift * beneath + 6, kNearWhite));
    int index = 1 + int(std::ceil((wanted - kDimmest) * (kShades - 1) / (255 - kDimmest)));
    return uint8_t(std::clamp(index, 1, kShades));
}
