// The program's own versions of the few SDL_gfx 2.0 calls it makes, for hosts
// where that library is not at hand. Each gives, byte for byte, what SDL_gfx
// 2.0.25 gives at the formats the program draws at: 8-bit palette, 16-bit
// 565, 24- and 32-bit surfaces (with or without an alpha channel); the
// shrink and the RGBA blit at 32 bits. entry_gfx.cpp gives them SDL_gfx's
// own names; here they live apart, so a test can link both and compare.
#pragma once

#include <SDL/SDL.h>

namespace standin {

// Blends (r, g, b) into the pixel at (x, y) by a/256, or puts it as it is at
// a = 255; outside dst's clip rectangle nothing is drawn. An alpha channel of
// dst gains alphaAdjust(a) (its bits are or-ed in). Locks dst when SDL asks.
// 0 on success (drawn or clipped), -1 when the lock fails.
int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

// An anti-aliased line from (x1, y1) to (x2, y2), both ends included, clipped
// to dst's clip rectangle: Wu's two-pixel spread with 8 weight bits; plain
// runs at the full colour for vertical and horizontal lines, and for 45-degree
// lines that run down to the right. Returns 0, or -1
// when dst cannot be locked.
int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
               Uint8 a);

// Glyph c of the 8x8 code page 437 font with its top-left corner at (x, y),
// through SDL's alpha blit (so it clips like any blit); the rest of the cell
// is left as it was. stringRGBA draws glyph i of s at (x + 8i, y). Both
// return 0, or -1 when the glyph cannot be made or blitted.
int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

// A new surface factorx by factory times smaller than src, each pixel the
// mean of its box (each byte's sum divided down, rounded toward zero); rows and
// columns that fill no whole box are dropped. src must be 32-bit (8-bit and
// other depths are refused with null). The result keeps src's masks and
// carries SDL_SRCALPHA. Null on a null src, a factor below 1 or no memory.
SDL_Surface *shrinkSurface(SDL_Surface *src, int factorx, int factory);

// Blends srcrect of src (null for all) onto dst at dstrect's corner (null for
// 0, 0), clipped to src and to dst's clip rectangle, writing dst's alpha too:
// each channel moves toward src's by alphaAdjust(srcA)/255 in unsigned
// arithmetic (a channel that moves down sets low bits of the channels above
// it, as in SDL_gfx; rgba_blit.cpp says how), and dst's alpha gains
// alphaAdjust(srcA); pixels of alpha 0 are skipped. Both surfaces must be
// 32-bit, as the program's pictures are (SDL_gfx would take other depths).
// Leaves dstrect untouched. 1 when something was blitted, 0 when nothing was
// in the clip, -1 on a null, locked or not 32-bit surface (SDL_GetError says
// which).
int SDL_gfxBlitRGBA(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);

// The alpha a translucent draw of alpha a leaves in an alpha channel:
// floor(sqrt(a * 255)), so faint strokes already show strongly.
Uint8 alphaAdjust(Uint8 a);

} // namespace standin
