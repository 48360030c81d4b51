#include "layers.h"

#include "ledges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Sizes in rows of a 1080-row picture, scaled to the picture's height.
constexpr double kThickness = 4;     // a ledge, downward from its top edge
constexpr double kGapClosed = 6;     // horizontal gaps closed up to about this width
constexpr double kNearGround = 12;   // the nearest depth's ground: this many rows above the bottom
constexpr double kGroundStep = 2.5;  // each farther depth's ground this much higher

int scaledRows(double rows, int height) {
    return std::max(1, int(std::lround(rows * height / 1080.0)));
}

// The row near `row` in column x with the strongest brightness step, where
// the ledge's top edge really lies; `row` itself when no step there is
// stronger than the grain of a smooth sky (a ledge at a blurred corner,
// whose edge lies out of reach).
int sharpestRow(const cv::Mat &grey, int x, int row, int reach) {
    constexpr int kFaintestStep = 8; // grey levels
    int best = row, strongest = kFaintestStep;
    for (int y = std::max(1, row - reach); y <= std::min(grey.rows - 1, row + reach); ++y) {
        int step = std::abs(int(grey.at<uint8_t>(y, x)) - int(grey.at<uint8_t>(y - 1, x)));
        if (step > strongest)
            best = y, strongest = step;
    }
    return best;
}

// The top edges of depth k's ledges at full size, one pixel thick.
cv::Mat ledgeTops(const cv::Mat &grey, const Analysis &a, const cv::Mat &ledges, int k) {
    cv::Mat tops(grey.size(), CV_8U, cv::Scalar(0));
    int reach = int(std::ceil(1 / a.scale));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (ledges.at<uint8_t>(y, x) != k)
                continue;
            int x0 = int(x / a.scale), x1 = std::min(grey.cols, int((x + 1) / a.scale));
            int row = std::min(grey.rows - 1, int((y + 0.5) / a.scale));
            for (int column = x0; column < std::max(x0 + 1, x1); ++column)
                tops.at<uint8_t>(sharpestRow(grey, column, row, reach), column) = 255;
        }
    return tops;
}

cv::Mat layerMask(const cv::Mat &grey, const Analysis &a, const cv::Mat &ledges, int k) {
    int height = grey.rows, thickness = scaledRows(kThickness, height);
    cv::Mat mask = ledgeTops(grey, a, ledges, k);
    // Thickened downward only: the top edge stays where the ledge is. (A
    // dilation reads the kernel's cells around its anchor, so the anchor on
    // the last row copies each pixel to the rows below it.)
    cv::Mat down = cv::Mat::ones(thickness, 1, CV_8U);
    cv::dilate(mask, mask, down, cv::Point(0, thickness - 1));
    // An odd width keeps the anchor in the middle: an even one would shift
    // every ledge by a column.
    cv::Mat across = cv::Mat::ones(1, 2 * (scaledRows(kGapClosed, height) / 2) + 1, CV_8U);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, across);
    int ground = height - scaledRows(kNearGround + kGroundStep * (kDepthLayers - 1 - k), height);
    mask.rowRange(std::max(0, ground), height).setTo(255);
    return mask;
}

} // namespace

PhotoLayers buildLayers(const cv::Mat &picture, const Analysis &a, const cv::Mat &ledges) {
    PhotoLayers layers;
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    layers.bits = cv::Mat(picture.size(), CV_16U, cv::Scalar(0));
    for (int k = 0; k < kDepthLayers; ++k) {
        cv::Mat mask = layerMask(grey, a, ledges, k);
        for (int y = 0; y < mask.rows; ++y) {
            const uint8_t *m = mask.ptr<uint8_t>(y);
            uint16_t *bits = layers.bits.ptr<uint16_t>(y);
            for (int x = 0; x < mask.cols; ++x)
                if (m[x])
                    bits[x] = uint16_t(bits[x] | (1u << k));
        }
    }
    snowColours(picture, layers.colours);
    return layers;
}

void snowColours(const cv::Mat &picture, cv::Vec3b colours[kDepthLayers]) {
    // The brightest 3% of the picture: lit snow, sky, lamps.
    int histogram[256] = {};
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            ++histogram[grey.at<uint8_t>(y, x)];
    long long wanted = (long long)grey.total() * 3 / 100, seen = 0;
    int level = 255;
    while (level > 0 && seen + histogram[level] < wanted)
        seen += histogram[level--];
    double sum[3] = {0, 0, 0}, count = 0;
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            if (grey.at<uint8_t>(y, x) >= level) {
                const uint8_t *p = picture.ptr<uint8_t>(y) + x * 3;
                for (int c = 0; c < 3; ++c)
                    sum[c] += p[c];
                ++count;
            }
    double light[3], top = 1;
    for (int c = 0; c < 3; ++c)
        top = std::max(top, light[c] = sum[c] / std::max(1.0, count));
    // Snow is as bright as the photo's light allows, never dark: a dim photo
    // still shows its snow.
    double brightness = std::clamp(top * 1.05, 160.0, 248.0);
    for (int k = 0; k < kDepthLayers; ++k) {
        double distance = 0.6 + 0.4 * std::pow(k / double(kDepthLayers - 1), 0.8);
        for (int c = 0; c < 3; ++c) {
            double tint = 0.5 + 0.5 * light[c] / top;
            // At least 48 in every channel: no screen depth folds it into black.
            colours[k][c] = uint8_t(std::clamp(std::lround(brightness * tint * distance), 48L, 255L));
        }
    }
}

PhotoLayers derivePhotoLayers(const cv::Mat &picture) {
    Analysis analysis;
    preparePicture(picture, analysis);
    findSky(analysis);
    findSegments(analysis);
    findDepths(analysis);
    return buildLayers(picture, analysis, findLedges(analysis));
}
