// wintervale-photo's ledges on pictures drawn here: thin bright bands lying
// on something darker (snow on a rail, on a pine's tier, on the tiers of
// small far trees) hold snow however short they are; a pale streak in a
// field, or a bright band in busy surroundings, does not.
#include "analysis.h"
#include "ledges.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

// The working size: one picture pixel per working pixel, so a band two
// pixels thick is two pixels thick where the ledges are found.
constexpr int kWidth = 960, kHeight = 540;
constexpr int kSkyline = 120;

// A clear sky, then an even field slowly darkening downward, drawn as a
// painting is: no grain. `scale` picture pixels to a working pixel.
cv::Mat evenField(int scale = 1) {
    cv::Mat picture(kHeight * scale, kWidth * scale, CV_8UC3);
    for (int row = 0; row < picture.rows; ++row) {
        int y = row / scale;
        cv::Scalar colour = y < kSkyline
                                ? cv::Scalar(40 + y / 4, 60 + y / 4, 120)
                                : cv::Scalar(170 - (y - kSkyline) / 8, 175 - (y - kSkyline) / 8, 190);
        picture.row(row).setTo(colour);
    }
    return picture;
}

// Rows [top, bottom) of columns [left, right) with grain of +-amount, as
// foliage or grass has.
void addGrain(cv::Mat &picture, int top, int bottom, int left, int right, int amount) {
    cv::RNG rng{7};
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
    return ledgesOfPicture(picture, a);
}

// Share of the columns [left, right) holding a ledge within 2 rows of the
// row `top(x)`.
template <typename Top> double heldShare(const cv::Mat &ledges, int left, int right, Top top) {
    int held = 0;
    for (int x = left; x < right; ++x)
        for (int y = top(x) - 2; y <= top(x) + 2; ++y)
            if (ledges.at<uint8_t>(y, x) != kNoLedge) {
                ++held;
                break;
            }
    return double(held) / (right - left);
}

// A band three rows tall over columns [kLeft, kRight), at rows from kTop,
// on a line of grey `base` one row thick under it (a rail, at the working
// size): short enough (8% of the width) that no brightness step alone
// would be kept as a ledge.
constexpr int kLeft = 400, kRight = 477, kTop = 330;

struct Band {
    const char *name;
    int light;     // the band's grey
    int base;      // the grey of the row under it
    int grainOver; // grain of the field over it, +-
    bool holds;
};

void PrintTo(const Band &band, std::ostream *out) {
    *out << band.name;
}

class PhotoCap : public ::testing::TestWithParam<Band> {};

} // namespace

TEST_P(PhotoCap, HoldsSnowOnlyOnSomethingDarkerUnderOpenSpace) {
    const Band &band = GetParam();
    cv::Mat picture = evenField();
    addGrain(picture, kTop - 40, kTop, kLeft - 20, kRight + 20, band.grainOver);
    picture(cv::Rect(kLeft, kTop, kRight - kLeft, 3)).setTo(cv::Scalar::all(band.light));
    picture(cv::Rect(kLeft, kTop + 3, kRight - kLeft, 1)).setTo(cv::Scalar::all(band.base));
    double held = heldShare(ledgesOf(picture), kLeft, kRight, [](int) { return kTop; });
    if (band.holds)
        EXPECT_GE(held, 0.8);
    else
        EXPECT_LE(held, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Bands, PhotoCap,
                         ::testing::Values(Band{"snowOnARail", 215, 60, 0, true},
                                           Band{"paleStreakInTheField", 175, 150, 0, false},
                                           Band{"railUnderFoliage", 215, 60, 24, false}),
                         [](const ::testing::TestParamInfo<Band> &info) {
                             return std::string(info.param.name);
                         });

// A pine's tier: snow four rows thick on a dark body, sloping down from its
// tip more steeply than a roof, narrower than any step kept alone.
TEST(PhotoCaps, ASnowyTierHoldsSnowAlongItsSlopes) {
    constexpr int kTipX = 600, kTipY = 260, kHalfWidth = 40, kFall = 2; // rows per column
    cv::Mat picture = evenField();
    auto slope = [&](int x) { return kTipY + kFall * std::abs(x - kTipX); };
    std::vector<cv::Point> snow = {{kTipX, kTipY},
                                   {kTipX + kHalfWidth, slope(kTipX + kHalfWidth)},
                                   {kTipX - kHalfWidth, slope(kTipX - kHalfWidth)}};
    std::vector<cv::Point> body = snow;
    for (cv::Point &p : body)
        p.y += 4;
    cv::fillConvexPoly(picture, snow, cv::Scalar(225, 230, 240));
    cv::fillConvexPoly(picture, body, cv::Scalar(30, 45, 50));
    double held = heldShare(ledgesOf(picture), kTipX - kHalfWidth + 2, kTipX + kHalfWidth - 2, slope);
    EXPECT_GE(held, 0.7);
}

// A row of small far trees on the field, each only a tier of snow four
// pixels thick on a dark body, six pixels wide: in a picture twice the
// working size, where at the working size each tier is a speck of three
// pixels. Under an even field each holds snow; under grainy foliage none
// does.
struct FarTrees {
    const char *name;
    int grainOver; // grain of the field over the trees, +-
    bool holds;
};

void PrintTo(const FarTrees &trees, std::ostream *out) {
    *out << trees.name;
}

class PhotoFarTrees : public ::testing::TestWithParam<FarTrees> {};

TEST_P(PhotoFarTrees, HoldSnowOnTheirTiersOnlyUnderOpenSpace) {
    constexpr int kScale = 2, kTreeTop = 600, kTierWidth = 6, kTierRows = 4, kSpacing = 60, kTrees = 20;
    constexpr int kFirst = 300;
    const FarTrees &trees = GetParam();
    cv::Mat picture = evenField(kScale);
    addGrain(picture, kTreeTop - 40, kTreeTop, kFirst - 20, kFirst + kTrees * kSpacing, trees.grainOver);
    for (int i = 0; i < kTrees; ++i) {
        int left = kFirst + i * kSpacing;
        picture(cv::Rect(left, kTreeTop, kTierWidth, kTierRows)).setTo(cv::Scalar(225, 230, 240));
        picture(cv::Rect(left, kTreeTop + kTierRows, kTierWidth, kTierRows)).setTo(cv::Scalar(30, 45, 50));
    }
    cv::Mat ledges = ledgesOf(picture);
    ASSERT_EQ(ledges.rows, kHeight);
    int held = 0;
    for (int i = 0; i < kTrees; ++i) {
        int left = (kFirst + i * kSpacing) / kScale;
        held += heldShare(ledges, left, left + kTierWidth / kScale, [](int) { return kTreeTop / kScale; }) > 0;
    }
    if (trees.holds)
        EXPECT_GE(held, kTrees * 8 / 10);
    else
        EXPECT_LE(held, kTrees * 2 / 10);
}

INSTANTIATE_TEST_SUITE_P(Rows, PhotoFarTrees,
                         ::testing::Values(FarTrees{"underAnEvenField", 0, true},
                                           FarTrees{"underFoliage", 12, false}),
                         [](const ::testing::TestParamInfo<FarTrees> &info) {
                             return std::string(info.param.name);
                         });
