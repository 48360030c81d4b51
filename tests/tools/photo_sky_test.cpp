// wintervale-photo's sky finder on pictures drawn here: where the sky ends.
#include "analysis.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kWidth = 480, kHeight = 270;

// Ground along the bottom: a field with the grain of grass, so that it is
// textured as land is.
void drawField(cv::Mat &picture, int top) {
    cv::RNG rng(7);
    for (int y = top; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x) {
            int grain = rng.uniform(-40, 41);
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(cv::saturate_cast<uint8_t>(70 + grain), cv::saturate_cast<uint8_t>(110 + grain),
                          cv::saturate_cast<uint8_t>(40 + grain / 2));
        }
}

// The lowest sky row of each column, -1 where the column has none.
std::vector<int> skyBottom(const Analysis &a) {
    std::vector<int> rows(size_t(a.width), -1);
    for (int x = 0; x < a.width; ++x)
        for (int y = 0; y < a.height; ++y)
            if (a.sky.at<uint8_t>(y, x))
                rows[size_t(x)] = y;
    return rows;
}

Analysis skyOf(const cv::Mat &picture) {
    Analysis a;
    preparePicture(picture, a);
    findSky(a);
    return a;
}

} // namespace

// A calm sea under a pale sky: the sea is as smooth as the sky and blue
// too, but the sky ends at the horizon, where snow would lie on the far
// shore, and not at the beach. Drawn level, and sagging in the middle as
// a far range does or a horizon seen through a wide lens.
struct Horizon {
    const char *name;
    int sag; // rows the horizon lies lower in the middle than at the sides
};

class PhotoSeaHorizon : public ::testing::TestWithParam<Horizon> {};

TEST_P(PhotoSeaHorizon, TheSkyEndsAtIt) {
    constexpr int kHorizon = 100, kBeach = 200;
    int sag = GetParam().sag;
    auto horizonAt = [&](int x) {
        return kHorizon + int(std::lround(sag * std::sin(M_PI * x / (kWidth - 1))));
    };
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kBeach; ++y) {
            // r g b: the sky a little paler towards the horizon, the sea a
            // shade darker than the sky there.
            // A little blurred, as a far horizon is.
            cv::Vec3d sky(110 + y / 4.0, 150 + y / 4.0, 225), sea(123, 163, 219);
            double t = std::clamp((y - horizonAt(x) + 2) / 4.0, 0.0, 1.0);
            cv::Vec3d colour = sky * (1 - t) + sea * t;
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]));
        }
    drawField(picture, kBeach);
    Analysis a = skyOf(picture);
    std::vector<int> bottom = skyBottom(a);
    int atTheHorizon = 0;
    for (int x = 0; x < kWidth; ++x)
        atTheHorizon += bottom[size_t(x)] >= horizonAt(x) - 4 && bottom[size_t(x)] <= horizonAt(x) + 2;
    EXPECT_GE(atTheHorizon, kWidth * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhotoSeaHorizon,
                         ::testing::Values(Horizon{"level", 0}, Horizon{"sagging", 6}),
                         [](const ::testing::TestParamInfo<Horizon> &info) {
                             return std::string(info.param.name);
                         });

// A sky that darkens through a band of haze, steeply but softly, with no
// line in it: it stays sky down to the field.
TEST(PhotoSky, ASoftBandOfHazeIsNoHorizon) {
    constexpr int kField = 200;
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kField; ++y) {
        double t = 0.5 + 0.5 * std::tanh((y - 100) / 15.0);
        picture.row(y).setTo(cv::Scalar(150 - 60 * t, 180 - 60 * t, 230 - 40 * t));
    }
    drawField(picture, kField);
    Analysis a = skyOf(picture);
    int downToTheField = 0;
    for (int row : skyBottom(a))
        downToTheField += row >= kField - 4;
    EXPECT_GE(downToTheField, kWidth * 9 / 10);
}
