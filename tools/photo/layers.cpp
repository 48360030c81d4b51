#include "layers.h"

#include "ledges.h"
#include "snow_colour.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Sizes in rows of a 1080-row picture, scaled to the picture's height.
constexpr double kThickness = 4;     // a ledge, downward from its top edge
constexpr double kGapClosed = 6;     // horizontal gaps closed up to about this width
constexpr double kNearGround = 12;   // the nearest grounded depth's ground: this many rows above the bottom
constexpr double kGroundStep = 2.5;  // each farther depth's ground this much higher
constexpr double kLipRise = 10;      // a flat lip on a steep ledge at most this many rows apart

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

// Per column of the picture (width `columns`), whether the photo shows
// ground along its bottom edge: not sky, and not the smooth flats of water
// (which takes the sky's blue) or of sand and mud in daylight, over which
// a white bar reads like a border. Short runs either way follow their
// neighbours.
std::vector<uint8_t> groundAlongTheBottom(const Analysis &a, int columns) {
    constexpr int kSmooth = 60;       // Sobel strength: calmer than this is smooth
    constexpr int kDarkestWater = 60; // mean of r, g, b
    constexpr int kDarkestSand = 150; // mean of r, g, b
    int band = std::max(2, a.height / 30); // rows of the bottom band
    cv::Mat smooth;
    cv::blur(a.edge, smooth, cv::Size(5, 5));
    cv::Mat ground(1, a.width, CV_8U, cv::Scalar(0));
    for (int x = 0; x < a.width; ++x) {
        int land = 0;
        for (int y = a.height - band; y < a.height; ++y) {
            const uint8_t *p = a.rgb.ptr<uint8_t>(y) + x * 3;
            int light = p[0] + p[1] + p[2];
            // Dark smooth blues are more often a shaded wall or a car than
            // water. Sky found down at the bottom edge is taken at its word
            // only where it is smooth: a grey roof can pass for an overcast sky.
            bool flat = smooth.at<uint16_t>(y, x) < kSmooth &&
                        (a.sky.at<uint8_t>(y, x) || light > 3 * kDarkestSand ||
                         (p[2] > p[0] + 20 && p[2] >= p[1] && light > 3 * kDarkestWater));
            land += !flat;
        }
        ground.at<uint8_t>(0, x) = land * 2 > band ? 255 : 0;
    }
    int run = 2 * (std::max(3, a.width / 60) / 2) + 1;
    cv::morphologyEx(ground, ground, cv::MORPH_CLOSE, cv::Mat::ones(1, run, CV_8U));
    // A short stretch of ground would grow a lone cone at the bottom edge.
    int shortest = 2 * (std::max(3, a.width / 10) / 2) + 1;
    cv::morphologyEx(ground, ground, cv::MORPH_OPEN, cv::Mat::ones(1, shortest, CV_8U));
    std::vector<uint8_t> full(static_cast<size_t>(columns));
    for (int x = 0; x < columns; ++x)
        full[size_t(x)] = ground.at<uint8_t>(0, std::min(a.width - 1, int(x * a.scale)));
    return full;
}

// A flake that lands on a ledge slides off it while the next column's top
// lies lower, so a roof edge or a crest steeper than one row per column
// holds no snow at all: every flake runs down it. Short flat lips along it,
// each as wide as a few flakes, stop some, and snow lies along the edge in
// lumps as on a real roof. Only the topmost surface of each column gets
// them, and only where both neighbours have one.
void addLips(cv::Mat &mask, int thickness, int rise) {
    constexpr int kSteep = 2; // rows between neighbouring columns' tops: a flake slides
    constexpr int kHalfWidth = 2;
    // Row by row: the rows are contiguous in memory, the columns are not.
    std::vector<int> top(size_t(mask.cols), -1);
    for (int y = mask.rows - 1; y >= 0; --y) {
        const uint8_t *row = mask.ptr<uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x)
            if (row[x])
                top[size_t(x)] = y;
    }
    std::vector<int> lips;
    int risen = 0; // rows climbed or fallen along the steep stretch since the last lip
    for (int x = 1; x + 1 < mask.cols; ++x) {
        int here = top[size_t(x)], left = top[size_t(x - 1)], right = top[size_t(x + 1)];
        if (here < 0 || left < 0 || right < 0) {
            risen = 0;
            continue;
        }
        int fall = std::max(std::abs(right - here), std::abs(left - here));
        if (fall < kSteep) {
            risen = 0;
            continue;
        }
        risen += std::abs(right - here);
        if (risen >= rise || (here < left && here < right)) {
            lips.push_back(x);
            risen = 0;
        }
    }
    for (int x : lips) {
        int y = top[size_t(x)];
        int left = std::max(0, x - kHalfWidth), right = std::min(mask.cols - 1, x + kHalfWidth);
        mask(cv::Rect(left, y, right - left + 1, std::min(thickness, mask.rows - y))).setTo(255);
    }
}

cv::Mat layerMask(const cv::Mat &grey, const Analysis &a, const cv::Mat &ledges, int k,
                  const std::vector<uint8_t> &ground) {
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
    addLips(mask, thickness, scaledRows(kLipRise, height));
    if (k >= kGroundDepths)
        return mask;
    int groundTop = std::max(0, height - scaledRows(kNearGround + kGroundStep * (kGroundDepths - 1 - k), height));
    for (int x = 0; x < mask.cols; ++x)
        if (ground[size_t(x)])
            mask(cv::Rect(x, groundTop, 1, height - groundTop)).setTo(255);
    return mask;
}

} // namespace

PhotoLayers buildLayers(const cv::Mat &picture, const Analysis &a, const cv::Mat &ledges) {
    PhotoLayers layers;
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    layers.bits = cv::Mat(picture.size(), CV_16U, cv::Scalar(0));
    std::vector<uint8_t> ground = groundAlongTheBottom(a, picture.cols);
    for (int k = 0; k < kDepthLayers; ++k) {
        cv::Mat mask = layerMask(grey, a, ledges, k, ground);
        for (int y = 0; y < mask.rows; ++y) {
            const uint8_t *m = mask.ptr<uint8_t>(y);
            uint16_t *bits = layers.bits.ptr<uint16_t>(y);
            for (int x = 0; x < mask.cols; ++x)
                if (m[x])
                    bits[x] = uint16_t(bits[x] | (1u << k));
        }
    }
    cv::blur(grey, layers.surface, cv::Size(3, 3));
    snowLight(picture, layers.light);
    return layers;
}

std::vector<uint8_t> layerIndexes(const PhotoLayers &layers, int k) {
    // The surface a pile lies on: its top row and the few just under it,
    // the brightest of them, since snow must stand out from all of them.
    constexpr int kSurfaceRows = 4;
    const cv::Mat &bits = layers.bits;
    const int columns = bits.cols, rows = bits.rows;
    // Every top of the layer (a solid pixel under a free one), column by
    // column, top down, with the brightest surface under it.
    struct Top {
        int y;
        uint8_t brightest;
    };
    std::vector<std::vector<Top>> tops(static_cast<size_t>(columns));
    for (int y = 0; y < rows; ++y) {
        const uint16_t *row = bits.ptr<uint16_t>(y);
        const uint16_t *above = y > 0 ? bits.ptr<uint16_t>(y - 1) : nullptr;
        for (int x = 0; x < columns; ++x) {
            if (!(row[x] >> k & 1) || (above != nullptr && (above[x] >> k & 1)))
                continue;
            uint8_t brightest = 0;
            for (int below = y; below < std::min(rows, y + kSurfaceRows); ++below)
                brightest = std::max(brightest, layers.surface.at<uint8_t>(below, x));
            tops[size_t(x)].push_back(Top{y, brightest});
        }
    }
    // Each top then takes the brightest surface among the tops near it. A
    // pile copies its top's shade upward, so shades that change column by
    // column would stand in it as stripes; one shade along a ledge reads as
    // snow. Only ever brighter than the top's own surface.
    const int reach = std::max(2, columns / 160);
    std::vector<std::vector<uint8_t>> shades(static_cast<size_t>(columns));
    for (int x = 0; x < columns; ++x)
        for (const Top &top : tops[size_t(x)]) {
            uint8_t brightest = top.brightest;
            for (int near = std::max(0, x - reach); near <= std::min(columns - 1, x + reach); ++near)
                for (const Top &other : tops[size_t(near)])
                    if (std::abs(other.y - top.y) <= reach)
                        brightest = std::max(brightest, other.brightest);
            shades[size_t(x)].push_back(snowIndex(layers.light[k], brightest));
        }
    std::vector<uint8_t> indexes(bits.total(), 0);
    // Row by row, with each column's run carried down: the rows are
    // contiguous in memory, the columns are not.
    std::vector<uint8_t> runIndex(size_t(columns), 0), solidAbove(size_t(columns), 0);
    std::vector<size_t> nextTop(static_cast<size_t>(columns), 0);
    for (int y = 0; y < rows; ++y) {
        const uint16_t *row = bits.ptr<uint16_t>(y);
        uint8_t *out = &indexes[size_t(y) * size_t(columns)];
        for (int x = 0; x < columns; ++x) {
            bool solid = row[x] >> k & 1;
            if (solid && !solidAbove[size_t(x)])
                runIndex[size_t(x)] = shades[size_t(x)][nextTop[size_t(x)]++];
            if (solid)
                out[x] = runIndex[size_t(x)];
            solidAbove[size_t(x)] = solid;
        }
    }
    return indexes;
}

PhotoLayers derivePhotoLayers(const cv::Mat &picture, std::string &path) {
    // Below this share of the columns, a photo's snow would mostly fall through it.
    constexpr double kFewLedges = 0.3;
    Analysis analysis;
    cv::Mat ledges = ledgesOfPicture(picture, analysis);
    double cover = ledgeCover(ledges);
    char line[160];
    if (cover >= kFewLedges) {
        std::snprintf(line, sizeof line, "ledges from its outlines and steps over %d%% of the columns",
                      int(std::lround(cover * 100)));
    } else {
        double more = addStrongEdges(analysis, ledges, kFewLedges);
        std::snprintf(line, sizeof line,
                      "ledges from its outlines and steps over only %d%% of the columns; "
                      "with its strongest long edges, %d%%",
                      int(std::lround(cover * 100)), int(std::lround(more * 100)));
    }
    path = line;
    return buildLayers(picture, analysis, ledges);
}
