// What the program's SDL_gfx calls do with input they cannot use: the same as
// the library where the library copes, and a plain refusal where the library
// would crash (a shrink factor of 0 divides by zero there).
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxBlitFunc.h>
#include <SDL/SDL_rotozoom.h>

#include <memory>

namespace {

using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

SDL_Surface *argb(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

TEST(GfxRefusalsTest, BlitsWithANullOrLockedSurfaceFailLikeTheLibrary) {
    Surface a(argb(8, 8)), b(argb(8, 8));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(standin::SDL_gfxBlitRGBA(nullptr, nullptr, b.get(), nullptr),
              ::SDL_gfxBlitRGBA(nullptr, nullptr, b.get(), nullptr));
    EXPECT_EQ(standin::SDL_gfxBlitRGBA(a.get(), nullptr, nullptr, nullptr),
              ::SDL_gfxBlitRGBA(a.get(), nullptr, nullptr, nullptr));
    ASSERT_EQ(SDL_LockSurface(b.get()), 0);
    EXPECT_EQ(standin::SDL_gfxBlitRGBA(a.get(), nullptr, b.get(), nullptr), -1);
    EXPECT_EQ(::SDL_gfxBlitRGBA(a.get(), nullptr, b.get(), nullptr), -1);
    SDL_UnlockSurface(b.get());
}

// The program blits only 32-bit pictures; any other depth is refused whole.
TEST(GfxRefusalsTest, BlitsOfOtherDepthsAreRefused) {
    Surface picture(argb(8, 8));
    ASSERT_TRUE(picture);
    for (int depth : {8, 16, 24}) {
        Surface other(SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, depth, 0, 0, 0, 0));
        ASSERT_TRUE(other);
        EXPECT_EQ(standin::SDL_gfxBlitRGBA(picture.get(), nullptr, other.get(), nullptr), -1) << depth;
        EXPECT_EQ(standin::SDL_gfxBlitRGBA(other.get(), nullptr, picture.get(), nullptr), -1) << depth;
    }
}

TEST(GfxRefusalsTest, ShrinksOfNothingOrByZeroGiveNull) {
    Surface picture(argb(9, 9));
    ASSERT_TRUE(picture);
    EXPECT_EQ(::shrinkSurface(nullptr, 2, 2), nullptr);
    EXPECT_EQ(standin::shrinkSurface(nullptr, 2, 2), nullptr);
    const int factors[][2] = {{0, 2}, {2, 0}, {-3, 2}, {2, -1}};
    for (const auto &f : factors)
        EXPECT_EQ(standin::shrinkSurface(picture.get(), f[0], f[1]), nullptr) << f[0] << "," << f[1];
}

// Only 32-bit pictures are shrunk: the program's flakes are always 32-bit.
TEST(GfxRefusalsTest, ShrinksOfOtherDepthsGiveNull) {
    for (int depth : {8, 16, 24}) {
        Surface picture(SDL_CreateRGBSurface(SDL_SWSURFACE, 9, 9, depth, 0, 0, 0, 0));
        ASSERT_TRUE(picture);
        EXPECT_EQ(standin::shrinkSurface(picture.get(), 2, 2), nullptr) << depth;
    }
}

// An empty clip rectangle draws nothing, like any point outside it.
TEST(GfxRefusalsTest, AnEmptyClipRectangleDrawsNothing) {
    std::mt19937 random(0);
    for (const gfxtest::Depth &depth : gfxtest::screenDepths()) {
        Surface canvas(gfxtest::makeCanvas(depth, 12, 10, random));
        ASSERT_TRUE(canvas);
        SDL_Rect none{4, 4, 0, 0};
        SDL_SetClipRect(canvas.get(), &none);
        Surface before(gfxtest::copyOf(canvas.get()));
        EXPECT_EQ(standin::pixelRGBA(canvas.get(), 4, 4, 1, 2, 3, 200), 0);
        EXPECT_EQ(standin::aalineRGBA(canvas.get(), 0, 0, 11, 7, 1, 2, 3, 200), 0);
        EXPECT_EQ(standin::stringRGBA(canvas.get(), 0, 0, "ab", 1, 2, 3, 255), 0);
        EXPECT_TRUE(gfxtest::sameSurfaces(before.get(), canvas.get())) << depth.name;
    }
}

} // namespace
