// Surface access: the one layer through which the program touches pixels.
//
// Pixel reads and writes are raw and unchecked: no lock, no clip, no colour
// conversion. The caller keeps 0 <= x < w and 0 <= y < h and holds the lock
// when the surface needs one (needsLock). A raw pixel is a 32-bit value in
// the surface's own format.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// Loads a picture with SDL_image and converts it to the display format, with
// a per-pixel alpha channel when withAlpha (a picture already in the display
// format, and without alpha wanted, is kept as it is). Null when the file is missing or
// undecodable or the conversion fails; nothing is left allocated then. The
// caller owns the result. Callable on any thread once the video mode is open
// and IMG_Init has run on the main thread for JPEG and PNG (other formats
// are decoded one at a time).
SDL_Surface *loadImage(const char *path, bool withAlpha);
// The picture as SDL_image decodes it, in its own format (8-bit with a
// palette for a GIF); null as for loadImage. The caller owns the result.
SDL_Surface *loadPicture(const char *path);

// Blits src (or srcRect of it, null for all) with its top-left corner at
// (x, y) of dst. Clipped by SDL; 0 on success, negative when SDL refuses
// (for example a locked surface).
int blitAt(SDL_Surface *src, int x, int y, SDL_Surface *dst, SDL_Rect *srcRect);
// The same through SDL_gfx's RGBA blit, which also writes dst's alpha.
// Both surfaces must be 32-bit with an alpha channel.
int blitRGBAAt(SDL_Surface *src, int x, int y, SDL_Surface *dst, SDL_Rect *srcRect);

// blitAt(src, 0, 0, dst, nullptr), row by row with plain memory copies when
// that is certain to give the same pixels: equal sizes and formats, no
// colour key or alpha on src, no lock needed. SDL's own copy of a whole
// screen bypasses the cache, so the pixels drawn over it next would miss.
int copyWhole(SDL_Surface *src, SDL_Surface *dst);
// True when copying src's bytes onto dst gives exactly what blitAt would:
// the conditions under which copyWhole uses plain memory copies.
bool copiesByBytes(const SDL_Surface *src, const SDL_Surface *dst);


// SDL asks for a lock when the surface has an offset or is a hardware,
// asynchronous-blit or RLE surface.
inline bool needsLock(const SDL_Surface *surface) {
    return surface->offset != 0 || (surface->flags & (SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RLEACCEL)) != 0;
}
void lockIfNeeded(SDL_Surface *surface);
void unlockIfNeeded(SDL_Surface *surface);

inline uint8_t *pixelAddress(SDL_Surface *surface, int x, int y) {
    return static_cast<uint8_t *>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
}

// 1, 2, 4 bytes: the value in host order, zero-extended; 3 bytes: least
// significant byte first; any other size: 0.
inline uint32_t getPixel(SDL_Surface *surface, int x, int y) {
    const uint8_t *p = pixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const uint16_t *>(p);
    case 3:
        return p[0] | (p[1] << 8) | (p[2] << 16);
    case 4:
        return *reinterpret_cast<const uint32_t *>(p);
    default:
        return 0;
    }
}

// Stores the low bits that fit; any other size stores nothing.
inline void putPixel(SDL_Surface *surface, int x, int y, uint32_t pixel) {
    uint8_t *p = pixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        *p = static_cast<uint8_t>(pixel);
        break;
    case 2:
        *reinterpret_cast<uint16_t *>(p) = static_cast<uint16_t>(pixel);
        break;
    case 3:
        p[0] = static_cast<uint8_t>(pixel);
        p[1] = static_cast<uint8_t>(pixel >> 8);
        p[2] = static_cast<uint8_t>(pixel >> 16);
        break;
    case 4:
        *reinterpret_cast<uint32_t *>(p) = pixel;
        break;
    default:
        break;
    }
}

// True when a translucent colour can be blended straight into the surface's
// memory with exactly SDL_gfx's result: 32-bit pixels with 8-bit colour
// channels and no alpha channel (the usual X11 screen). SDL_gfx treats an
// alpha channel differently, so such surfaces keep going through it.
inline bool blendsDirectly(const SDL_PixelFormat *format) {
    return format->BytesPerPixel == 4 && format->Amask == 0 && format->Rloss == 0 && format->Gloss == 0 &&
           format->Bloss == 0;
}

// SDL_gfx's blend of one 8-bit channel: `old` moves toward `colour` by
// (colour - old) * a / 256, rounded down.
inline uint8_t blendChannel(int old, int colour, int a) {
    return static_cast<uint8_t>((old + (((colour - old) * a) >> 8)) & 0xFF);
}

// SDL_gfx's blend on a surface for which blendsDirectly holds, channel by
// channel. Unchecked like putPixel; a is below 255.
inline void blendPixelDirect(SDL_Surface *surface, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const SDL_PixelFormat *f = surface->format;
    uint32_t *p = reinterpret_cast<uint32_t *>(pixelAddress(surface, x, y));
    auto channel = [&](uint32_t mask, int shift, int colour) {
        return static_cast<uint32_t>(blendChannel(static_cast<int>((*p & mask) >> shift), colour, a)) << shift;
    };
    *p = channel(f->Rmask, f->Rshift, r) | channel(f->Gmask, f->Gshift, g) | channel(f->Bmask, f->Bshift, b);
}

// Alpha 255 replaces the pixel with the mapped colour (unchecked, like
// putPixel); any other alpha blends through SDL_gfx's pixelRGBA, which clips
// and locks by itself.
void blendPixel(SDL_Surface *surface, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// One line of SDL_gfx's 8x8 font (code page 437; 219 is a solid block) on the
// surface, glyph i at (x + 8i, y); the rest of each cell is left as it was.
// Returns stringRGBA's result.
int drawTextOn(SDL_Surface *surface, const char *text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a);
