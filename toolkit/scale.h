// Whole-surface operations: nearest-neighbour scaling and the alpha shift.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// A new surface of width x height with src's flags, depth, masks and palette, filled
// by block replication: source pixel (j, i) fills ceil(xScale) x ceil(yScale)
// pixels from (trunc(j * xScale), trunc(i * yScale)), in row-major order, so
// a later block wins where blocks overlap (halving keeps the odd columns and
// rows). Null for a null src, a zero width or height, or when SDL cannot make
// the surface. The source is left untouched; the caller owns the result.
SDL_Surface *scaleSurface(SDL_Surface *src, uint16_t width, uint16_t height);

// Adds delta to the alpha of every pixel, clamped to 0..255, keeping the
// colour channels. A surface without alpha keeps its colours (bits outside
// the colour masks become 0). Null does nothing.
void shiftAlpha(SDL_Surface *surface, int delta);
