// wintervale-photo's ledges on pictures drawn here: a long row of bright
// tops standing against an even slope behind them (lit trees or roofs on a
// far hillside) holds snow along its outline; a few lone tops, or a row of
// them under busy surroundings, do not. All drawn here: no licence applies.
#include "analysis.h"
#include "ledges.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The working size: one picture pixel per working pixel.
constexpr int kWidth = 960, kHeight = 540;
constexpr int kSkyline = 120;

// A clear sky, then an even slope slowly darkening downward, drawn as a
// painting is: no grain.
cv::Mat evenSlope() {
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y) {
        cv::Scalar colour = y < kSkyline
                                ? cv::Scalar(40 + y / 4, 60 + y / 4, 120)
                                : cv::Scalar(150 - (y - kSkyline) / 8, 155 - (y - kSkyline) / 8, 175);
        picture.row(y).setTo(colour);
    }
    return picture;
}

// Rows [top, bottom) of columns [left, right) with grain of +-amount, as
// foliage or rock has.
void addGrain(cv::Mat &picture, int top, int bottom, int left, int right, int amount) {
    cv::RNG rng{11};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int grain = rng.uniform(-amount, amount + 1);
            cv::Vec3b &p = picture.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                p[c] = cv::saturate_cast<uint8_t>(p[c] + grain);
        }
}

cv::Mat ledgesOf(const cv::Mat &picture) {
    Analysis a;
    preparePicture(picture, a);
    findSky(a);
    findSegments(a);
    findDepths(a);
    return findLedges(a);
}

// Trees side by side, kTree columns wide and kTall rows tall, their feet
// on row kFoot, from column `left` for `count` trees: lit a little brighter
// than the slope, and too tall to be a thin band on it.
constexpr int kTree = 16, kTall = 18, kFoot = 320;

int treeTop(int x, int left) {
    int into = (x - left) % kTree, half = kTree / 2;
    return kFoot - kTall + (std::abs(into - half) * kTall) / half;
}

void drawTrees(cv::Mat &picture, int left, int count) {
    for (int i = 0; i < count; ++i) {
        int x0 = left + i * kTree;
        std::vector<cv::Point> tree = {{x0, kFoot}, {x0 + kTree / 2, kFoot - kTall}, {x0 + kTree, kFoot}};
        cv::fillConvexPoly(picture, tree, cv::Scalar(160, 165, 180));
    }
}

// Share of the columns [left, right) holding a ledge within 2 rows of the
// trees' outline.
double heldShare(const cv::Mat &ledges, int left, int right) {
    int held = 0;
    for (int x = left; x < right; ++x) {
        int top = treeTop(x, left);
        for (int y = top - 2; y <= top + 2; ++y)
            if (ledges.at<uint8_t>(y, x) != kNoLedge) {
                ++held;
                break;
            }
    }
    return double(held) / (right - left);
}

struct Row {
    const char *name;
    int count; // trees
    int grain; // grain of the slope over them, +-
    bool holds;
};

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

class PhotoBrightTops : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(PhotoBrightTops, HoldSnowOnlyInALongRowUnderAnEvenSlope) {
    const Row &row = GetParam();
    constexpr int kLeft = 300;
    cv::Mat picture = evenSlope();
    int right = kLeft + row.count * kTree;
    addGrain(picture, kFoot - 40, kFoot, kLeft - 20, right + 20, row.grain);
    drawTrees(picture, kLeft, row.count);
    double held = heldShare(ledgesOf(picture), kLeft + 1, right - 1);
    if (row.holds)
        EXPECT_GE(held, 0.7);
    else
        EXPECT_LE(held, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Rows, PhotoBrightTops,
                         ::testing::Values(Row{"longRowOnAnEvenSlope", 40, 0, true},
                                           Row{"loneTrees", 4, 0, false},
                                           Row{"longRowUnderFoliage", 40, 24, false}),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.name);
                         });
