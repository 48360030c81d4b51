#include "scene/marks.h"

#include "toolkit/surface.h"

#include <cstring>

namespace {

// True when the screen keeps what was drawn into it and the background can
// be copied onto it byte for byte. A page-flipping screen shows the page
// before last, and a surface that needs a lock may move its pixels.
bool canLayMarksOnly() {
    const SDL_Surface *screen = scene.screen, *background = scene.background;
    const bool pageFlipping = (screen->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
    return scene.screenHoldsFrame != 0 && !pageFlipping && copiesByBytes(background, screen);
}

void layPoints() {
    SDL_Surface *screen = scene.screen, *background = scene.background;
    const int bytes = screen->format->BytesPerPixel;
    for (uint32_t point : scene.markedPoints) {
        const int x = static_cast<int>(point & 0xFFFF), y = static_cast<int>(point >> 16);
        std::memcpy(pixelAddress(screen, x, y), pixelAddress(background, x, y), static_cast<size_t>(bytes));
    }
}

void layAreas() {
    SDL_Surface *screen = scene.screen, *background = scene.background;
    const int bytes = screen->format->BytesPerPixel;
    for (const SDL_Rect &area : scene.markedAreas) {
        const int left = area.x < 0 ? 0 : area.x, top = area.y < 0 ? 0 : area.y;
        const int right = area.x + area.w < screen->w ? area.x + area.w : screen->w;
        const int bottom = area.y + area.h < screen->h ? area.y + area.h : screen->h;
        if (left >= right)
            continue;
        const size_t rowBytes = static_cast<size_t>(right - left) * static_cast<size_t>(bytes);
        for (int y = top; y < bottom; ++y)
            std::memcpy(pixelAddress(screen, left, y), pixelAddress(background, left, y), rowBytes);
    }
}

} // namespace

void layBackground() {
    if (canLayMarksOnly()) {
        layPoints();
        layAreas();
    } else {
        copyWhole(scene.background, scene.screen);
    }
    scene.markedPoints.clear();
    scene.markedAreas.clear();
    scene.screenHoldsFrame = 1;
}
