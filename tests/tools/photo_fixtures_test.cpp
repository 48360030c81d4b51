// wintervale-photo on small real photos of each kind of sky
// (tests/tools/fixtures/): after a short headless run the skyline holds snow
// in nearly every column, the sky stays free of ground, and even a photo
// with no sky gets ledges above its bottom tenth.
#include "photo_fixtures.h"

#include <gtest/gtest.h>

namespace {

// The fixtures are 320x180: 5 px there is about 15 px at 1920x1080.
constexpr int kNear = 5;
constexpr int kFrames = 3000;
constexpr int kSeed = 26;

SnowedPhoto snowed(const PhotoFixture &fixture) {
    return snowOnPhoto(WINTERVALE_PHOTO, WINTERVALE_RENDER, fixturePath(fixture.name + ".jpg"), kFrames, kSeed);
}

// Each fixture has a test of its own below, so that a kind of sky the
// derivation does not read yet can be switched off alone.
void expectSkylineSnowed(const PhotoFixture &fixture) {
    SnowedPhoto photo = snowed(fixture);
    ASSERT_EQ(photo.problem, "");
    std::vector<int> skyline =
        readSkylineRows(fixturePath(fixture.name + ".skyline"), photo.snow.cols, photo.snow.rows);
    ASSERT_FALSE(skyline.empty());
    EXPECT_GE(skylineSnowShare(photo.snow, skyline, kNear), 0.85) << fixture.kind;
    EXPECT_LE(skySolidShare(photo.anySolid, skyline, kNear), 0.005) << fixture.kind;
}

// Ledges where the snow shows: new snow above the bottom tenth in at least
// 30% of the columns.
void expectSnowAboveTheBottomTenth(const PhotoFixture &fixture) {
    SnowedPhoto photo = snowed(fixture);
    ASSERT_EQ(photo.problem, "");
    cv::Mat above = photo.snow.rowRange(0, photo.snow.rows - photo.snow.rows / 10);
    int columns = 0;
    for (int x = 0; x < above.cols; ++x)
        columns += cv::countNonZero(above.col(x)) > 0;
    EXPECT_GE(double(columns) / above.cols, 0.3) << fixture.kind;
}

const PhotoFixture &fixture(const std::string &name) {
    for (const PhotoFixture &f : photoFixtures())
        if (f.name == name)
            return f;
    static const PhotoFixture none{"missing", "", true};
    ADD_FAILURE() << "no fixture " << name;
    return none;
}

} // namespace

TEST(PhotoFixtures, TheCloudySkyOverTreesIsSkyAndTheCrownsHoldSnow) {
    expectSkylineSnowed(fixture("clouds-treeline"));
}

TEST(PhotoFixtures, TheSunsetGradientIsSkyAndTheHillsHoldSnow) {
    expectSkylineSnowed(fixture("sunset-horizon"));
}

// The street's grey roofs under an overcast sky: the low roof at the right
// passes for sky by colour, and only its texture tells it apart.
TEST(PhotoFixtures, TheCityOutlineHoldsSnowAndItsSkyStaysFree) {
    expectSkylineSnowed(fixture("city-outline"));
}

TEST(PhotoFixtures, TheHazeIsSkyAndTheHorizonHoldsSnow) {
    expectSkylineSnowed(fixture("haze"));
}

// Pines against a pale overcast sky, and a crest of hills so hazy that
// many columns find no edge at it.
TEST(PhotoFixtures, ThePineCrownsAndTheHazyCrestHoldSnow) {
    expectSkylineSnowed(fixture("pines-haze"));
}

TEST(PhotoFixtures, APhotoWithNoSkyStillHoldsSnowAboveItsBottomTenth) {
    expectSnowAboveTheBottomTenth(fixture("no-sky"));
}
