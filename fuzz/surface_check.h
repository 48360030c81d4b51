// Reads every byte a decoded surface says it has: a size or pitch that
// disagrees with the pixels allocated shows as an AddressSanitizer report
// here, not later in whoever draws the picture.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>

inline unsigned surfaceChecksum(const SDL_Surface *surface) {
    unsigned sum = 0;
    const unsigned char *pixels = static_cast<const unsigned char *>(surface->pixels);
    const size_t rowBytes = size_t(surface->w) * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y)
        for (size_t x = 0; x < rowBytes; ++x)
            sum += pixels[size_t(y) * surface->pitch + x];
    if (surface->format->palette != nullptr)
        for (int i = 0; i < surface->format->palette->ncolors; ++i)
            sum += surface->format->palette->colors[i].r;
    return sum;
}
