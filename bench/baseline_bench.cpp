// Baselines: a bare full-screen blit and a surface-sized memcpy, and the raw
// pixel access of the toolkit, per pixel.
#include "bench/bench_support.h"
#include "toolkit/surface.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Both surfaces come from benchSurface with equal masks and no alpha, so the blit has no pixel
// format to convert and nothing to blend.
void BM_FullScreenBlit(benchmark::State &state) {
    openDummyScreen();
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_Surface *src = benchSurface(w, h), *dst = benchSurface(w, h);
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::ClobberMemory();
    }
    // The product is 64-bit: at 3840x2160 one pass is 15360 * 2160 = 33,177,600 bytes, so 65
    // passes would already overflow 32 bits.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src->pitch) * h);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}
BENCHMARK(BM_FullScreenBlit)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_SurfaceMemcpy(benchmark::State &state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_Surface *src = benchSurface(w, h), *dst = benchSurface(w, h);
    // Counts whole rows by pitch. One copy can span the surface because src and dst share size and
    // format, hence pitch.
    const size_t bytes = static_cast<size_t>(src->pitch) * h;
    for (auto _ : state) {
        std::memcpy(dst->pixels, src->pixels, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}
BENCHMARK(BM_SurfaceMemcpy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// One full 1920x1080 surface read, or written, pixel by pixel.
void BM_GetPixel(benchmark::State &state) {
    SDL_Surface *s = benchSurface(1920, 1080);
    for (auto _ : state) {
        // Unsigned, so the sum may wrap: 2,073,600 pixels of 0x142850 far exceed 32 bits.
        uint32_t sum = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                sum += getPixel(s, x, y);
        // Marks the sum as used; otherwise the compiler could drop the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * s->w * s->h);
    SDL_FreeSurface(s);
}
BENCHMARK(BM_GetPixel)->Unit(benchmark::kMicrosecond);

void BM_PutPixel(benchmark::State &state) {
    SDL_Surface *s = benchSurface(1920, 1080);
    for (auto _ : state) {
        // x ^ y changes from pixel to pixel and stays below 2048, so the loop can't shrink to a
        // constant fill.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                putPixel(s, x, y, static_cast<uint32_t>(x ^ y));
        // Makes the stores count as seen, since nothing here reads the pixels back.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s->w * s->h);
    SDL_FreeSurface(s);
}
BENCHMARK(BM_PutPixel)->Unit(benchmark::kMicrosecond);

} // namespace
