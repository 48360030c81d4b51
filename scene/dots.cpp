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
        ++starts[(dot.place >> 16) + 1];
    for (size_t row = 1; row < starts.size(); ++row)
        starts[row] += starts[row - 1];
    sorted.resize(dots.size());
    for (const QueuedDot &dot : dots)
        sorted[starts[dot.place >> 16]++] = dot;
}

// A row holds only a few dots, each on a line of its own, so the lines are
// asked for a few dots ahead.
constexpr size_t kPrefetchAhead = 16;

// Straight into a 32-bit screen whose format blends directly: the common case.
void drawDirect(const std::vector<QueuedDot> &dots, uint32_t opaqueWhite) {
    SDL_Surface *screen = scene.screen;
    for (size_t i = 0; i < dots.size(); ++i) {
        if (i + kPrefetchAhead < dots.size()) {
            const uint32_t ahead = dots[i + kPrefetchAhead].place;
            __builtin_prefetch(pixelAddress(screen, static_cast<int>(ahead & 0xFFFF), static_cast<int>(ahead >> 16)),
                               1);
        }
        const QueuedDot &dot = dots[i];
        const int x = static_cast<int>(dot.place & 0xFFFF), y = static_cast<int>(dot.place >> 16);
        markPoint(x, y, getPixel(screen, x, y));
        if (dot.shade == 255)
            putPixel(screen, x, y, opaqueWhite);
        else
            blendPixelDirect(screen, x, y, dot.shade, dot.shade, dot.shade, dot.shade);
    }
}

// Any other screen: through the blending library.
void drawThroughLibrary(const std::vector<QueuedDot> &dots, uint32_t opaqueWhite) {
    SDL_Surface *screen = scene.screen;
    for (const QueuedDot &dot : dots) {
        const int x = static_cast<int>(dot.place & 0xFFFF), y = static_cast<int>(dot.place >> 16);
        markPoint(x, y, getPixel(screen, x, y));
        if (dot.shade == 255)
            putPixel(screen, x, y, opaqueWhite);
        else
            blendScreenPixel(x, y, dot.shade, dot.shade, dot.shade, dot.shade);
    }
}

} // namespace

void drawQueuedDots() {
    if (scene.queuedDots.empty())
        return;
    std::vector<QueuedDot> &sorted = scene.sortedDots;
    sortByRow(scene.queuedDots, sorted);
    const uint32_t opaqueWhite = SDL_MapRGBA(scene.screen->format, 255, 255, 255, 255);
    if (blendsDirectly(scene.screen->format))
        drawDirect(sorted, opaqueWhite);
    else
        drawThroughLibrary(sorted, opaqueWhite);
    scene.queuedDots.clear();
}
