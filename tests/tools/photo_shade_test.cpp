// The shade of the snow along a ledge: a pile copies its top's shade upward,
// so a shade picked column by column over a streaky surface stands as
// stripes in the pile. One ledge gets one shade (the one its brightest
// stretch asks for), never darker than its own surface asks for, and a
// ledge far from it keeps its own.
#include "layers.h"
#include "snow_colour.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWidth = 320, kHeight = 120;

// Layer 0 solid in rows [top, top + 4) over columns [left, right), on a
// surface of `lum` there and in the rows just under it.
void ledge(PhotoLayers &layers, int left, int right, int top, const std::function<uint8_t(int)> &lum) {
    for (int y = top; y < top + 8; ++y)
        for (int x = left; x < right; ++x) {
            if (y < top + 4)
                layers.bits.at<uint16_t>(y, x) |= 1;
            layers.surface.at<uint8_t>(y, x) = lum(x);
        }
}

TEST(PhotoShade, OneLedgeGetsOneShadeAndAFarOneKeepsItsOwn) {
    PhotoLayers layers;
    layers.bits = cv::Mat(kHeight, kWidth, CV_16U, cv::Scalar(0));
    layers.surface = cv::Mat(kHeight, kWidth, CV_8U, cv::Scalar(20));
    for (cv::Vec3b &light : layers.light)
        light = cv::Vec3b(120, 120, 130);
    // A streaky ledge: columns of luminance 60 and 150 in turn.
    ledge(layers, 10, 150, 30, [](int x) { return uint8_t(x % 2 ? 150 : 60); });
    // A dark ledge far below and to the right.
    ledge(layers, 220, 300, 100, [](int) { return uint8_t(40); });
    std::vector<uint8_t> indexes = layerIndexes(layers, 0);
    auto at = [&](int x, int y) { return indexes[size_t(y) * kWidth + size_t(x)]; };
    const uint8_t streaky = at(10, 30);
    EXPECT_EQ(streaky, snowIndex(layers.light[0], 150));
    for (int x = 10; x < 150; ++x)
        for (int y = 30; y < 34; ++y)
            ASSERT_EQ(at(x, y), streaky) << x << "," << y;
    EXPECT_EQ(at(260, 100), snowIndex(layers.light[0], 40));
    EXPECT_LT(at(260, 100), streaky);
    EXPECT_EQ(at(5, 30), 0); // free stays free
}

} // namespace
