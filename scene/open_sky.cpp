/*
 * Moves flakes in groups of four with AVX2 and writes their dots, giving back how many it
 * finished. A group is computed and tested in registers, and its flakes and dots are stored only
 * after every test passes, so a refused group stays as it was. Where AVX2 cannot be used, the same
 * entry point returns 0.
 */
#include "scene/open_sky.h"

#include "platform/cpu.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace {

// No FMA is asked for with AVX2: a fused multiply-add would round once where
// the one-by-one step rounds twice.
__attribute__((target("avx2"))) int stepFours(Flake *flakes, int count, const OpenSky &sky, QueuedDot *dots) {
    const __m256d wind = _mm256_set1_pd(sky.wind), one = _mm256_set1_pd(1.0);
    // With a height of 600 the last accepted row is 598, so the row below a stepped flake is still
    // on the screen.
    const __m128i lastRow = _mm_set1_epi32(sky.height - 2), lastColumn = _mm_set1_epi32(sky.width - 1);
    const __m128i waiting = _mm_set1_epi32(sky.waitingColumn), zero = _mm_setzero_si128();
    const __m128i pitch = _mm_set1_epi32(static_cast<int>(sky.pitch));
    const __m128i pixelBytes = _mm_set1_epi32(static_cast<int>(sky.pixelBytes));
    const __m128i shade = _mm_set1_epi32(static_cast<int>(sky.shade));
    const char *page = sky.pages != nullptr ? sky.pages->next : nullptr;
    const char *const pagesEnd = sky.pages != nullptr ? sky.pages->end : nullptr;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Flake *f = flakes + i;
        if (page < pagesEnd) {
            __builtin_prefetch(page);
            page += kPageBytes;
        }
        if ((f[0].layer ^ sky.layer) | (f[1].layer ^ sky.layer) | (f[2].layer ^ sky.layer) | (f[3].layer ^ sky.layer))
            break;
        // Lanes in the order 0, 2, 1, 3, which the unpacking gives and undoes.
        const __m256d xy01 = _mm256_loadu2_m128d(&f[1].x, &f[0].x), xy23 = _mm256_loadu2_m128d(&f[3].x, &f[2].x);
        const __m256d speed = _mm256_set_pd(f[3].speed, f[1].speed, f[2].speed, f[0].speed);
        const __m256d x = _mm256_add_pd(_mm256_unpacklo_pd(xy01, xy23), _mm256_mul_pd(wind, speed));
        const __m256d y = _mm256_add_pd(_mm256_unpackhi_pd(xy01, xy23), speed);
        const __m128i column = _mm256_cvttpd_epi32(x), row = _mm256_cvttpd_epi32(y);
        // A waiting column of -1 adds no refusal, as columns below zero are refused already.
        const __m128i off = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(row, lastRow), _mm_cmpgt_epi32(zero, column)),
                                         _mm_or_si128(_mm_cmpgt_epi32(column, lastColumn), _mm_cmpeq_epi32(column, waiting)));
        // Must come before the lookup below, which uses the columns as indexes into tops.
        if (_mm_movemask_epi8(off) != 0)
            break;
        alignas(16) int columns[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(columns), column);
        const __m128i top = _mm_setr_epi32(sky.tops[columns[0]], sky.tops[columns[1]], sky.tops[columns[2]],
                                           sky.tops[columns[3]]);
        const __m128i below = _mm256_cvttpd_epi32(_mm256_add_pd(y, one));
        // With a top of 500, y = 498.7 gives 499 and passes, while 499.2 gives 500 and ends the
        // run.
        if (_mm_movemask_epi8(_mm_cmplt_epi32(below, top)) != 0xFFFF)
            break;
        const __m256d xy02 = _mm256_unpacklo_pd(x, y), xy13 = _mm256_unpackhi_pd(x, y);
        _mm_storeu_pd(&f[0].x, _mm256_castpd256_pd128(xy02));
        _mm_storeu_pd(&f[1].x, _mm256_extractf128_pd(xy02, 1));
        _mm_storeu_pd(&f[2].x, _mm256_castpd256_pd128(xy13));
        _mm_storeu_pd(&f[3].x, _mm256_extractf128_pd(xy13, 1));
        // The shuffle swaps the middle lanes back, so the offsets stand in flake order before each
        // is paired with the shade.
        const __m128i at = _mm_shuffle_epi32(
            _mm_add_epi32(_mm_mullo_epi32(row, pitch), _mm_mullo_epi32(column, pixelBytes)), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dots + i), _mm_unpacklo_epi32(at, shade));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dots + i + 2), _mm_unpackhi_epi32(at, shade));
    }
    // Handed back so that the next call goes on from the page after the last one asked for.
    if (sky.pages != nullptr)
        sky.pages->next = page;
    return i;
}

} // namespace

int stepOpenSkyFours(Flake *flakes, int count, const OpenSky &sky, QueuedDot *dots) {
    // Tested at run time, since AVX2 instructions fault on a processor that lacks them.
    return hasAvx2() ? stepFours(flakes, count, sky, dots) : 0;
}
#else
int stepOpenSkyFours(Flake *, int, const OpenSky &, QueuedDot *) {
    return 0;
}
#endif
