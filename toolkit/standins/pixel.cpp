// One translucent pixel, as SDL_gfx's pixelRGBA draws it at each depth.
#include "toolkit/standins/gfx.h"
#include "toolkit/standins/gfx_pixel.h"

namespace standin {

namespace {

// One channel held in `mask` bits of two pixels, moved from old toward
// colour by alpha/256 and rounded down; the result stays in the mask's bits.
// The shift brings the channel down first, so that 32-bit products cannot
// overflow.
Uint32 blendField(Uint32 old, Uint32 colour, Uint32 mask, int shift, int alpha) {
    const int from = static_cast<int>((old & mask) >> shift);
    const int to = static_cast<int>((colour & mask) >> shift);
    return (static_cast<Uint32>(from + (((to - from) * alpha) >> 8)) << shift) & mask;
}

Uint8 blendByte(int old, int colour, int alpha) {
    return static_cast<Uint8>(old + (((colour - old) * alpha) >> 8));
}

// The palette entries of the old and new index blended, then matched back to
// the palette.
void blendPaletted(SDL_Surface *dst, Uint8 *p, Uint32 colour, int alpha) {
    const SDL_Color *colours = dst->format->palette->colors;
    const SDL_Color &old = colours[*p];
    const SDL_Color &wanted = colours[colour & 0xFF];
    *p = static_cast<Uint8>(SDL_MapRGB(dst->format, blendByte(old.r, wanted.r, alpha),
                                       blendByte(old.g, wanted.g, alpha), blendByte(old.b, wanted.b, alpha)));
}

Uint32 blendPacked(const SDL_PixelFormat *f, Uint32 old, Uint32 colour, Uint8 alpha) {
    Uint32 result = blendField(old, colour, f->Rmask, f->Rshift, alpha) |
                    blendField(old, colour, f->Gmask, f->Gshift, alpha) |
                    blendField(old, colour, f->Bmask, f->Bshift, alpha);
    if (f->Amask != 0)
        result |= (old & f->Amask) | ((static_cast<Uint32>(alphaAdjust(alpha)) << f->Ashift) & f->Amask);
    return result;
}

// 24-bit pixels hold each channel in a byte of its own, at the shift's byte.
void blendThreeBytes(const SDL_PixelFormat *f, Uint8 *p, Uint32 colour, int alpha) {
    const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    for (int shift : shifts) {
        Uint8 &byte = p[shift / 8];
        byte = blendByte(byte, static_cast<int>((colour >> shift) & 0xFF), alpha);
    }
}

void putThreeBytes(const SDL_PixelFormat *f, Uint8 *p, Uint32 colour) {
    const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    for (int shift : shifts)
        p[shift / 8] = static_cast<Uint8>(colour >> shift);
}

// alphaAdjust's values: the largest root whose square stays within a * 255,
// found in integers, so every host gets the same table. Index: a.
struct AlphaRoots {
    Uint8 roots[256];
};
constexpr AlphaRoots makeAlphaRoots() {
    AlphaRoots table{};
    int root = 0;
    for (int a = 0; a < 256; ++a) {
        while ((root + 1) * (root + 1) <= a * 255)
            ++root;
        table.roots[a] = static_cast<Uint8>(root);
    }
    return table;
}
constexpr AlphaRoots kAlphaAdjust = makeAlphaRoots();

bool insideClip(const SDL_Surface *dst, int x, int y) {
    const SDL_Rect &c = dst->clip_rect;
    return x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
}

} // namespace

void blendMappedPixel(SDL_Surface *dst, int x, int y, Uint32 colour, Uint8 alpha) {
    if (!insideClip(dst, x, y))
        return;
    const SDL_PixelFormat *f = dst->format;
    Uint8 *p = static_cast<Uint8 *>(dst->pixels) + y * dst->pitch + x * f->BytesPerPixel;
    switch (f->BytesPerPixel) {
    case 1:
        if (alpha == 255)
            *p = static_cast<Uint8>(colour);
        else
            blendPaletted(dst, p, colour, alpha);
        break;
    case 2: {
        Uint16 *pixel = reinterpret_cast<Uint16 *>(p);
        *pixel = static_cast<Uint16>(alpha == 255 ? colour : blendPacked(f, *pixel, colour, alpha));
        break;
    }
    case 3:
        if (alpha == 255)
            putThreeBytes(f, p, colour);
        else
            blendThreeBytes(f, p, colour, alpha);
        break;
    case 4: {
        Uint32 *pixel = reinterpret_cast<Uint32 *>(p);
        *pixel = alpha == 255 ? colour : blendPacked(f, *pixel, colour, alpha);
        break;
    }
    default:
        break;
    }
}

bool lockForDrawing(SDL_Surface *dst) {
    return !SDL_MUSTLOCK(dst) || SDL_LockSurface(dst) == 0;
}

void unlockAfterDrawing(SDL_Surface *dst) {
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
}

Uint8 alphaAdjust(Uint8 a) {
    return kAlphaAdjust.roots[a];
}

int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (!lockForDrawing(dst))
        return -1;
    blendMappedPixel(dst, x, y, SDL_MapRGBA(dst->format, r, g, b, a), a);
    unlockAfterDrawing(dst);
    return 0;
}

} // namespace standin
