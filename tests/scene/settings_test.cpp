// The settings a user may change: how many flakes a count or a density
// gives, how a count is spread over the depths, and a field set up with it.
#include "scene/settings.h"

#include "platform/random.h"
#include "scene/flakes.h"
#include "tests/scene/scene_support.h"

#include <cmath>
#include <vector>

namespace {

TEST(FlakeSettings, TheDefaultCountIsSpreadAsItHasAlwaysBeen) {
    int perLayer[kLayerCount];
    spreadFlakes(kDefaultFlakeCount, perLayer);
    for (int layer = 0; layer < kLayerCount; ++layer)
        EXPECT_EQ(perLayer[layer], kFlakesPerLayer[layer]) << "layer " << layer;
}

// Every count adds up exactly, and every layer is within one flake of its
// share in the default's proportions.
TEST(FlakeSettings, OtherCountsKeepTheProportionsOfTheDepths) {
    for (int total : {kMinFlakeCount, 1000, 2000, 8095, 8097, 16192, 32384, kMaxFlakeCount}) {
        int perLayer[kLayerCount];
        spreadFlakes(total, perLayer);
        int sum = 0;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const double share = static_cast<double>(total) * kFlakesPerLayer[layer] / kDefaultFlakeCount;
            EXPECT_LT(std::fabs(perLayer[layer] - share), 1.0) << total << " flakes, layer " << layer;
            sum += perLayer[layer];
        }
        EXPECT_EQ(sum, total);
        // Layers alike in the default stay alike.
        for (int layer = 1; layer < kCollisionLayerCount; ++layer)
            EXPECT_LE(std::abs(perLayer[layer] - perLayer[0]), 1) << total << " flakes, layer " << layer;
    }
    int doubled[kLayerCount];
    spreadFlakes(2 * kDefaultFlakeCount, doubled);
    for (int layer = 0; layer < kLayerCount; ++layer)
        EXPECT_EQ(doubled[layer], 2 * kFlakesPerLayer[layer]) << "layer " << layer;
}

TEST(FlakeSettings, ADensityCountsFlakesByTheScreensArea) {
    const struct {
        double density;
        int width, height;
        int flakes;
    } cases[] = {
        {1.0, 1920, 1080, 8096},
        {1.0, 3840, 2160, 4 * 8096},
        {1.0, 1080, 1920, 8096},
        {0.5, 1920, 1080, 4048},
        {0.1, 1920, 1080, 810}, // 809.6
        {3.0, 1920, 1080, 24288},
        {1.0, 2560, 1440, 14393}, // 14392.9
        {1.0, 665, 373, 968},     // xscreensaver's preview: 968.4
        {0.1, 665, 373, kMinFlakeCount},
        {3.0, 3840, 2160, kMaxFlakeCount},
        {1.0, 1, 1, kMinFlakeCount},
        {std::nan(""), 1920, 1080, kMinFlakeCount},
    };
    for (const auto &c : cases)
        EXPECT_EQ(flakesForDensity(c.density, c.width, c.height), c.flakes)
            << c.density << " at " << c.width << "x" << c.height;
}

TEST(FlakeSettings, AppliedTheyBecomeTheScenesAndTheCountWinsOverTheDensity) {
    resetScene();
    scene.screenWidth = 3840;
    scene.screenHeight = 2160;
    SceneSettings settings;
    applySettings(settings);
    EXPECT_EQ(scene.flakeCount, kDefaultFlakeCount);
    EXPECT_EQ(scene.windScale, 1.0);
    EXPECT_TRUE(scene.sleighFlies);
    EXPECT_TRUE(scene.starShows);
    settings.density = 1.0;
    settings.wind = 2.5;
    settings.sleigh = false;
    settings.star = false;
    applySettings(settings);
    EXPECT_EQ(scene.flakeCount, 4 * kDefaultFlakeCount);
    EXPECT_EQ(scene.windScale, 2.5);
    EXPECT_FALSE(scene.sleighFlies);
    EXPECT_FALSE(scene.starShows);
    settings.flakes = 600;
    applySettings(settings);
    EXPECT_EQ(scene.flakeCount, 600);
    resetScene();
}

class FlakeCountTest : public SceneTest {};

// A field of another count: that many flakes, each layer its share, sorted
// by speed as ever; a count out of the range is taken to its nearest end.
TEST_F(FlakeCountTest, SetUpMakesTheFieldOfTheCountChosen) {
    const struct {
        int chosen, count;
    } cases[] = {
        {2000, 2000}, {kMaxFlakeCount, kMaxFlakeCount}, {7, kMinFlakeCount}, {99999, kMaxFlakeCount}};
    for (const auto [chosen, count] : cases) {
        freeSceneSurfaces();
        openScreen(64, 48);
        loadPack(FixturePack(), "count");
        scene.flakeCount = chosen;
        seedRandom(3);
        ASSERT_EQ(setUpFlakes(), 1) << chosen;
        ASSERT_EQ(scene.flakes.size(), static_cast<size_t>(count)) << chosen;
        EXPECT_EQ(scene.flakeCount, count);
        int expected[kLayerCount];
        spreadFlakes(count, expected);
        int counts[kLayerCount] = {};
        for (size_t i = 0; i < scene.flakes.size(); ++i) {
            const Flake &flake = scene.flakes[i];
            ++counts[flake.layer];
            EXPECT_EQ(flake.image != nullptr, flake.layer >= kCollisionLayerCount);
            if (i > 0) {
                ASSERT_LE(scene.flakes[i - 1].speed, flake.speed) << chosen << " flakes, slot " << i;
            }
        }
        for (int layer = 0; layer < kLayerCount; ++layer) {
            EXPECT_EQ(counts[layer], expected[layer]) << chosen << " flakes, layer " << layer;
            EXPECT_EQ(scene.flakesPerLayer[layer], expected[layer]) << chosen << " flakes, layer " << layer;
        }
    }
}

} // namespace
