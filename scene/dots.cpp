#include "scene/dots.h"

#include "scene/marks.h"
#include "scene/screen.h"
#include "toolkit/surface.h"

namespace {

// How many dots ahead a dot's line is asked for. The dots lie at random over
// a screen far larger than the caches; a long lead keeps many misses in
// flight at once. Walking them in row order instead is slower: the lines
// then come in a rising pattern that the processor's own prefetching follows
// with lines nobody reads.
constexpr size_t kPrefetchAhead = 64;

// blended[a][old]: one channel at `old` under a dot of grey and opacity
// `a`, by the blending library's rule (blendChannel). Three lookups cost
// less than the arithmetic for each dot; only the rows of the sixteen shades
// in use are ever read.
struct BlendTable {
    uint8_t blended[256][256];
    BlendTable() {
        for (int a = 0; a < 256; ++a)
            for (int old = 0; old < 256; ++old)
                blended[a][old] = blendChannel(old, a, a);
    }
};

// The usual 32-bit screen: blendPixelDirect's result, to the bit, with the
// format read once instead of for every dot, and the marks written in place.
// With red, green and blue at 16, 8 and 0 (kUsualOrder, nearly every
// screen) the shifts are constants, which spares each dot three shifts by
// a count held in a register.
template <bool kUsualOrder> void drawDirect(const UnclearedVector<QueuedDot> &dots) {
    static const BlendTable table;
    SDL_Surface *screen = scene.screen;
    const SDL_PixelFormat &f = *screen->format;
    const int rShift = kUsualOrder ? 16 : f.Rshift, gShift = kUsualOrder ? 8 : f.Gshift,
              bShift = kUsualOrder ? 0 : f.Bshift;
    const uint32_t opaqueWhite = SDL_MapRGBA(screen->format, 255, 255, 255, 255);
    uint8_t *const pixels = static_cast<uint8_t *>(screen->pixels);
    const size_t count = dots.size(), first = scene.markedPoints.size();
    scene.markedPoints.resize(first + count);
    MarkedPoint *marks = scene.markedPoints.data() + first;
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            __builtin_prefetch(pixels + dots[i + kPrefetchAhead].at, 1);
        const uint32_t at = dots[i].at;
        const uint32_t a = dots[i].shade;
        uint32_t *p = reinterpret_cast<uint32_t *>(pixels + at);
        const uint32_t under = *p;
        marks[i] = MarkedPoint{at, under};
        if (a == 255) {
            *p = opaqueWhite;
            continue;
        }
        // Each channel is 8 bits wide at its shift (blendsDirectly).
        const uint8_t *blended = table.blended[a];
        *p = static_cast<uint32_t>(blended[(under >> rShift) & 0xFF]) << rShift |
             static_cast<uint32_t>(blended[(under >> gShift) & 0xFF]) << gShift |
             static_cast<uint32_t>(blended[(under >> bShift) & 0xFF]) << bShift;
    }
}

// Any other screen: pixel by pixel through the surface layer, blended by
// the library.
void drawThroughLibrary(const UnclearedVector<QueuedDot> &dots) {
    SDL_Surface *screen = scene.screen;
    const uint32_t opaqueWhite = SDL_MapRGBA(screen->format, 255, 255, 255, 255);
    uint8_t *const pixels = static_cast<uint8_t *>(screen->pixels);
    const size_t count = dots.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            __builtin_prefetch(pixels + dots[i + kPrefetchAhead].at, 1);
        const int x = offsetX(dots[i].at), y = offsetY(dots[i].at);
        const uint8_t shade = dots[i].shade;
        markPoint(x, y, getPixel(screen, x, y));
        if (shade == 255)
            putPixel(screen, x, y, opaqueWhite);
        else
            blendScreenPixel(x, y, shade, shade, shade, shade);
    }
}

} // namespace

// Straight into the screen's memory when its format allows the same result
// as the blending library (the usual 32-bit screen), else through it.
void drawQueuedDots() {
    if (scene.queuedDots.empty())
        return;
    const SDL_PixelFormat *f = scene.screen->format;
    if (!blendsDirectly(f))
        drawThroughLibrary(scene.queuedDots);
    else if (f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0)
        drawDirect<true>(scene.queuedDots);
    else
        drawDirect<false>(scene.queuedDots);
    scene.queuedDots.clear();
}
