// The surface a decoder writes a picture into.
#pragma once

#include <SDL/SDL.h>

#include <climits>
#include <cstdint>

// A w x h software surface of `depth` bits with the given masks, rows four-byte
// aligned as SDL lays them out; null with an error set when SDL 1.2 cannot
// hold it: its pitch is 16 bits wide and its size an int, so a wider or larger
// picture would get a buffer too small for its rows.
inline SDL_Surface *newPictureSurface(int width, int height, int depth, uint32_t red, uint32_t green,
                                      uint32_t blue, uint32_t alpha) {
    long long pitch = (static_cast<long long>(width) * (depth / 8) + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || pitch > 0xFFFF || pitch * height > INT_MAX) {
        SDL_SetError("The picture is too large: %d x %d", width, height);
        return nullptr;
    }
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, depth, red, green, blue, alpha);
}

// Masks for bytes r g b (a) in memory, whatever the host's byte order.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr uint32_t kByteR = 0x000000FF, kByteG = 0x0000FF00, kByteB = 0x00FF0000, kByteA = 0xFF000000;
#else
constexpr uint32_t kByteR = 0xFF000000, kByteG = 0x00FF0000, kByteB = 0x0000FF00, kByteA = 0x000000FF;
#endif
