// The program's pixelRGBA against SDL_gfx's: every alpha over sampled colours
// at each screen depth, and points on and beyond the clip rectangle.
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxBlitFunc.h>
#include <SDL/SDL_gfxPrimitives.h>

#include <memory>

namespace {

using gfxtest::Depth;
using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

class GfxPixelTest : public ::testing::TestWithParam<Depth> {};

// A row of 256 random old pixels gets the same colour at every alpha; each
// alpha starts again from the same row.
TEST_P(GfxPixelTest, EveryAlphaOverSampledColoursMatchesTheLibrary) {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> byte(0, 255);
    Surface start(gfxtest::makeCanvas(GetParam(), 256, 1, random));
    ASSERT_TRUE(start);
    // The extremes, then random colours.
    std::vector<SDL_Color> colours = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 255, 255, 0}};
    while (colours.size() < 12)
        colours.push_back({static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                           static_cast<Uint8>(byte(random)), 0});
    for (const SDL_Color &c : colours) {
        for (int a = 0; a < 256; ++a) {
            Surface library(gfxtest::copyOf(start.get())), ours(gfxtest::copyOf(start.get()));
            for (Sint16 x = 0; x < 256; ++x) {
                const int expected = ::pixelRGBA(library.get(), x, 0, c.r, c.g, c.b, static_cast<Uint8>(a));
                ASSERT_EQ(standin::pixelRGBA(ours.get(), x, 0, c.r, c.g, c.b, static_cast<Uint8>(a)),
                          expected);
            }
            ASSERT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get()))
                << "colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << " alpha " << a;
        }
    }
}

// Points around a clip rectangle smaller than the surface, and beyond the
// surface itself, at an opaque and a translucent alpha.
TEST_P(GfxPixelTest, PointsOutsideTheClipRectangleAreLeftAlone) {
    std::mt19937 random(2701);
    Surface library(gfxtest::makeCanvas(GetParam(), 20, 14, random));
    ASSERT_TRUE(library);
    SDL_Rect clip{3, 2, 11, 9};
    SDL_SetClipRect(library.get(), &clip);
    Surface ours(gfxtest::copyOf(library.get()));
    for (Uint8 a : {Uint8(255), Uint8(100)}) {
        for (Sint16 y = -3; y < 18; ++y) {
            for (Sint16 x = -3; x < 24; ++x) {
                const int expected = ::pixelRGBA(library.get(), x, y, 200, 90, 30, a);
                ASSERT_EQ(standin::pixelRGBA(ours.get(), x, y, 200, 90, 30, a), expected);
            }
        }
    }
    EXPECT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get()));
}

// The alpha an alpha channel gains is the library's own table.
TEST(GfxAlphaAdjustTest, MatchesTheLibrarysTable) {
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(standin::alphaAdjust(static_cast<Uint8>(a)), GFX_ALPHA_ADJUST_ARRAY[a]) << a;
}

INSTANTIATE_TEST_SUITE_P(Depths, GfxPixelTest, ::testing::ValuesIn(gfxtest::screenDepths()),
                         gfxtest::depthName);

} // namespace
