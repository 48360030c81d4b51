// The program's shrinkSurface against SDL_gfx's: 32-bit pictures of odd sizes
// (with and without alpha, in two channel orders) by every factor from 1 to
// 24, the same on both axes and not.
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_rotozoom.h>

#include <memory>

namespace {

using gfxtest::Depth;
using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

// The flake pictures' format (ARGB), the one SDL_image gives a PNG with
// alpha (ABGR), and a screen's without alpha.
const Depth kPictureFormats[] = {
    {"ARGB", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"ABGR", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {"XRGB", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
};

struct Size {
    int w, h;
};
// Odd sizes, some smaller than the larger factors.
const Size kSizes[] = {{97, 61}, {25, 25}, {47, 3}, {1, 1}};

TEST(GfxShrinkTest, EveryFactorOnOddSizesMatchesTheLibrary) {
    std::mt19937 random(2424);
    for (const Depth &format : kPictureFormats) {
        for (Size size : kSizes) {
            Surface picture(gfxtest::makeCanvas(format, size.w, size.h, random));
            ASSERT_TRUE(picture);
            for (int factor = 1; factor <= 24; ++factor) {
                // Equal factors as the flakes use, then uneven ones.
                const int otherFactor = 1 + (factor * 7) % 24;
                for (int fy : {factor, otherFactor}) {
                    Surface library(::shrinkSurface(picture.get(), factor, fy));
                    Surface ours(standin::shrinkSurface(picture.get(), factor, fy));
                    ASSERT_TRUE(library);
                    EXPECT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get()))
                        << format.name << " " << size.w << "x" << size.h << " by " << factor << "," << fy;
                }
            }
        }
    }
}

} // namespace
