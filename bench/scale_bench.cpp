// Scaling the classic 1024x768 picture to the screen, as a ratio to copying
// a surface of the result's size (memcpy) measured in the same run.
#include "bench/bench_support.h"
#include "toolkit/scale.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

double secondsOf(const std::chrono::steady_clock::time_point &start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScaleToScreen(benchmark::State &state) {
    openDummyScreen();
    const uint16_t w = static_cast<uint16_t>(state.range(0)), h = static_cast<uint16_t>(state.range(1));
    SDL_Surface *picture = benchSurface(1024, 768);
    SDL_Surface *copyFrom = benchSurface(w, h), *copyTo = benchSurface(w, h);
    const size_t bytes = static_cast<size_t>(copyFrom->pitch) * h;
    double scaling = 0, copying = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SDL_Surface *scaled = scaleSurface(picture, w, h);
        benchmark::DoNotOptimize(scaled->pixels);
        SDL_FreeSurface(scaled);
        scaling += secondsOf(start);

        start = std::chrono::steady_clock::now();
        std::memcpy(copyTo->pixels, copyFrom->pixels, bytes);
        benchmark::ClobberMemory();
        copying += secondsOf(start);
    }
    // Each pass times one scaling (allocation included) and one copy.
    state.counters["ratio"] = scaling / copying;
    SDL_FreeSurface(picture);
    SDL_FreeSurface(copyFrom);
    SDL_FreeSurface(copyTo);
}
BENCHMARK(BM_ScaleToScreen)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

} // namespace
