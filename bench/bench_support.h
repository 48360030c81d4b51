// Shared by the benchmarks: a display format from SDL's dummy driver, and
// 32-bit software surfaces like the ones the screensaver draws with.
#pragma once

#include <SDL/SDL.h>

#include <cstdlib>

// Opens a small dummy screen once, so that display-format calls work.
inline void openDummyScreen() {
    if (SDL_GetVideoSurface() != nullptr)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
}

inline SDL_Surface *benchSurface(int width, int height) {
    SDL_Surface *s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 20, 40, 80));
    return s;
}
