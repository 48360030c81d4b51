#include "scene/marks.h"

#include "toolkit/surface.h"

#include <cstring>

namespace {

// True when the screen keeps what was drawn into it and the background can
// be copied onto it byte for byte. A page-flipping screen shows the page
// before last, and a surface that needs a lock may move its pixels.
bool canUndoMarks() {
    const SDL_Surface *screen = scene.screen, *background = scene.background;
    const bool pageFlipping =
        (screen->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
    return scene.screenHoldsFrame != 0 && !pageFlipping && copiesByBytes(background, screen);
}

uint8_t *placeAddress(SDL_Surface *surface, uint32_t place) {
    return pixelAddress(surface, placeX(place), placeY(place));
}

// The dots lie all over the screen, each a likely cache miss; asking for the
// lines many dots ahead keeps many misses in flight at once.
constexpr size_t kPrefetchAhead = 64;

// Dots [from, to), last first.
void undoPoints(size_t from, size_t to) {
    SDL_Surface *screen = scene.screen;
    const MarkedPoint *points = scene.markedPoints.data();
    for (size_t i = to; i-- > from;) {
        if (i >= from + kPrefetchAhead)
            __builtin_prefetch(placeAddress(screen, points[i - kPrefetchAhead].place), 1);
        putPixel(screen, placeX(points[i].place), placeY(points[i].place), points[i].under);
    }
}

void layArea(const SDL_Rect &area) {
    SDL_Surface *screen = scene.screen, *background = scene.background;
    const int left = area.x < 0 ? 0 : area.x, top = area.y < 0 ? 0 : area.y;
    const int right = area.x + area.w < screen->w ? area.x + area.w : screen->w;
    const int bottom = area.y + area.h < screen->h ? area.y + area.h : screen->h;
    if (left >= right)
        return;
    const size_t rowBytes = static_cast<size_t>(right - left) * screen->format->BytesPerPixel;
    for (int y = top; y < bottom; ++y)
        std::memcpy(pixelAddress(screen, left, y), pixelAddress(background, left, y), rowBytes);
}

void laySnow() {
    SDL_Surface *screen = scene.screen, *background = scene.background;
    const size_t bytes = screen->format->BytesPerPixel;
    for (uint32_t place : scene.snowedPoints)
        std::memcpy(placeAddress(screen, place), placeAddress(background, place), bytes);
}

// Each pixel ends with what its earliest drawing of the frame covered: the
// background as the frame began, or as it ends for a picture; the snow laid
// last brings in what changed meanwhile.
void undoMarks() {
    size_t undone = scene.markedPoints.size();
    for (size_t a = scene.markedAreas.size(); a-- > 0;) {
        const MarkedArea &area = scene.markedAreas[a];
        undoPoints(area.pointsBefore, undone);
        undone = area.pointsBefore;
        layArea(area.area);
    }
    undoPoints(0, undone);
    laySnow();
}

} // namespace

void layBackground() {
    if (canUndoMarks())
        undoMarks();
    else
        copyWhole(scene.background, scene.screen);
    scene.markedPoints.clear();
    scene.markedAreas.clear();
    scene.snowedPoints.clear();
    scene.screenHoldsFrame = 1;
}
