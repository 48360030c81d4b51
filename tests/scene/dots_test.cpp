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
    // The last has channels off the byte boundaries.
    const ChannelOrder orders[] = {{"RGB", 0x00FF0000, 0x0000FF00, 0x000000FF},
                                   {"BGR", 0x000000FF, 0x0000FF00, 0x00FF0000},
                                   {"shifted", 0x3FC00000, 0x003FC000, 0x00003FC0}};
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

// Every value of every channel under every shade, on a screen whose unused
// byte holds something: the blend keeps the channels apart, rounds as the
// library does at both ends, and leaves the unused byte clear, as the
// library does.
TEST_F(DotsTest, EveryChannelValueUnderEveryShade) {
    openScreenOfOrder(0x00FF0000, 0x0000FF00, 0x000000FF);
    SDL_FreeSurface(screen);
    scene.screen = screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 16, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    ASSERT_NE(screen, nullptr);
    auto pixelAt = [](int v) {
        return 0x5A000000u | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(255 - v) << 8 |
               static_cast<uint32_t>(v ^ 0x5A);
    };
    QueuedDot *dot = queueDots(256 * 16);
    for (int k = 0; k < 16; ++k)
        for (int v = 0; v < 256; ++v, ++dot) {
            *reinterpret_cast<uint32_t *>(pixelAddress(screen, v, k)) = pixelAt(v);
            *dot = QueuedDot{screenOffset(v, k), static_cast<uint32_t>(shadeOf(k))};
        }
    drawQueuedDots();
    for (int k = 0; k < 16; ++k) {
        const int a = shadeOf(k);
        for (int v = 0; v < 256; ++v) {
            const uint32_t expected =
                a == 255 ? 0x00FFFFFFu
                         : static_cast<uint32_t>(blendChannel(v, a, a)) << 16 |
                               static_cast<uint32_t>(blendChannel(255 - v, a, a)) << 8 | blendChannel(v ^ 0x5A, a, a);
            ASSERT_EQ(getPixel(screen, v, k), expected) << "shade " << a << " value " << v;
            ASSERT_EQ(scene.markedPoints[static_cast<size_t>(k * 256 + v)].under, pixelAt(v));
        }
    }
}

} // namespace
