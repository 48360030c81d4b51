#include "toolkit/alpha_blit.h"

#include "toolkit/surface.h"

#include <cstdint>
#include <cstring>

namespace {

// The rectangle a blit touches after clipping: where it reads in src, where
// it writes in dst, and its size in px.
struct Span {
    int srcX, srcY;
    int dstX, dstY;
    int w, h;
};

// SDL_UpperBlit's clip for a null source rectangle, step for step. The
// position goes through Sint16 first, as it does in blitAt's SDL_Rect.
Span clipToDestination(const SDL_Surface *src, int x, int y, const SDL_Surface *dst) {
    const SDL_Rect &clip = dst->clip_rect;
    Span span{0, 0, static_cast<Sint16>(x), static_cast<Sint16>(y), src->w, src->h};
    int dx = clip.x - span.dstX;
    if (dx > 0) {
        span.w -= dx;
        span.dstX += dx;
        span.srcX += dx;
    }
    dx = span.dstX + span.w - clip.x - clip.w;
    if (dx > 0)
        span.w -= dx;
    int dy = clip.y - span.dstY;
    if (dy > 0) {
        span.h -= dy;
        span.dstY += dy;
        span.srcY += dy;
    }
    dy = span.dstY + span.h - clip.y - clip.h;
    if (dy > 0)
        span.h -= dy;
    return span;
}

// SDL's blend of one source pixel s over d (see the header). Alpha 0 needs no
// case of its own: the products vanish and d comes back whole.
inline uint32_t blendOne(uint32_t s, uint32_t d) {
    const uint32_t alpha = s >> 24;
    if (alpha == 255)
        return (s & 0x00FFFFFF) | (d & 0xFF000000);
    const uint32_t d1 = d & 0xFF00FF, d2 = d & 0xFF00;
    const uint32_t outer = (d1 + (((s & 0xFF00FF) - d1) * alpha >> 8)) & 0xFF00FF;
    const uint32_t middle = (d2 + (((s & 0xFF00) - d2) * alpha >> 8)) & 0xFF00;
    return outer | middle | (d & 0xFF000000);
}

// Four pixels at once with the same unsigned 32-bit arithmetic: the vector
// multiply wraps per lane exactly as SDL's scalar one does.
using Four = uint32_t __attribute__((vector_size(16)));

inline Four blendFour(Four s, Four d) {
    const Four alpha = s >> 24;
    const Four d1 = d & 0xFF00FF, d2 = d & 0xFF00;
    const Four outer = (d1 + (((s & 0xFF00FF) - d1) * alpha >> 8)) & 0xFF00FF;
    const Four middle = (d2 + (((s & 0xFF00) - d2) * alpha >> 8)) & 0xFF00;
    const Four top = d & 0xFF000000;
    return alpha == 255 ? (s & 0x00FFFFFF) | top : outer | middle | top;
}

void blendRow(const uint32_t *s, uint32_t *d, int w) {
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        Four sv, dv;
        std::memcpy(&sv, s + i, sizeof sv);
        std::memcpy(&dv, d + i, sizeof dv);
        dv = blendFour(sv, dv);
        std::memcpy(d + i, &dv, sizeof dv);
    }
    for (; i < w; ++i)
        d[i] = blendOne(s[i], d[i]);
}

} // namespace

bool blitsAlphaDirectly(const SDL_Surface *src, const SDL_Surface *dst) {
    const SDL_PixelFormat *s = src->format, *d = dst->format;
    // Colour key and surface alpha make no difference to SDL's per-pixel
    // blit, but nothing here tests that, so they keep going through SDL.
    const bool sourceFits = s->BytesPerPixel == 4 && s->Amask == 0xFF000000 && s->alpha == SDL_ALPHA_OPAQUE &&
                            (src->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK)) == SDL_SRCALPHA;
    const bool destinationFits = blendsDirectly(d) && (dst->flags & SDL_RLEACCELOK) == 0;
    const bool sameColours = s->Rmask == d->Rmask && s->Gmask == d->Gmask && s->Bmask == d->Bmask;
    return sourceFits && destinationFits && sameColours && !needsLock(src) && !needsLock(dst) &&
           src->locked == 0 && dst->locked == 0;
}

void blitAlphaDirect(SDL_Surface *src, int x, int y, SDL_Surface *dst) {
    const Span span = clipToDestination(src, x, y, dst);
    if (span.w <= 0 || span.h <= 0)
        return;
    for (int row = 0; row < span.h; ++row) {
        const uint32_t *s = reinterpret_cast<const uint32_t *>(pixelAddress(src, span.srcX, span.srcY + row));
        uint32_t *d = reinterpret_cast<uint32_t *>(pixelAddress(dst, span.dstX, span.dstY + row));
        blendRow(s, d, span.w);
    }
}
