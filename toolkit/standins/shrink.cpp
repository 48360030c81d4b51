// SDL_gfx's integer shrink of a 32-bit surface: a box filter over whole
// factorx x factory boxes, byte by byte.
#include "toolkit/standins/gfx.h"

namespace standin {

namespace {

// Two spare rows below the picture, as SDL_gfx allocates them; the surface's
// height covers only the picture, its clip rectangle the spare rows too.
constexpr int kSpareRows = 2;

// Each of the 4 bytes of a destination pixel: the sum of that byte over the
// box, divided by the box's area.
void averageBoxes(SDL_Surface *src, SDL_Surface *dst, int factorx, int factory) {
    const int area = factorx * factory;
    for (int y = 0; y < dst->h; ++y) {
        Uint8 *out = static_cast<Uint8 *>(dst->pixels) + y * dst->pitch;
        for (int x = 0; x < dst->w; ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int by = 0; by < factory; ++by) {
                const Uint8 *in = static_cast<const Uint8 *>(src->pixels) + (y * factory + by) * src->pitch +
                                  x * factorx * 4;
                for (int bx = 0; bx < factorx * 4; ++bx)
                    sums[bx & 3] += in[bx];
            }
            for (int k = 0; k < 4; ++k)
                out[x * 4 + k] = static_cast<Uint8>(sums[k] / area);
        }
    }
}

} // namespace

SDL_Surface *shrinkSurface(SDL_Surface *src, int factorx, int factory) {
    if (src == nullptr || src->format->BitsPerPixel != 32 || factorx < 1 || factory < 1)
        return nullptr;
    const int w = src->w / factorx, h = src->h / factory;
    const SDL_PixelFormat *f = src->format;
    SDL_Surface *dst =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h + kSpareRows, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (dst == nullptr)
        return nullptr;
    dst->h = h;
    if (SDL_MUSTLOCK(src) && SDL_LockSurface(src) != 0) {
        SDL_FreeSurface(dst);
        return nullptr;
    }
    averageBoxes(src, dst, factorx, factory);
    if (SDL_MUSTLOCK(src))
        SDL_UnlockSurface(src);
    SDL_SetAlpha(dst, SDL_SRCALPHA, 255);
    return dst;
}

} // namespace standin
