#include "scene/dots.h"

#include "scene/marks.h"
#include "scene/screen.h"
#include "toolkit/surface.h"

#include <vector>

namespace {

// The queue in row order, stable: a counting sort over the screen's rows.
void sortByRow(const std::vector<QueuedDot> &dots, std::vector<QueuedDot> &sorted) {
    std::vector<uint32_t> &starts = scene.dotRowStarts;
    starts.assign(static_cast<size_t>(scene.screenHeight) + 1, 0);
    for (const QueuedDot &dot : dots)
        ++starts[static_cast<size_t>(placeY(dot.place)) + 1];
    for (size_t row = 1; row < starts.size(); ++row)
        starts[row] += starts[row - 1];
    sorted.resize(dots.size());
    for (const QueuedDot &dot : dots)
        sorted[starts[static_cast<size_t>(placeY(dot.place))]++] = dot;
}

// A row holds only a few dots, each on a line of its own, so the lines are
// asked for a few dots ahead.
constexpr size_t kPrefetchAhead = 16;

// Straight into the screen's memory when its format allows the same result
// as the blending library (the usual 32-bit screen), else through it.
void drawSorted(const std::vector<QueuedDot> &dots) {
    SDL_Surface *screen = scene.screen;
    const bool direct = blendsDirectly(screen->format);
    const uint32_t opaqueWhite = SDL_MapRGBA(screen->format, 255, 255, 255, 255);
    for (size_t i = 0; i < dots.size(); ++i) {
        if (i + kPrefetchAhead < dots.size()) {
            const uint32_t ahead = dots[i + kPrefetchAhead].place;
            __builtin_prefetch(pixelAddress(screen, placeX(ahead), placeY(ahead)), 1);
        }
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
}

} // namespace

void drawQueuedDots() {
    if (scene.queuedDots.empty())
        return;
    std::vector<QueuedDot> &sorted = scene.sortedDots;
    sortByRow(scene.queuedDots, sorted);
    drawSorted(sorted);
    scene.queuedDots.clear();
}
