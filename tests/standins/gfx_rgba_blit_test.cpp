// The program's SDL_gfxBlitRGBA against SDL_gfx's on 32-bit ARGB surfaces:
// source and destination rectangles inside, across and beyond both edges,
// under two clip rectangles; the pixels, the result and the rectangles after.
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxBlitFunc.h>

#include <memory>

namespace {

using gfxtest::Depth;
using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

const Depth kArgb{"ARGB", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// A picture whose alpha covers the whole range, with runs of fully clear
// and fully opaque pixels as a star's picture has.
SDL_Surface *makePicture(int w, int h, std::mt19937 &random) {
    SDL_Surface *picture = gfxtest::makeCanvas(kArgb, w, h, random);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int y = 0; y < h; ++y) {
        Uint32 *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < w; ++x) {
            const int k = kind(random);
            if (k == 0)
                row[x] &= 0x00FFFFFF;
            else if (k == 1)
                row[x] |= 0xFF000000;
        }
    }
    return picture;
}

SDL_Rect *orNull(bool use, SDL_Rect &rect) {
    return use ? &rect : nullptr;
}

TEST(GfxRgbaBlitTest, ClippedBlitsMatchTheLibrary) {
    std::mt19937 random(1999);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Surface picture(makePicture(23, 17, random));
    ASSERT_TRUE(picture);
    const SDL_Rect clips[] = {{0, 0, 41, 31}, {6, 4, 25, 19}};
    for (SDL_Rect clip : clips) {
        for (int k = 0; k < 400; ++k) {
            Surface library(gfxtest::makeCanvas(kArgb, 41, 31, random));
            ASSERT_TRUE(library);
            SDL_SetClipRect(library.get(), &clip);
            Surface ours(gfxtest::copyOf(library.get()));
            // Null rectangles now and then; otherwise anywhere from well off
            // one side to well off the other.
            const bool withSrc = pick(0, 4) != 0, withDst = pick(0, 4) != 0;
            SDL_Rect src{static_cast<Sint16>(pick(-10, 25)), static_cast<Sint16>(pick(-10, 20)),
                         static_cast<Uint16>(pick(0, 30)), static_cast<Uint16>(pick(0, 25))};
            SDL_Rect dst{static_cast<Sint16>(pick(-30, 45)), static_cast<Sint16>(pick(-25, 35)),
                         static_cast<Uint16>(pick(0, 50)), static_cast<Uint16>(pick(0, 50))};
            SDL_Rect srcMine = src, dstMine = dst;
            const int expected =
                ::SDL_gfxBlitRGBA(picture.get(), orNull(withSrc, src), library.get(), orNull(withDst, dst));
            const int result = standin::SDL_gfxBlitRGBA(picture.get(), orNull(withSrc, srcMine), ours.get(),
                                                        orNull(withDst, dstMine));
            const std::string where = "src " + std::to_string(src.x) + "," + std::to_string(src.y) + " " +
                                      std::to_string(src.w) + "x" + std::to_string(src.h) + " at " +
                                      std::to_string(dst.x) + "," + std::to_string(dst.y);
            ASSERT_EQ(result, expected) << where;
            ASSERT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get())) << where;
            EXPECT_EQ(std::make_tuple(srcMine.x, srcMine.y, srcMine.w, srcMine.h),
                      std::make_tuple(src.x, src.y, src.w, src.h));
            EXPECT_EQ(std::make_tuple(dstMine.x, dstMine.y, dstMine.w, dstMine.h),
                      std::make_tuple(dst.x, dst.y, dst.w, dst.h));
        }
    }
}

// Every source alpha over every old value of a channel and of the alpha.
TEST(GfxRgbaBlitTest, EveryAlphaOverEveryChannelValueMatchesTheLibrary) {
    Surface source(SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, kArgb.r, kArgb.g, kArgb.b, kArgb.a));
    Surface library(SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, kArgb.r, kArgb.g, kArgb.b, kArgb.a));
    ASSERT_TRUE(source && library);
    for (int a = 0; a < 256; ++a) {
        // Row s, column d: a source channel value s over an old value d; the
        // other channels and the old alpha take other paths through the range.
        for (int s = 0; s < 256; ++s) {
            Uint32 *in = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(source->pixels) + s * source->pitch);
            Uint32 *out =
                reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(library->pixels) + s * library->pitch);
            for (int d = 0; d < 256; ++d) {
                in[d] = static_cast<Uint32>(a) << 24 | s << 16 | (255 - s) << 8 | ((s * 3) & 255);
                out[d] = static_cast<Uint32>((d * 7) & 255) << 24 | d << 16 | d << 8 | (255 - d);
            }
        }
        Surface ours(gfxtest::copyOf(library.get()));
        ASSERT_EQ(standin::SDL_gfxBlitRGBA(source.get(), nullptr, ours.get(), nullptr),
                  ::SDL_gfxBlitRGBA(source.get(), nullptr, library.get(), nullptr));
        ASSERT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get())) << "alpha " << a;
    }
}

} // namespace
