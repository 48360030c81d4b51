// Reading the loading screen back from the dummy screen.
#pragma once

#include "scene/scene.h"
#include "toolkit/surface.h"

#include <SDL/SDL.h>

#include <string>
#include <vector>

constexpr uint8_t kLineGrey = 64; // every loading-screen line is drawn in (64, 64, 64)

inline bool isLineGrey(int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(getPixel(scene.screen, x, y), scene.screen->format, &r, &g, &b);
    return r == kLineGrey && g == kLineGrey && b == kLineGrey;
}

// One 8x8 character cell at (x, y), given whether a pixel is line grey:
// '#' all grey (a filled bar cell), '_' grey only in its bottom row (an empty
// one), ' ' no grey, '?' anything else.
template <typename IsGrey> char classifyCell(int x, int y, IsGrey isGrey) {
    int grey = 0, bottom = 0;
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            if (isGrey(x + dx, y + dy)) {
                ++grey;
                bottom += dy == 7;
            }
    if (grey == 64)
        return '#';
    if (grey == 0)
        return ' ';
    return grey == bottom && grey == 8 ? '_' : '?';
}

// A cell of the dummy screen; pixels past its edges count as not grey.
inline char cellAt(int x, int y) {
    return classifyCell(x, y, [](int px, int py) {
        return px < scene.screen->w && py < scene.screen->h && isLineGrey(px, py);
    });
}

// The cells of a row from column x, as characters.
inline std::string cellsFrom(int x, int y, int count) {
    std::string cells;
    for (int i = 0; i < count; ++i)
        cells += cellAt(x + 8 * i, y);
    return cells;
}

inline std::vector<uint32_t> screenPixels() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < scene.screen->h; ++y)
        for (int x = 0; x < scene.screen->w; ++x)
            pixels.push_back(getPixel(scene.screen, x, y));
    return pixels;
}

// Rows first..last-1 with no pixel other than black.
inline bool rowsBlack(int first, int last) {
    for (int y = first; y < last && y < scene.screen->h; ++y)
        for (int x = 0; x < scene.screen->w; ++x)
            if (getPixel(scene.screen, x, y) != SDL_MapRGB(scene.screen->format, 0, 0, 0))
                return false;
    return true;
}
