// The one pixel write the stand-in drawing calls share. Internal to
// toolkit/standins.
#pragma once

#include <SDL/SDL.h>

namespace standin {

// Puts `colour` (already mapped to dst's format) at (x, y) when alpha is 255,
// else blends it in by alpha/256 channel by channel: each channel moves
// toward the colour's by (colour - old) * alpha / 256, rounded down. On an
// 8-bit surface the two palette entries are blended and the result mapped
// back to the palette; an alpha channel gains alphaAdjust(alpha). Points
// outside dst's clip rectangle are skipped. dst must be locked if SDL asks.
void blendMappedPixel(SDL_Surface *dst, int x, int y, Uint32 colour, Uint8 alpha);

// Locks dst when SDL needs it; false when the lock fails.
bool lockForDrawing(SDL_Surface *dst);
void unlockAfterDrawing(SDL_Surface *dst);

} // namespace standin
