#include "scene/dots.h"

#include "scene/marks.h"
#include "scene/screen.h"
#include "toolkit/surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How many dots ahead a dot's line is asked for. The dots lie at random over
// a screen far larger than the caches; a long lead keeps many misses in
// flight at once. Walking them in row order instead is slower: the lines
// then come in a rising pattern that the processor's own prefetching follows
// with lines nobody reads.
constexpr size_t kPrefetchAhead = 64;

#if defined(__SSE2__)
// A dot of grey and opacity a over a pixel, every channel at once, by the
// blending library's rule (blendChannel): old + floor((a - old) * a / 256).
// The product needs 17 bits, so it is taken as the high half of
// (2 * (a - old)) * (128 * a), which is that floor exactly. The pixel's
// unused byte is worked too and masked off by the caller.
struct alignas(16) ShadeLanes {
    __m128i shade;  // a in each 16-bit lane
    __m128i scaled; // 128 * a in each 16-bit lane
};
struct ShadeTable {
    ShadeLanes lanes[256];
    ShadeTable() {
        for (int a = 0; a < 256; ++a)
            lanes[a] = ShadeLanes{_mm_set1_epi16(static_cast<short>(a)), _mm_set1_epi16(static_cast<short>(a * 128))};
    }
};

inline uint32_t blendDot(uint32_t under, const ShadeLanes &shade) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i old = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(under)), zero);
    const __m128i toward = _mm_sub_epi16(shade.shade, old);
    const __m128i moved = _mm_mulhi_epi16(_mm_add_epi16(toward, toward), shade.scaled);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(old, moved), zero)));
}

// Straight into the screen's memory, where each channel is a whole byte of
// a 32-bit pixel: blendPixelDirect's result, to the bit, with the marks
// written in place.
bool drawsDirectly(const SDL_PixelFormat *f) {
    return blendsDirectly(f) && f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

void drawDirect(const UnclearedVector<QueuedDot> &dots) {
    static const ShadeTable table;
    SDL_Surface *screen = scene.screen;
    const SDL_PixelFormat &f = *screen->format;
    const uint32_t colours = f.Rmask | f.Gmask | f.Bmask;
    const uint32_t opaqueWhite = SDL_MapRGBA(screen->format, 255, 255, 255, 255);
    uint8_t *const pixels = static_cast<uint8_t *>(screen->pixels);
    const size_t count = dots.size(), first = scene.markedPoints.size();
    scene.markedPoints.resize(first + count);
    MarkedPoint *marks = scene.markedPoints.data() + first;
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count)
            __builtin_prefetch(pixels + dots[i + kPrefetchAhead].at, 1);
        const uint32_t at = dots[i].at, a = dots[i].shade & 0xFF;
        uint32_t *p = reinterpret_cast<uint32_t *>(pixels + at);
        const uint32_t under = *p;
        marks[i] = MarkedPoint{at, under};
        *p = a == 255 ? opaqueWhite : blendDot(under, table.lanes[a]) & colours;
    }
}
#else
bool drawsDirectly(const SDL_PixelFormat *) {
    return false;
}
void drawDirect(const UnclearedVector<QueuedDot> &) {}
#endif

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
    finishBackground();
    if (scene.queuedDots.empty())
        return;
    if (drawsDirectly(scene.screen->format))
        drawDirect(scene.queuedDots);
    else
        drawThroughLibrary(scene.queuedDots);
    scene.queuedDots.clear();
}
