// The program's 8x8 text against SDL_gfx's at each screen depth: all 256
// glyphs, and lines of text running over the edges of the surface and of a
// clip rectangle.
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <memory>
#include <string>

namespace {

using gfxtest::Depth;
using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

struct Ink {
    Uint8 r, g, b, a;
};
// Opaque as on the loading screen, and translucent.
const Ink kInks[] = {{255, 255, 255, 255}, {240, 200, 40, 255}, {30, 160, 220, 128}, {200, 10, 90, 7}};

class GfxTextTest : public ::testing::TestWithParam<Depth> {};

// Glyph c at cell (c % 16, c / 16) of a 16 x 16 grid of cells, one character
// at a time; glyph 0 cannot be part of a string.
TEST_P(GfxTextTest, AllGlyphsMatchTheLibrary) {
    std::mt19937 random(437);
    for (const Ink &ink : kInks) {
        Surface library(gfxtest::makeCanvas(GetParam(), 16 * 8 + 3, 16 * 8 + 5, random));
        ASSERT_TRUE(library);
        Surface ours(gfxtest::copyOf(library.get()));
        for (int c = 0; c < 256; ++c) {
            const Sint16 x = static_cast<Sint16>(1 + c % 16 * 8), y = static_cast<Sint16>(2 + c / 16 * 8);
            const char code = static_cast<char>(c);
            const int expected = ::characterRGBA(library.get(), x, y, code, ink.r, ink.g, ink.b, ink.a);
            ASSERT_EQ(standin::characterRGBA(ours.get(), x, y, code, ink.r, ink.g, ink.b, ink.a), expected);
        }
        EXPECT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get())) << "alpha " << int(ink.a);
    }
}

// Every glyph but 0 in strings placed at random, many half outside.
TEST_P(GfxTextTest, TextOverTheEdgesMatchesTheLibrary) {
    std::mt19937 random(8008);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    const SDL_Rect clips[] = {{0, 0, 53, 29}, {5, 3, 37, 19}};
    for (const Ink &ink : kInks) {
        for (SDL_Rect clip : clips) {
            Surface library(gfxtest::makeCanvas(GetParam(), 53, 29, random));
            ASSERT_TRUE(library);
            SDL_SetClipRect(library.get(), &clip);
            Surface ours(gfxtest::copyOf(library.get()));
            for (int k = 0; k < 60; ++k) {
                const int from = pick(0, 250);
                const std::string text = all.substr(from, pick(1, 12));
                const Sint16 x = static_cast<Sint16>(pick(-100, 60)), y = static_cast<Sint16>(pick(-12, 34));
                const int expected =
                    ::stringRGBA(library.get(), x, y, text.c_str(), ink.r, ink.g, ink.b, ink.a);
                ASSERT_EQ(standin::stringRGBA(ours.get(), x, y, text.c_str(), ink.r, ink.g, ink.b, ink.a),
                          expected);
                ASSERT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get()))
                    << "glyphs from " << from << " at " << x << "," << y << " alpha " << int(ink.a);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, GfxTextTest, ::testing::ValuesIn(gfxtest::screenDepths()),
                         gfxtest::depthName);

} // namespace
