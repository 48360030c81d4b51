// Two decodings of one picture compared: size, format, flags, palette,
// colour key and pixel bytes (each row as wide as its pixels: the padding up
// to the pitch is not part of the picture).
#pragma once

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

// Where `theirs` and `ours` differ, in words; empty when they do not.
inline std::string surfaceDifferences(const SDL_Surface *theirs, const SDL_Surface *ours) {
    std::ostringstream out;
    const SDL_PixelFormat *a = theirs->format, *b = ours->format;
    auto compare = [&out](const char *what, unsigned long x, unsigned long y) {
        if (x != y)
            out << what << " " << std::hex << x << " against " << y << std::dec << "; ";
    };
    compare("width", theirs->w, ours->w);
    compare("height", theirs->h, ours->h);
    compare("flags", theirs->flags, ours->flags);
    compare("bits", a->BitsPerPixel, b->BitsPerPixel);
    compare("bytes", a->BytesPerPixel, b->BytesPerPixel);
    compare("red mask", a->Rmask, b->Rmask);
    compare("green mask", a->Gmask, b->Gmask);
    compare("blue mask", a->Bmask, b->Bmask);
    compare("alpha mask", a->Amask, b->Amask);
    compare("colour key", a->colorkey, b->colorkey);
    compare("alpha", a->alpha, b->alpha);
    compare("palette", a->palette != nullptr, b->palette != nullptr);
    if (a->palette != nullptr && b->palette != nullptr) {
        compare("palette size", a->palette->ncolors, b->palette->ncolors);
        for (int i = 0; i < std::min(a->palette->ncolors, b->palette->ncolors); ++i) {
            const SDL_Color &x = a->palette->colors[i], &y = b->palette->colors[i];
            if (std::memcmp(&x, &y, sizeof x) != 0) {
                out << "palette entry " << i << "; ";
                break;
            }
        }
    }
    if (!out.str().empty())
        return out.str();
    size_t rowBytes = static_cast<size_t>(theirs->w) * a->BytesPerPixel;
    for (int y = 0; y < theirs->h; ++y) {
        const uint8_t *x = static_cast<const uint8_t *>(theirs->pixels) + y * theirs->pitch;
        const uint8_t *z = static_cast<const uint8_t *>(ours->pixels) + y * ours->pitch;
        if (std::memcmp(x, z, rowBytes) != 0) {
            out << "row " << y;
            return out.str();
        }
    }
    return "";
}
