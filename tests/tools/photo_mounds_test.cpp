// wintervale-photo's depths for long flat ledges, on pictures drawn here: a
// crest running across a field takes a farther depth on a small screen,
// where an hour of a near depth's snow would stand on it as a tall dome, and
// keeps the depth of its row on a large one; the skyline never goes farther
// than depth 3.
#include "analysis.h"
#include "ledges.h"
#include "pile_growth.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

// Rows and columns as shares of the picture: sky down to the skyline, then a
// field; a crest (the field brighter below it) across the middle columns.
constexpr double kSkyline = 0.3, kCrest = 0.72, kCrestLeft = 0.15, kCrestRight = 0.85;

cv::Mat fieldWithACrest(int width, int height, double skylineRow = kSkyline) {
    cv::Mat picture(height, width, CV_8UC3);
    const int skyline = int(skylineRow * height), crest = int(kCrest * height);
    for (int y = 0; y < height; ++y) {
        double t = double(y) / height;
        cv::Scalar colour = y < skyline ? cv::Scalar(60 + 60 * t, 90 + 60 * t, 170)
                                        : cv::Scalar(70 + 20 * t, 90 + 20 * t, 60 + 20 * t);
        picture.row(y).setTo(colour);
    }
    cv::Rect nearSlope(int(kCrestLeft * width), crest, int((kCrestRight - kCrestLeft) * width), height - crest);
    picture(nearSlope) += cv::Scalar::all(45);
    return picture;
}

cv::Mat ledgesOf(const cv::Mat &picture) {
    Analysis a;
    return ledgesOfPicture(picture, a);
}

// The depth most of the middle columns hold within 3 rows of the share
// `row` of the height, at the working size; -1 when they hold none.
int depthAround(const cv::Mat &ledges, double row) {
    std::map<int, int> votes;
    const int centre = int(row * ledges.rows);
    for (int x = ledges.cols * 3 / 10; x < ledges.cols * 7 / 10; ++x)
        for (int y = centre - 3; y <= centre + 3; ++y)
            if (ledges.at<uint8_t>(y, x) != kNoLedge) {
                ++votes[ledges.at<uint8_t>(y, x)];
                break;
            }
    int best = -1, most = ledges.cols / 5; // most of the 40% of the columns looked at
    for (const auto &[depth, count] : votes)
        if (count > most)
            best = depth, most = count;
    return best;
}

} // namespace

TEST(PhotoMounds, ACrestInAFieldTakesASlowerDepthOnlyWhereAnHourWouldPileItHigh) {
    cv::Mat large = ledgesOf(fieldWithACrest(1920, 1080)), small = ledgesOf(fieldWithACrest(960, 540));
    int largeCrest = depthAround(large, kCrest), smallCrest = depthAround(small, kCrest);
    ASSERT_GE(largeCrest, 0) << "no ledge along the crest at 1920x1080";
    ASSERT_GE(smallCrest, 0) << "no ledge along the crest at 960x540";
    // Below the horizon, near: the depth of its row.
    EXPECT_GE(largeCrest, kDepthLayers / 2);
    EXPECT_LT(smallCrest, largeCrest - 2) << "a spread of a stacked ledge moves it no further than this";
    // The skyline is where snow is looked for first: it goes no farther
    // than depth 3 for a pile's sake.
    int largeSkyline = depthAround(large, kSkyline), smallSkyline = depthAround(small, kSkyline);
    ASSERT_GE(largeSkyline, 0);
    EXPECT_GE(smallSkyline, std::min(largeSkyline, 3));
}

TEST(PhotoMounds, AnHoursPileGrowsWithTheDepthAndTheFlakesALedgeMeets) {
    // px at 960x540, with the flakes falling 400 px on average.
    const double pile = hourPile(10, 400, 960);
    EXPECT_GT(pile, hourPile(2, 400, 960)) << "nearer flakes settle more often";
    EXPECT_GT(hourPile(10, 200, 960), pile) << "flakes that land higher start again sooner";
    EXPECT_GT(pile, hourPile(10, 400, 1920)) << "as many flakes spread over twice the columns";
    // The figures the rule was fitted on: a near crest of a field grows about
    // 60 px in an hour at 960x540, the bottom ground of depth 4 about 25.
    EXPECT_NEAR(hourPile(13, 430, 960), 60, 15);
    EXPECT_NEAR(hourPile(4, 530, 960), 25, 8);
}

// A plain's far edge low in the picture, under the horizon the camera's
// height allows: the skyline stands near there, and on a small screen it
// too would grow a tall slab within the hour.
TEST(PhotoMounds, ALowFlatSkylineMovesToDepth3AndNoFarther) {
    constexpr double kLowSkyline = 0.65;
    int large = depthAround(ledgesOf(fieldWithACrest(1920, 1080, kLowSkyline)), kLowSkyline),
        small = depthAround(ledgesOf(fieldWithACrest(960, 540, kLowSkyline)), kLowSkyline);
    ASSERT_GE(large, 6) << "the skyline should stand near at 1920x1080";
    EXPECT_EQ(small, 3);
}
