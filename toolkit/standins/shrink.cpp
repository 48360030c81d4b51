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
        const Uint8 *boxTop = static_cast<const Uint8 *>(src->pixels) + y * factory * src->pitch;
        Uint8 *out = static_cast<Uint8 *>(dst->pixels) + y * dst->pitch;
        for (int x = 0; x < dst->w; ++x, boxTop += factorx * 4, out += 4) {
            int sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
            for (int by = 0; by < factory; ++by) {
                const Uint8 *in = boxTop + by * src->pitch;
                for (int bx = 0; bx < factorx; ++bx, in += 4) {
                    sum0 += in[0];
                    sum1 += in[1];
                    sum2 += in[2];
                    sum3 += in[3];
                }
            }
            out[0] = static_cast<Uint8>(sum0 / area);
            out[1] = static_cast<Uint8>(sum1 / area);
            out[2] = static_cast<Uint8>(sum2 / area);
            out[3] = static_cast<Uint8>(sum3 / area);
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
