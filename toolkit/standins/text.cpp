// Text in SDL_gfx's 8x8 font: each glyph becomes a small 32-bit surface with
// the colour where the font has a bit and full transparency elsewhere, blitted
// by SDL, so clipping and blending are SDL's own.
#include "toolkit/standins/gfx.h"

// Code page 437 in 8x8 cells, 8 bytes per glyph, top row first, most
// significant bit leftmost. Copied from SDL_gfx's development files into the
// build folder when configuring.
#include <SDL_gfxPrimitives_font.h>

namespace standin {

namespace {

constexpr int kGlyphSize = 8; // pixels across and down

// Red, green, blue and alpha from the most significant byte down, as SDL_gfx
// lays out its glyphs.
SDL_Surface *makeGlyph(unsigned char code, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_Surface *glyph = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, kGlyphSize, kGlyphSize, 32,
                                              0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
    if (glyph == nullptr)
        return nullptr;
    const Uint32 ink = SDL_MapRGBA(glyph->format, r, g, b, a);
    const unsigned char *rows = gfxPrimitivesFontdata + code * kGlyphSize;
    for (int y = 0; y < kGlyphSize; ++y) {
        Uint32 *pixel = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(glyph->pixels) + y * glyph->pitch);
        for (int x = 0; x < kGlyphSize; ++x)
            pixel[x] = (rows[y] & (0x80 >> x)) != 0 ? ink : 0;
    }
    return glyph;
}

} // namespace

int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_Surface *glyph = makeGlyph(static_cast<unsigned char>(c), r, g, b, a);
    if (glyph == nullptr)
        return -1;
    SDL_Rect place{x, y, kGlyphSize, kGlyphSize};
    const int result = SDL_BlitSurface(glyph, nullptr, dst, &place);
    SDL_FreeSurface(glyph);
    return result;
}

int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    int result = 0;
    for (int i = 0; s[i] != '\0'; ++i)
        result |= characterRGBA(dst, static_cast<Sint16>(x + i * kGlyphSize), y, s[i], r, g, b, a);
    return result;
}

} // namespace standin
