#include "scene/dots.h"

#include "scene/marks.h"
#include "scene/screen.h"
#include "toolkit/surface.h"

#include <vector>

namespace {

// How many dots ahead a dot's line is asked for. The dots lie at random over
// a screen far larger than the caches; a long lead keeps many misses in
// flight at once. Walking them in row order instead is slower: the lines
// then come in a rising pattern that the processor's own prefetching follows
// with lines nobody reads.
constexpr size_t kPrefetchAhead = 64;

uint8_t *placeAddress(SDL_Surface *surface, uint32_t place) {
    return pixelAddress(surface, placeX(place), placeY(place));
}

} // namespace

// Straight into the screen's memory when its format allows the same result
// as the blending library (the usual 32-bit screen), else through it.
void drawQueuedDots() {
    const std::vector<QueuedDot> &dots = scene.queuedDots;
    if (dots.empty())
        return;
    SDL_Surface *screen = scene.screen;
    const bool direct = blendsDirectly(screen->format);
    const uint32_t opaqueWhite = SDL_MapRGBA(screen->format, 255, 255, 255, 255);
    const size_t count = dots.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            __builtin_prefetch(placeAddress(screen, dots[i + kPrefetchAhead].place), 1);
        const int x = placeX(dots[i].place), y = placeY(dots[i].place);
        const uint8_t shade = dots[i].shade;
        markPoint(x, y, getPixel(screen, x, y));
        if (shade == 255)
            putPixel(screen, x, y, opaqueWhite);
        else if (direct)
            blendPixelDirect(screen, x, y, shade, shade, shade, shade);
        else
            blendScreenPixel(x, y, shade, shade, shade, shade);
    }
    scene.queuedDots.clear();
}
