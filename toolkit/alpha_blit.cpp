#include "toolkit/alpha_blit.h"

#include "platform/cpu.h"
#include "toolkit/surface.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

// The rectangle a blit touches after clipping: where it reads in src, where
// it writes in dst, and its size in px.
struct Span {
    int srcX, srcY;
    int dstX, dstY;
    int w, h;
};

// SDL_UpperBlit's clip for a null source rectangle, step for step. The
// position goes through Sint16 first, as it does in blitAt's SDL_Rect.
Span clipToDestination(const SDL_Surface *src, int x, int y, const SDL_Surface *dst) {
    const SDL_Rect &clip = dst->clip_rect;
    Span span{0, 0, static_cast<Sint16>(x), static_cast<Sint16>(y), src->w, src->h};
    int dx = clip.x - span.dstX;
    if (dx > 0) {
        span.w -= dx;
        span.dstX += dx;
        span.srcX += dx;
    }
    dx = span.dstX + span.w - clip.x - clip.w;
    if (dx > 0)
        span.w -= dx;
    int dy = clip.y - span.dstY;
    if (dy > 0) {
        span.h -= dy;
        span.dstY += dy;
        span.srcY += dy;
    }
    dy = span.dstY + span.h - clip.y - clip.h;
    if (dy > 0)
        span.h -= dy;
    return span;
}

#if defined(__SSE2__)
// Four pixels at once on 16-bit lanes. Per byte, SDL's result is
// d + floor((s - d) * alpha / 256) below alpha 255 and s at 255, which is
// (s * w + d * (256 - w)) >> 8 with w = alpha, or 256 at alpha 255; every
// term fits 16 bits (at most 255 * 256). The alpha byte's lane is thrown
// away for d's top byte.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(256);
    auto half = [&](__m128i s16, __m128i d16) {
        __m128i w =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        w = _mm_add_epi16(w, _mm_srli_epi16(_mm_add_epi16(w, one), 8)); // 255 -> 256
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s16, w), _mm_mullo_epi16(d16, _mm_sub_epi16(full, w)));
        return _mm_srli_epi16(sum, 8);
    };
    const __m128i low = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000));
    return _mm_or_si128(_mm_andnot_si128(top, _mm_packus_epi16(low, high)), _mm_and_si128(top, d));
}

// True when all four pixels of s are clear: blending them changes nothing,
// and a flake's corners often are four of them.
inline bool allClear(__m128i s) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, top), _mm_setzero_si128())) == 0xFFFF;
}

// The last one to three pixels of a row as one vector, the lanes past the
// end zero. Blended as four and stored as one to three: a row of a flake
// picture is a few dozen bytes, and one pixel at a time costs more than the
// four-lane blend.
inline __m128i loadTail(const uint32_t *p, int n) {
    const __m128i first =
        n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)) : _mm_cvtsi32_si128(static_cast<int>(p[0]));
    return n == 3 ? _mm_unpacklo_epi64(first, _mm_cvtsi32_si128(static_cast<int>(p[2]))) : first;
}
inline void storeTail(uint32_t *p, __m128i v, int n) {
    if (n == 1) {
        p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), v);
    if (n == 3)
        p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

#else
// SDL's blend of one source pixel s over d (see the header). Alpha 0 needs no
// case of its own: the products vanish and d comes back whole.
inline uint32_t blendOne(uint32_t s, uint32_t d) {
    const uint32_t alpha = s >> 24;
    if (alpha == 255)
        return (s & 0x00FFFFFF) | (d & 0xFF000000);
    const uint32_t d1 = d & 0xFF00FF, d2 = d & 0xFF00;
    const uint32_t outer = (d1 + (((s & 0xFF00FF) - d1) * alpha >> 8)) & 0xFF00FF;
    const uint32_t middle = (d2 + (((s & 0xFF00) - d2) * alpha >> 8)) & 0xFF00;
    return outer | middle | (d & 0xFF000000);
}
#endif

// A row kept whole, then blended: rows of fewer than four pixels, and every
// row where SSE2 is missing.
void keepAndBlendShortRow(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    std::memcpy(kept, d, static_cast<size_t>(w) * 4);
    blendAlphaRow(s, d, w);
}

} // namespace

#if defined(__SSE2__)
void blendAlphaRow(const uint32_t *s, uint32_t *d, int w) {
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        if (allClear(sv))
            continue;
        __m128i *dp = reinterpret_cast<__m128i *>(d + i);
        _mm_storeu_si128(dp, blendFour(sv, _mm_loadu_si128(dp)));
    }
    if (i < w)
        storeTail(d + i, blendFour(loadTail(s + i, w - i), loadTail(d + i, w - i)), w - i);
}

namespace {

// Four pixels from d onward: kept, then blended, unless all four of s are
// clear.
inline void keepAndBlendFour(const uint32_t *s, uint32_t *d, uint32_t *kept, __m128i dv) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(kept), dv);
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    if (!allClear(sv))
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), blendFour(sv, dv));
}

#if defined(__GNUC__)
#define WINTERVALE_AVX2 __attribute__((target("avx2")))

// blendFour on each half: AVX2 unpacks, shuffles and packs within 128-bit
// halves, so each half is worked exactly as four pixels are.
WINTERVALE_AVX2 inline __m256i blendEight(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1), full = _mm256_set1_epi16(256);
    auto half = [&](__m256i s16, __m256i d16) WINTERVALE_AVX2 {
        __m256i w =
            _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        w = _mm256_add_epi16(w, _mm256_srli_epi16(_mm256_add_epi16(w, one), 8)); // 255 -> 256
        __m256i sum =
            _mm256_add_epi16(_mm256_mullo_epi16(s16, w), _mm256_mullo_epi16(d16, _mm256_sub_epi16(full, w)));
        return _mm256_srli_epi16(sum, 8);
    };
    const __m256i low = half(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i high = half(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    return _mm256_or_si256(_mm256_andnot_si256(top, _mm256_packus_epi16(low, high)), _mm256_and_si256(top, d));
}

// The four pixels at a and the four at b (a <= b) in one: dv holds d's
// pixels there, read before either block was stored.
WINTERVALE_AVX2 inline void keepAndBlendTwoFours(const uint32_t *s, uint32_t *d, uint32_t *kept, int a, int b,
                                                 __m256i dv) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(kept + a), _mm256_castsi256_si128(dv));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(kept + b), _mm256_extracti128_si256(dv, 1));
    const __m256i sv =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(s + b), reinterpret_cast<const __m128i *>(s + a));
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, top), _mm256_setzero_si256())) == -1)
        return;
    const __m256i out = blendEight(sv, dv);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + a), _mm256_castsi256_si128(out));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + b), _mm256_extracti128_si256(out, 1));
}

// The blocks of keepAndBlendAlphaRowByFours, two at a time. A row of five
// to eight pixels, most of a flake's rows, is then one blend instead of two.
WINTERVALE_AVX2 inline void byEights(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    const int last = w - 4;
    auto pixelsAt = [d](int a, int b) WINTERVALE_AVX2 {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(d + b), reinterpret_cast<const __m128i *>(d + a));
    };
    const __m256i lastAlone = pixelsAt(last, last); // read before the block it overlaps is stored
    int i = 0;
    for (; i + 4 < last; i += 8)
        keepAndBlendTwoFours(s, d, kept, i, i + 4, pixelsAt(i, i + 4));
    if (i < last)
        keepAndBlendTwoFours(s, d, kept, i, last, pixelsAt(i, last));
    else
        keepAndBlendTwoFours(s, d, kept, last, last, lastAlone);
}

// Every row of a picture in one call: a flake's rows are a few pixels
// wide, and a call and a dispatch for each cost about as much as its blend.
WINTERVALE_AVX2 void byEightsRows(const uint8_t *s, int sPitch, uint8_t *d, int dPitch, uint32_t *kept, int w,
                                  int h) {
    for (int y = 0; y < h; ++y, s += sPitch, d += dPitch, kept += w)
        byEights(reinterpret_cast<const uint32_t *>(s), reinterpret_cast<uint32_t *>(d), kept, w);
}
#else
void byEights(const uint32_t *, uint32_t *, uint32_t *, int) {}
void byEightsRows(const uint8_t *, int, uint8_t *, int, uint32_t *, int, int) {}
#endif

} // namespace

// A flake picture's row is a few pixels wide, rarely a multiple of four:
// the last four pixels go as one block that overlaps the one before it,
// with the destination read before anything is stored, so that the pixels
// in both blocks are blended from the same values and come out alike.
void keepAndBlendAlphaRowByFours(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    if (w < 4) {
        keepAndBlendShortRow(s, d, kept, w);
        return;
    }
    const int last = w - 4;
    const __m128i lastBlock = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + last));
    for (int i = 0; i < last; i += 4)
        keepAndBlendFour(s + i, d + i, kept + i, _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i)));
    keepAndBlendFour(s + last, d + last, kept + last, lastBlock);
}

bool keepAndBlendAlphaRowByEights(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    if (!hasAvx2())
        return false;
    if (w < 4)
        keepAndBlendShortRow(s, d, kept, w);
    else
        byEights(s, d, kept, w);
    return true;
}
#else
void blendAlphaRow(const uint32_t *s, uint32_t *d, int w) {
    for (int i = 0; i < w; ++i)
        d[i] = blendOne(s[i], d[i]);
}

void keepAndBlendAlphaRowByFours(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    keepAndBlendShortRow(s, d, kept, w);
}

bool keepAndBlendAlphaRowByEights(const uint32_t *, uint32_t *, uint32_t *, int) {
    return false;
}
#endif

void keepAndBlendAlphaRow(const uint32_t *s, uint32_t *d, uint32_t *kept, int w) {
    if (!keepAndBlendAlphaRowByEights(s, d, kept, w))
        keepAndBlendAlphaRowByFours(s, d, kept, w);
}

void keepAndBlendAlphaRows(const uint8_t *src, int srcPitch, uint8_t *dst, int dstPitch, uint32_t *kept, int w,
                           int h) {
#if defined(__SSE2__)
    if (w >= 4 && hasAvx2()) {
        byEightsRows(src, srcPitch, dst, dstPitch, kept, w, h);
        return;
    }
#endif
    for (int y = 0; y < h; ++y, src += srcPitch, dst += dstPitch, kept += w)
        keepAndBlendAlphaRow(reinterpret_cast<const uint32_t *>(src), reinterpret_cast<uint32_t *>(dst), kept, w);
}

bool blitsAlphaDirectly(const SDL_Surface *src, const SDL_Surface *dst) {
    const SDL_PixelFormat *s = src->format, *d = dst->format;
    // Colour key and surface alpha make no difference to SDL's per-pixel
    // blit in 1.2.15, but the tests do not cover them: such pictures keep
    // going through SDL.
    const bool sourceFits = s->BytesPerPixel == 4 && s->Amask == 0xFF000000 && s->alpha == SDL_ALPHA_OPAQUE &&
                            (src->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK)) == SDL_SRCALPHA;
    const bool destinationFits = blendsDirectly(d) && (dst->flags & SDL_RLEACCELOK) == 0;
    const bool sameColours = s->Rmask == d->Rmask && s->Gmask == d->Gmask && s->Bmask == d->Bmask;
    return sourceFits && destinationFits && sameColours && !needsLock(src) && !needsLock(dst) &&
           src->locked == 0 && dst->locked == 0;
}

void blitAlphaDirect(SDL_Surface *src, int x, int y, SDL_Surface *dst) {
    const Span span = clipToDestination(src, x, y, dst);
    if (span.w <= 0 || span.h <= 0)
        return;
    // Flakes land at scattered places on a screen far larger than the cache:
    // asking for all their rows first lets the misses overlap instead of
    // coming one row at a time.
    const int pitch = dst->pitch, srcPitch = src->pitch;
    uint8_t *d = pixelAddress(dst, span.dstX, span.dstY);
    const uint8_t *s = pixelAddress(src, span.srcX, span.srcY);
    for (int row = 0; row < span.h; ++row) {
        __builtin_prefetch(d + row * pitch, 1);
        __builtin_prefetch(d + row * pitch + (span.w - 1) * 4, 1);
    }
    for (int row = 0; row < span.h; ++row, d += pitch, s += srcPitch)
        blendAlphaRow(reinterpret_cast<const uint32_t *>(s), reinterpret_cast<uint32_t *>(d), span.w);
}
