// The desktop's collision layers, made from its windows: which depth each
// window stands at, what is solid where, and the floor.
#include "shell/desktop_layers.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint8_t at(SDL_Surface *layer, int x, int y) {
    return static_cast<uint8_t *>(layer->pixels)[static_cast<size_t>(y) * layer->pitch + x];
}

// The layers where (x, y) is solid, as a bit set.
unsigned solidAt(const DesktopLayers &layers, int x, int y) {
    unsigned set = 0;
    for (int k = 0; k < kCollisionLayerCount; ++k)
        set |= (at(layers[static_cast<size_t>(k)], x, y) != 0 ? 1u : 0u) << k;
    return set;
}

class DesktopLayersTest : public DummyVideoTest {};

} // namespace

TEST(DesktopLayers, HigherWindowsStandNearerAndTheTopOneNearest) {
    const struct {
        int count;
        std::vector<int> layers; // of windows 0 (bottom) .. count - 1 (top)
    } cases[] = {
        {1, {15}},
        {2, {7, 15}},
        {3, {4, 9, 15}},
        {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto &c : cases)
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(windowLayer(i, c.count), c.layers[static_cast<size_t>(i)]) << i << " of " << c.count;
    // Many windows share depths, never out of order, all within 0..15.
    for (int count : {17, 40, 300})
        for (int i = 0; i < count; ++i) {
            EXPECT_GE(windowLayer(i, count), 0);
            EXPECT_LE(windowLayer(i, count), 15);
            if (i > 0) {
                EXPECT_GE(windowLayer(i, count), windowLayer(i - 1, count)) << i << " of " << count;
            }
        }
}

TEST(DesktopLayers, SnowIsNeverFreeOrGlassAndNearerIsBrighter) {
    for (int k = 0; k < kCollisionLayerCount; ++k) {
        SDL_Color snow = desktopSnow(k);
        EXPECT_GE(snow.r, 48);
        EXPECT_FALSE(snow.r == 255 && snow.g == 0 && snow.b == 255);
        if (k > 0) {
            EXPECT_GT(snow.b, desktopSnow(k - 1).b) << k;
        }
    }
}

// A 40 x 30 desktop: a window A at (5, 10) 20 x 12 under a window B at
// (15, 4) 20 x 10 that hides A's right part, top edge included; a third one
// C reaching past the screen's right and bottom edges.
TEST_F(DesktopLayersTest, EachWindowIsSolidWhereItIsSeenAndTheBottomRowEverywhere) {
    openScreen(40, 30);
    std::vector<DesktopWindow> windows = {{5, 10, 20, 12}, {15, 4, 20, 10}, {30, 25, 50, 50}};
    DesktopLayers layers = makeDesktopLayers(windows, 40, 30, 40, 30);
    ASSERT_NE(layers[0], nullptr);
    const unsigned a = 1u << 4, b = 1u << 9, c = 1u << 15, floor = 0xFFFF;
    const struct {
        int x, y;
        unsigned solid;
    } points[] = {
        {5, 10, a},                      // A's top-left corner
        {14, 10, a},                     // the last column of A's top edge that is seen
        {15, 10, b},                     // A's top edge behind B: B's alone
        {24, 13, b},                     // inside both: the upper one
        {24, 14, a},                     // below B, A shows again
        {4, 10, 0},                      // just left of A
        {5, 9, 0},                       // just above A
        {15, 3, 0},                      // just above B
        {34, 4, b},                      // B's top-right corner
        {35, 4, 0},                      // past it
        {39, 25, c},                     // C, clipped at the screen's edge
        {0, 29, floor}, {39, 29, floor}, // the bottom row is the floor at every depth, C's included
        {20, 28, 0},
    };
    for (const auto &p : points)
        EXPECT_EQ(solidAt(layers, p.x, p.y), p.solid) << p.x << "," << p.y;
    freeDesktopLayers(layers);
    for (SDL_Surface *layer : layers)
        EXPECT_EQ(layer, nullptr);
}

TEST_F(DesktopLayersTest, WindowsAreScaledFromTheDesktopsSizeToTheScreens) {
    openScreen(40, 30);
    // An 80 x 60 desktop shown at half its size: (20, 20) 40 x 20 becomes
    // (10, 10) 20 x 10.
    DesktopLayers layers = makeDesktopLayers({{20, 20, 40, 20}}, 80, 60, 40, 30);
    ASSERT_NE(layers[0], nullptr);
    EXPECT_EQ(solidAt(layers, 10, 10), 1u << 15);
    EXPECT_EQ(solidAt(layers, 29, 19), 1u << 15);
    EXPECT_EQ(solidAt(layers, 9, 10), 0u);
    EXPECT_EQ(solidAt(layers, 10, 9), 0u);
    EXPECT_EQ(solidAt(layers, 30, 10), 0u);
    EXPECT_EQ(solidAt(layers, 10, 20), 0u);
    freeDesktopLayers(layers);
}

TEST_F(DesktopLayersTest, NoWindowsLeaveTheFloorAlone) {
    openScreen(16, 12);
    DesktopLayers layers = makeDesktopLayers({}, 16, 12, 16, 12);
    ASSERT_NE(layers[0], nullptr);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(solidAt(layers, x, y), y == 11 ? 0xFFFFu : 0u) << x << "," << y;
    freeDesktopLayers(layers);
}
