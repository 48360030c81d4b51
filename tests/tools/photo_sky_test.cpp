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

// At the working size: 540 rows, where a notch a few pixels wide is narrow.
constexpr int kWideWidth = 960, kWideHeight = 540;

// A pale sky over a far range whose crest is crisp in most columns but soft
// in a few narrow groups of them (haze, a blur): those columns find no edge
// there and run on down to the field. The sky still ends at the crest in
// each of them.
TEST(PhotoSkyNotch, AFaintStretchOfACrestStillEndsTheSky) {
    constexpr int kCrest = 240, kField = 400, kNotch = 5, kEvery = 80, kSoftRows = 60;
    cv::Mat picture(kWideHeight, kWideWidth, CV_8UC3);
    for (int x = 0; x < kWideWidth; ++x) {
        bool soft = x % kEvery >= kEvery / 2 && x % kEvery < kEvery / 2 + kNotch;
        for (int y = 0; y < kField; ++y) {
            cv::Vec3d sky(185 + y / 20.0, 195 + y / 20.0, 220), range(140, 150, 170);
            double t = soft          ? std::clamp((y - kCrest) / double(kSoftRows), 0.0, 1.0)
                       : y >= kCrest ? 1.0
                                     : 0.0;
            cv::Vec3d colour = sky * (1 - t) + range * t;
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]));
        }
    }
    drawField(picture, kField);
    Analysis a = skyOf(picture);
    int atTheCrest = 0;
    for (int row : skyBottom(a))
        atTheCrest += row >= kCrest - 4 && row <= kCrest + 4;
    EXPECT_GE(atTheCrest, kWideWidth * 98 / 100);
}

// Two dark posts a few pixels apart: the sky between them is bounded by
// their edges, and stays sky down to the field.
TEST(PhotoSkyNotch, AGapBetweenTwoPostsStaysSky) {
    constexpr int kField = 400, kTop = 150, kPost = 12, kLeft = 400, kGap = 6;
    cv::Mat picture(kWideHeight, kWideWidth, CV_8UC3);
    for (int y = 0; y < kField; ++y)
        picture.row(y).setTo(cv::Scalar(150 + y / 8.0, 180 + y / 10.0, 230));
    drawField(picture, kField);
    for (int left : {kLeft, kLeft + kPost + kGap})
        picture(cv::Rect(left, kTop, kPost, kField - kTop)).setTo(cv::Scalar(60, 50, 40));
    Analysis a = skyOf(picture);
    std::vector<int> bottom = skyBottom(a);
    for (int x = kLeft + kPost + 1; x < kLeft + kPost + kGap - 1; ++x)
        EXPECT_GE(bottom[size_t(x)], kField - 10) << "column " << x;
}

// Something standing in the sky whose top catches the light: a roof that
// fades from a white sky's colour into its own pink over a band of rows,
// with no edge at its upper side, and a sharp one where its shaded face
// begins. It is darker than the sky, of a hue of its own, and ends within
// the picture: the sky ends at the top of the band, where snow lies on it.
TEST(PhotoSky, ALitRoofFadingIntoTheSkyEndsIt) {
    constexpr int kField = 400, kTop = 200, kBand = 24, kLeft = 240, kRight = 720;
    const cv::Vec3d sky(238, 240, 244), band(250, 170, 182), face(70, 18, 24);
    cv::Mat picture(kWideHeight, kWideWidth, CV_8UC3);
    for (int y = 0; y < kField; ++y)
        picture.row(y).setTo(cv::Scalar(sky[0], sky[1], sky[2] - y / 40.0));
    drawField(picture, kField);
    for (int x = kLeft; x < kRight; ++x) {
        // The band's ends fade into the sky too, over as many columns.
        double across = std::min({1.0, (x - kLeft) / double(kBand), (kRight - 1 - x) / double(kBand)});
        for (int y = kTop; y < kField; ++y) {
            double t = std::min(1.0, (y - kTop) / double(kBand)) * across;
            cv::Vec3d colour = y < kTop + kBand ? sky * (1 - t) + band * t : face;
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]));
        }
    }
    Analysis a = skyOf(picture);
    std::vector<int> bottom = skyBottom(a);
    int atTheTop = 0;
    for (int x = kLeft + kBand; x < kRight - kBand; ++x)
        atTheTop += bottom[size_t(x)] <= kTop + kBand / 3;
    EXPECT_GE(atTheTop, (kRight - kLeft - 2 * kBand) * 9 / 10);
}
