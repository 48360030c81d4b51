// A picture read back through SDL_image, as plain RGBA bytes, whatever the
// file's own format (paletted GIF, 24-bit JPEG, 32-bit PNG with alpha).
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

// Decodes a picture file into a tightly packed array, four bytes per pixel, row by row from the
// top, so tests can compare colours without knowing the surface's layout. loadPicture fills the
// struct, and at and rgbAt then index into it. Neither checks its coordinates or the loaded flag,
// so a caller tests loaded first.
struct LoadedPicture {
    bool loaded = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // In a picture 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t *at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint32_t rgbAt(int x, int y) const {
        const uint8_t *p = at(x, y);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

inline LoadedPicture loadPicture(const std::string &path) {
    LoadedPicture picture;
    SDL_Surface *surface = IMG_Load(path.c_str());
    if (surface == nullptr)
        return picture;
    picture.loaded = true;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.rgba.resize(static_cast<size_t>(surface->w) * surface->h * 4);
    SDL_LockSurface(surface);
    int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        // Rows step by pitch, since SDL may pad them beyond w * bytes.
        const uint8_t *row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            uint32_t raw = 0;
            const uint8_t *p = row + x * bytes;
            if (bytes == 1)
                raw = p[0];
            else if (bytes == 2)
                raw = *reinterpret_cast<const uint16_t *>(p);
            else if (bytes == 3)
                raw = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | (p[1] << 8) | (p[2] << 16)
                                                      : (p[0] << 16) | (p[1] << 8) | p[2];
            else
                raw = *reinterpret_cast<const uint32_t *>(p);
            uint8_t *out = &picture.rgba[(static_cast<size_t>(y) * surface->w + x) * 4];
            // SDL looks a one-byte value up in the palette, and gives alpha 255 where the format
            // has no alpha channel.
            SDL_GetRGBA(raw, surface->format, &out[0], &out[1], &out[2], &out[3]);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}
