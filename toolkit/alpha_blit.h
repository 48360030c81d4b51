// Per-pixel alpha blits written straight into the destination's memory, with
// exactly the pixels SDL 1.2's own blit gives, without SDL's per-call cost
// (clip, map check, lock checks, blitter look-up) that dominates for small
// pictures such as the near flakes.
//
// For a 32-bit source with alpha in the top byte onto a 32-bit destination
// with the same colour masks, SDL on x86 and x86-64 built with GCC runs its C
// routine BlitRGBtoRGBPixelAlpha (the MMX ones are compiled out there). Per
// pixel, with s the source and d the destination value:
//   alpha 0:   d is left as it is;
//   alpha 255: d = (s & 0x00FFFFFF) | (d & 0xFF000000);
//   otherwise: the channels at 0x00FF00FF, then at 0x0000FF00, become
//              (d + ((s - d) * alpha >> 8)) masked, in unsigned 32-bit
//              arithmetic; the top byte of d is kept.
// That works out as d + floor((s - d) * alpha / 256) for each channel (the
// borrow between the two outer channels sharing a multiply always cancels),
// which falls short of s at alpha 255: hence that case apart.
// blitAlphaDirect computes the same bytes, four pixels at a time with SSE2.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// True only when blitAlphaDirect(src, x, y, dst) gives exactly the pixels of
// blitAt(src, x, y, dst, nullptr):
// - src is 32-bit with an 8-bit alpha channel at 0xFF000000, SDL_SRCALPHA
//   set, no colour key and an opaque surface alpha;
// - dst is 32-bit with 8-bit colour channels, no alpha channel, and the same
//   colour masks as src;
// - neither needs a lock (no hardware, asynchronous or RLE surface, nor one
//   asking for RLE), neither is locked.
// Anything else, even where SDL would compute the same, is refused.
bool blitsAlphaDirectly(const SDL_Surface *src, const SDL_Surface *dst);

// Blends all of src with its top-left corner at (x, y) of dst, clipped to
// dst's clip rectangle as SDL_UpperBlit clips a blit with no source
// rectangle: a picture partly or wholly outside is fine. x and y are taken
// as 16-bit, like blitAt's. Only for pairs where blitsAlphaDirectly holds;
// for any other pair the pixels written are unspecified. Touches no pixel
// outside the clipped rectangle, and never src.
void blitAlphaDirect(SDL_Surface *src, int x, int y, SDL_Surface *dst);

// One row of blitAlphaDirect: w source pixels blended onto w destination
// pixels, for a pair where blitsAlphaDirectly holds. For callers that visit
// the rows themselves, such as keeping each row just before drawing on it.
void blendAlphaRow(const uint32_t *src, uint32_t *dst, int w);

// The same row, with dst's w pixels as they were before it copied to `kept`
// first. kept must not overlap dst.
void keepAndBlendAlphaRow(const uint32_t *src, uint32_t *dst, uint32_t *kept, int w);

// keepAndBlendAlphaRow on h rows: src's and dst's a pitch apart, in bytes,
// and kept's one after another, w pixels each.
void keepAndBlendAlphaRows(const uint8_t *src, int srcPitch, uint8_t *dst, int dstPitch, uint32_t *kept, int w,
                           int h);

// The two ways keepAndBlendAlphaRow works, apart so that the tests can hold
// each to the blit: four pixels at a time, as every x86-64 processor can,
// and eight at a time, which it takes where the processor has AVX2. The
// second returns false, doing nothing, where the processor has not.
void keepAndBlendAlphaRowByFours(const uint32_t *src, uint32_t *dst, uint32_t *kept, int w);
bool keepAndBlendAlphaRowByEights(const uint32_t *src, uint32_t *dst, uint32_t *kept, int w);
