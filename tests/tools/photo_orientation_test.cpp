// A JPEG's EXIF orientation tag is applied as the photo is read: the
// fixtures store four coloured quarters mirrored or turned, and say so in
// the tag; read, each shows red top left, green top right, blue bottom left
// and white bottom right, 96x64 like the picture they were made from.
#include "photo_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Orientation {
    int tag;
    const char *stored; // how the fixture holds the picture
};

class ExifOrientation : public ::testing::TestWithParam<Orientation> {};

// The colour at the centre of a quarter, against the expected one, with room for JPEG's rounding.
void expectColour(const cv::Mat &rgb, int x, int y, int r, int g, int b, const char *where) {
    cv::Vec3b c = rgb.at<cv::Vec3b>(y, x);
    EXPECT_LE(std::abs(c[0] - r) + std::abs(c[1] - g) + std::abs(c[2] - b), 60)
        << where << ": " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
}

} // namespace

TEST_P(ExifOrientation, TurnsThePhotoUpright) {
    std::string path = std::string(WINTERVALE_PHOTO_FIXTURES) + "/orientation-" + std::to_string(GetParam().tag) + ".jpg";
    cv::Mat rgb;
    std::string reason;
    ASSERT_TRUE(readPhoto(path, rgb, reason)) << reason;
    ASSERT_EQ(rgb.cols, 96) << GetParam().stored;
    ASSERT_EQ(rgb.rows, 64) << GetParam().stored;
    expectColour(rgb, 24, 16, 255, 0, 0, "top left");
    expectColour(rgb, 72, 16, 0, 255, 0, "top right");
    expectColour(rgb, 24, 48, 0, 0, 255, "bottom left");
    expectColour(rgb, 72, 48, 255, 255, 255, "bottom right");
}

INSTANTIATE_TEST_SUITE_P(Tags, ExifOrientation,
                         ::testing::Values(Orientation{2, "mirrored left to right"}, Orientation{3, "upside down"},
                                           Orientation{6, "a quarter turn anticlockwise"},
                                           Orientation{8, "a quarter turn clockwise"}),
                         [](const ::testing::TestParamInfo<Orientation> &info) {
                             return "Tag" + std::to_string(info.param.tag);
                         });
