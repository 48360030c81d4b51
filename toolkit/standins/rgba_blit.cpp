// SDL_gfx's RGBA blit: like SDL's alpha blit, but it also raises the
// destination's alpha, so translucent pictures can be layered onto a
// surface that is itself blitted later.
#include "toolkit/standins/gfx.h"

namespace standin {

namespace {

struct Channels {
    Uint32 r, g, b, a;
};

Uint32 field(Uint32 pixel, Uint32 mask, int shift, int loss) {
    return ((pixel & mask) >> shift) << loss;
}

Channels unpack(const SDL_PixelFormat *f, Uint32 pixel) {
    return {field(pixel, f->Rmask, f->Rshift, f->Rloss), field(pixel, f->Gmask, f->Gshift, f->Gloss),
            field(pixel, f->Bmask, f->Bshift, f->Bloss), field(pixel, f->Amask, f->Ashift, f->Aloss)};
}

Uint32 pack(const SDL_PixelFormat *f, const Channels &c) {
    return ((c.r >> f->Rloss) << f->Rshift) | ((c.g >> f->Gloss) << f->Gshift) |
           ((c.b >> f->Bloss) << f->Bshift) | ((c.a >> f->Aloss) << f->Ashift);
}

// Moves d toward s by weight/255, in unsigned 32-bit arithmetic as SDL_gfx
// does. A step down wraps: the quotient is then 2^32 / 255 (0x01010101 and a
// little) less the share, so the channel's own byte ends one above d less the
// share rounded down, and 0x01 bytes sit above it. Those are kept: pack ors
// them into the channels above.
Uint32 blendChannel(Uint32 s, Uint32 d, Uint32 weight) {
    const Uint32 difference = (s - d) * weight;
    return d + difference / 255;
}

void blendRows(SDL_Surface *src, const SDL_Rect &from, SDL_Surface *dst, const SDL_Rect &to) {
    for (int y = 0; y < from.h; ++y) {
        const Uint32 *in = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(src->pixels) +
                                                            (from.y + y) * src->pitch) +
                           from.x;
        Uint32 *out =
            reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(dst->pixels) + (to.y + y) * dst->pitch) + to.x;
        for (int x = 0; x < from.w; ++x) {
            const Channels s = unpack(src->format, in[x]);
            if (s.a == 0)
                continue;
            Channels d = unpack(dst->format, out[x]);
            const Uint32 weight = alphaAdjust(static_cast<Uint8>(s.a));
            d.r = blendChannel(s.r, d.r, weight);
            d.g = blendChannel(s.g, d.g, weight);
            d.b = blendChannel(s.b, d.b, weight);
            d.a |= weight;
            out[x] = pack(dst->format, d);
        }
    }
}

} // namespace

int SDL_gfxBlitRGBA(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    if (src == nullptr || dst == nullptr) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    if (src->locked != 0 || dst->locked != 0) {
        SDL_SetError("Surfaces must not be locked during blit");
        return -1;
    }
    if (src->format->BytesPerPixel != 4 || dst->format->BytesPerPixel != 4) {
        SDL_SetError("The RGBA blit takes 32-bit surfaces only");
        return -1;
    }
    // The source part, cut to src; what is cut on the left or top moves the
    // destination corner along.
    int dx = dstrect != nullptr ? dstrect->x : 0, dy = dstrect != nullptr ? dstrect->y : 0;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcrect != nullptr) {
        sx = srcrect->x;
        sy = srcrect->y;
        w = srcrect->w;
        h = srcrect->h;
        if (sx < 0) {
            w += sx;
            dx -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            dy -= sy;
            sy = 0;
        }
        if (w > src->w - sx)
            w = src->w - sx;
        if (h > src->h - sy)
            h = src->h - sy;
    }
    // Then cut to dst's clip rectangle.
    const SDL_Rect &clip = dst->clip_rect;
    if (clip.x > dx) {
        w -= clip.x - dx;
        sx += clip.x - dx;
        dx = clip.x;
    }
    if (dx + w > clip.x + clip.w)
        w = clip.x + clip.w - dx;
    if (clip.y > dy) {
        h -= clip.y - dy;
        sy += clip.y - dy;
        dy = clip.y;
    }
    if (dy + h > clip.y + clip.h)
        h = clip.y + clip.h - dy;
    if (w <= 0 || h <= 0)
        return 0;
    const SDL_Rect from{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w),
                        static_cast<Uint16>(h)};
    const SDL_Rect to{static_cast<Sint16>(dx), static_cast<Sint16>(dy), static_cast<Uint16>(w),
                      static_cast<Uint16>(h)};
    if (SDL_MUSTLOCK(src) && SDL_LockSurface(src) != 0)
        return -1;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) {
        if (SDL_MUSTLOCK(src))
            SDL_UnlockSurface(src);
        return -1;
    }
    blendRows(src, from, dst, to);
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
    if (SDL_MUSTLOCK(src))
        SDL_UnlockSurface(src);
    return 1;
}

} // namespace standin
