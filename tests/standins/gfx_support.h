// Shared pieces of the tests that hold the program's SDL_gfx stand-ins to
// the real library: the screen formats both must handle, seeded random
// canvases, and a byte-for-byte comparison of two surfaces.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace gfxtest {

// A pixel layout the program draws at.
struct Depth {
    const char *name;
    int bits;
    Uint32 r, g, b, a;
};

// 8-bit with a palette, 16-bit 565 and 555, 24-bit in both byte orders,
// 32-bit without and with alpha: the screens' depths, and the 32-bit ARGB
// and ABGR pictures.
const std::vector<Depth> &screenDepths();

// Test output names a depth by its name.
inline void PrintTo(const Depth &depth, std::ostream *out) {
    *out << depth.name;
}

// The depth's name as a test name (letters and digits).
std::string depthName(const ::testing::TestParamInfo<Depth> &info);

// A w x h software surface of the depth, every byte drawn from `random`; an
// 8-bit one gets a palette of 256 random colours.
SDL_Surface *makeCanvas(const Depth &depth, int w, int h, std::mt19937 &random);

// A second surface of the same format, palette, flags and pixels.
SDL_Surface *copyOf(SDL_Surface *surface);

// Size, format (masks, palette, colour key, alpha), flags, clip rectangle and
// the bytes of every row's pixels agree.
::testing::AssertionResult sameSurfaces(SDL_Surface *expected, SDL_Surface *actual);

// Owns a surface for the length of a test.
struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};

} // namespace gfxtest
