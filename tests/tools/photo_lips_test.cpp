// wintervale-photo's layers on a ledge map drawn here: a ledge steeper than
// one row per column, down which every flake would slide, gets flat lips
// that can hold snow.
#include "layers.h"
#include "ledges.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 320, kHeight = 540; // the working size: one picture pixel per working pixel
constexpr int kDepth = 9;

// Columns of layer `depth` where a landed flake stays: the point under it
// and both diagonal points under it are solid (the snowfall's slide rule).
int restingColumns(const PhotoLayers &layers, int depth, int left, int right) {
    int resting = 0;
    for (int x = left; x <= right; ++x) {
        int top = -1;
        for (int y = 0; y < kHeight && top < 0; ++y)
            if (layers.bits.at<uint16_t>(y, x) >> depth & 1)
                top = y;
        if (top < 0)
            continue;
        auto solid = [&](int column) { return (layers.bits.at<uint16_t>(top, column) >> depth & 1) != 0; };
        resting += solid(x - 1) && solid(x + 1);
    }
    return resting;
}

} // namespace

TEST(PhotoLips, ARoofEdgeSteeperThanFortyFiveDegreesGetsFlatLips) {
    cv::Mat picture(kHeight, kWidth, CV_8UC3, cv::Scalar(120, 120, 120));
    Analysis a;
    preparePicture(picture, a);
    a.sky = cv::Mat(kHeight, kWidth, CV_8U, cv::Scalar(0));
    cv::Mat ledges(kHeight, kWidth, CV_8U, cv::Scalar(kNoLedge));
    // Three rows down per column, over 60 columns: 180 rows of roof edge.
    constexpr int kLeft = 100, kColumns = 60, kFall = 3;
    for (int i = 0; i < kColumns; ++i)
        ledges.at<uint8_t>(100 + kFall * i, kLeft + i) = kDepth;
    PhotoLayers layers = buildLayers(picture, a, ledges);
    // A lip at least every 10 rows of a 1080-row picture: 5 here.
    EXPECT_GE(restingColumns(layers, kDepth, kLeft + 1, kLeft + kColumns - 2), kColumns * kFall / 5 / 2);
}
