// The dot pass: each far flake's dot blended into the screen exactly as the
// blending library blends it, over any colour, on either channel order, and
// marked with the pixel it covered.
#include "scene/dots.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <SDL/SDL_gfxPrimitives.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The sixteen shades of the far layers, and colours that reach both ends of
// each channel and the middle, with the channels apart.
int shadeOf(int layer) {
    return layer * 13 + 60;
}
const uint8_t kColours[][3] = {
    {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 128, 254}, {200, 17, 99}, {60, 60, 60},
};
constexpr int kColourCount = sizeof kColours / sizeof kColours[0];

class DotsTest : public SceneTest {
  protected:
    // A 32-bit screen of the given channel order, with no alpha: the form
    // the pass writes straight into.
    void openScreenOfOrder(uint32_t rMask, uint32_t gMask, uint32_t bMask) {
        openScreen(64, 32);
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, kColourCount, 32, rMask, gMask, bMask, 0);
        ASSERT_NE(screen, nullptr);
        scene.screen = screen;
    }
    void TearDown() override {
        SDL_FreeSurface(screen);
        scene.screen = nullptr;
        SceneTest::TearDown();
    }
    SDL_Surface *screen = nullptr;
};

struct ChannelOrder {
    const char *name;
    uint32_t r, g, b;
};

TEST_F(DotsTest, EveryShadeBlendsLikeTheLibraryOverEveryColourOnEitherOrder) {
    const ChannelOrder orders[] = {{"RGB", 0x00FF0000, 0x0000FF00, 0x000000FF},
                                   {"BGR", 0x000000FF, 0x0000FF00, 0x00FF0000}};
    for (const ChannelOrder &order : orders) {
        openScreenOfOrder(order.r, order.g, order.b);
        SDL_Surface *expected = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
        // Row c holds colour c; column k gets the dot of layer k.
        for (int c = 0; c < kColourCount; ++c)
            for (int k = 0; k < 16; ++k) {
                setPixelRgb(screen, k, c, kColours[c][0], kColours[c][1], kColours[c][2]);
                setPixelRgb(expected, k, c, kColours[c][0], kColours[c][1], kColours[c][2]);
            }
        std::vector<uint32_t> before(static_cast<size_t>(16 * kColourCount));
        QueuedDot *dot = queueDots(16 * kColourCount);
        for (int c = 0; c < kColourCount; ++c)
            for (int k = 0; k < 16; ++k, ++dot) {
                *dot = QueuedDot{screenOffset(k, c), static_cast<uint32_t>(shadeOf(k))};
                before[c * 16 + k] = getPixel(screen, k, c);
                const uint8_t shade = static_cast<uint8_t>(shadeOf(k));
                if (shade == 255)
                    setPixelRgb(expected, k, c, 255, 255, 255);
                else
                    pixelRGBA(expected, static_cast<Sint16>(k), static_cast<Sint16>(c), shade, shade, shade, shade);
            }
        drawQueuedDots();
        EXPECT_TRUE(scene.queuedDots.empty());
        ASSERT_EQ(scene.markedPoints.size(), before.size());
        for (int c = 0; c < kColourCount; ++c)
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(getPixel(screen, k, c), getPixel(expected, k, c))
                    << order.name << " layer " << k << " colour " << c;
                const MarkedPoint &mark = scene.markedPoints[c * 16 + k];
                EXPECT_EQ(mark.at, screenOffset(k, c));
                EXPECT_EQ(mark.under, before[c * 16 + k]);
            }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(screen);
        screen = nullptr;
        scene.markedPoints.clear();
        SDL_Quit();
    }
}

} // namespace
