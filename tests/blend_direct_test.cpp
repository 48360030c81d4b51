// The direct blend must give exactly what SDL_gfx's pixelRGBA gives, for
// every old channel value, colour and opacity, or the snow's dots would
// change with the speed-up.
#include "tests/support/dummy_video.h"
#include "toolkit/surface.h"

#include <SDL/SDL_gfxPrimitives.h>

namespace {

struct Layout {
    uint32_t r, g, b;
};

class BlendDirectTest : public ::testing::TestWithParam<Layout> {};

TEST_P(BlendDirectTest, MatchesTheLibraryForEveryChannelValueAndOpacity) {
    const Layout layout = GetParam();
    SDL_Surface *library = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 32, layout.r, layout.g, layout.b, 0);
    SDL_Surface *direct = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, 32, layout.r, layout.g, layout.b, 0);
    ASSERT_TRUE(blendsDirectly(direct->format));
    int mismatches = 0;
    for (int a = 0; a < 255; ++a) {
        for (int colour = 0; colour < 256; ++colour) {
            for (int old = 0; old < 256; ++old) {
                // Each channel starts from a different old value, so all three are exercised.
                uint32_t start = SDL_MapRGB(direct->format, old, (old * 7 + 3) & 255, 255 - old);
                putPixel(library, old, 0, start);
                putPixel(direct, old, 0, start);
                pixelRGBA(library, old, 0, colour, (colour * 5) & 255, 255 - colour, a);
                blendPixelDirect(direct, old, 0, colour, (colour * 5) & 255, 255 - colour, a);
            }
            for (int x = 0; x < 256; ++x)
                mismatches += getPixel(library, x, 0) != getPixel(direct, x, 0);
        }
    }
    EXPECT_EQ(mismatches, 0);
    SDL_FreeSurface(library);
    SDL_FreeSurface(direct);
}

INSTANTIATE_TEST_SUITE_P(ChannelOrders, BlendDirectTest,
                         ::testing::Values(Layout{0xFF0000, 0x00FF00, 0x0000FF},
                                           Layout{0x0000FF, 0x00FF00, 0xFF0000},
                                           Layout{0xFF000000, 0x00FF0000, 0x0000FF00}));

TEST(BlendsDirectly, OnlyThirtyTwoBitFormatsWithEightBitColoursAndNoAlpha) {
    struct Case {
        int bpp;
        uint32_t r, g, b, a;
        bool direct;
    } cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0, true},
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}, // SDL_gfx blends alpha channels its own way
        {16, 0xF800, 0x07E0, 0x001F, 0, false},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, false},
    };
    for (const Case &c : cases) {
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, c.bpp, c.r, c.g, c.b, c.a);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(blendsDirectly(s->format), c.direct) << c.bpp << " bpp, alpha mask " << c.a;
        SDL_FreeSurface(s);
    }
}

} // namespace
