/*
 * Starts SDL on its dummy video driver for the whole test program, and supplies matching surfaces
 * to draw on with a strict way to compare them. A test typically fills a canvas from its seeded
 * generator, copies it, lets each implementation draw on one of the two, and compares the results.
 * The comparison settles size and format before it looks at a pixel, so its loops can rely on
 * equal layouts. The generator belongs to the caller and moves on with each canvas, so the order
 * of calls decides the contents.
 */
#include "tests/standins/gfx_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gfxtest {

namespace {

// The tests draw on in-memory surfaces, with SDL's video on the dummy driver.
class DummyVideo : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};
// The pointer exists for its initialiser, which registers the environment before the tests run.
// GoogleTest takes ownership of the object, so nothing here may delete it.
const ::testing::Environment *const kDummyVideo = ::testing::AddGlobalTestEnvironment(new DummyVideo);

std::string formatOf(const SDL_Surface *s) {
    const SDL_PixelFormat *f = s->format;
    char text[256];
    // The colour count is -1 without a palette, so two equal texts also mean that both surfaces
    // have a palette or neither has.
    std::snprintf(text, sizeof text,
                  "%dx%d pitch %d bpp %d masks %08x %08x %08x %08x flags %08x key %08x "
                  "alpha %d clip %d,%d %dx%d colours %d",
                  s->w, s->h, s->pitch, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask, s->flags,
                  f->colorkey, f->alpha, s->clip_rect.x, s->clip_rect.y, s->clip_rect.w, s->clip_rect.h,
                  f->palette != nullptr ? f->palette->ncolors : -1);
    return text;
}

} // namespace

const std::vector<Depth> &screenDepths() {
    static const std::vector<Depth> depths = {
        {"8-bit palette", 8, 0, 0, 0, 0},
        {"16-bit 565", 16, 0xF800, 0x07E0, 0x001F, 0},
        {"16-bit 555", 16, 0x7C00, 0x03E0, 0x001F, 0},
        {"24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"24-bit BGR", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0},
        {"32-bit", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {"32-bit ARGB", 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
        {"32-bit ABGR", 32, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000},
    };
    return depths;
}

std::string depthName(const ::testing::TestParamInfo<Depth> &info) {
    std::string name;
    // GoogleTest needs distinct parameter names, so two depths must still differ once spaces and
    // hyphens are gone: "16-bit 565" becomes 16bit565.
    for (const char *c = info.param.name; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

SDL_Surface *makeCanvas(const Depth &depth, int w, int h, std::mt19937 &random) {
    SDL_Surface *s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth.bits, depth.r, depth.g, depth.b, depth.a);
    if (s == nullptr)
        return nullptr;
    std::uniform_int_distribution<int> byte(0, 255);
    if (depth.bits == 8) {
        SDL_Color colours[256];
        for (SDL_Color &c : colours)
            c = {static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                 static_cast<Uint8>(byte(random)), 0};
        SDL_SetColors(s, colours, 0, 256);
    }
    for (int y = 0; y < h; ++y) {
        Uint8 *row = static_cast<Uint8 *>(s->pixels) + y * s->pitch;
        // The row's padding stays untouched: 53 pixels at 24 bits fill 159 bytes of a 160-byte
        // pitch. The spare byte of a 32-bit pixel without alpha is random too.
        for (int x = 0; x < w * s->format->BytesPerPixel; ++x)
            row[x] = static_cast<Uint8>(byte(random));
    }
    return s;
}

SDL_Surface *copyOf(SDL_Surface *surface) {
    const SDL_PixelFormat *f = surface->format;
    SDL_Surface *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, f->BitsPerPixel, f->Rmask,
                                             f->Gmask, f->Bmask, f->Amask);
    if (copy == nullptr)
        return nullptr;
    if (f->palette != nullptr)
        SDL_SetColors(copy, f->palette->colors, 0, f->palette->ncolors);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(static_cast<Uint8 *>(copy->pixels) + y * copy->pitch,
                    static_cast<Uint8 *>(surface->pixels) + y * surface->pitch,
                    static_cast<size_t>(surface->w) * f->BytesPerPixel);
    // The clip rectangle is part of the compared format text, and it also makes drawing on the
    // copy stop at the same edges.
    SDL_SetClipRect(copy, &surface->clip_rect);
    return copy;
}

::testing::AssertionResult sameSurfaces(SDL_Surface *expected, SDL_Surface *actual) {
    if (expected == nullptr || actual == nullptr)
        return expected == actual ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "one surface is null";
    if (formatOf(expected) != formatOf(actual))
        return ::testing::AssertionFailure()
               << "formats differ:\n  " << formatOf(expected) << "\n  " << formatOf(actual);
    const SDL_Palette *pe = expected->format->palette, *pa = actual->format->palette;
    // Only pe is tested for null, because the equal format texts above already promise pa a
    // palette with as many colours.
    if (pe != nullptr && std::memcmp(pe->colors, pa->colors, pe->ncolors * sizeof(SDL_Color)) != 0)
        return ::testing::AssertionFailure() << "palettes differ";
    const int bytes = expected->format->BytesPerPixel;
    for (int y = 0; y < expected->h; ++y) {
        const Uint8 *e = static_cast<const Uint8 *>(expected->pixels) + y * expected->pitch;
        const Uint8 *a = static_cast<const Uint8 *>(actual->pixels) + y * actual->pitch;
        // x counts bytes, not pixels: at 24 bits, x = 7 is reported as pixel 2, byte 1.
        for (int x = 0; x < expected->w * bytes; ++x)
            if (e[x] != a[x])
                return ::testing::AssertionFailure()
                       << "pixel " << x / bytes << "," << y << " byte " << x % bytes << ": " << int(e[x])
                       << " expected, " << int(a[x]);
    }
    return ::testing::AssertionSuccess();
}

} // namespace gfxtest
