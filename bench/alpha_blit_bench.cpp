// A frame's near flakes: 384 small per-pixel-alpha pictures at random places
// on a 1920x1080 screen, through SDL_BlitSurface and through blitAlphaDirect,
// both timed in every iteration. The counters are medians over the
// iterations; the ratio is SDL's time over the direct one's, taken iteration
// by iteration.
#include "bench/bench_support.h"
#include "toolkit/alpha_blit.h"
#include "toolkit/surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kFlakes = 384; // near flakes drawn per frame
constexpr int kPictures = 8; // distinct flake pictures, as after shrinking
constexpr int kScreenW = 1920, kScreenH = 1080;

// A round flake: opaque core, a soft rim of translucent alpha, clear corners.
SDL_Surface *flakePicture(int size, std::mt19937 &random) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, size, size, 32, 0x00FF0000,
                                          0x0000FF00, 0x000000FF, 0xFF000000);
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double edge = radius - std::hypot(x - centre, y - centre); // px inside the rim
            int alpha = static_cast<int>(std::clamp(edge * 128.0, 0.0, 255.0));
            int grey = 200 + static_cast<int>(random() % 56);
            putPixel(s, x, y, SDL_MapRGBA(s->format, grey, grey, 255, alpha));
        }
    }
    return s;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_NearFlakeBlits(benchmark::State &state) {
    openDummyScreen();
    const int size = static_cast<int>(state.range(0));
    std::mt19937 random(1);
    std::vector<SDL_Surface *> pictures;
    for (int i = 0; i < kPictures; ++i)
        pictures.push_back(flakePicture(size, random));
    SDL_Surface *sdlScreen = benchSurface(kScreenW, kScreenH),
                *directScreen = benchSurface(kScreenW, kScreenH);
    if (!blitsAlphaDirectly(pictures[0], directScreen)) {
        state.SkipWithError("the direct blit refuses the flake pictures");
        return;
    }
    struct Place {
        int x, y;
    };
    std::vector<Place> places(kFlakes);
    std::vector<double> sdlUs, directUs, ratios;
    using Clock = std::chrono::steady_clock;
    bool sdlFirst = true;
    for (auto _ : state) {
        // Some flakes hang over the edges, as falling ones do.
        for (Place &p : places)
            p = {static_cast<int>(random() % (kScreenW + size)) - size,
                 static_cast<int>(random() % (kScreenH + size)) - size};
        double sdl = 0, direct = 0;
        // Each goes first in turn, so neither always finds the other's lines in the cache.
        for (int pass = 0; pass < 2; ++pass) {
            const bool bySdl = (pass == 0) == sdlFirst;
            auto start = Clock::now();
            for (int i = 0; i < kFlakes; ++i) {
                SDL_Surface *picture = pictures[i % kPictures];
                if (bySdl)
                    blitAt(picture, places[i].x, places[i].y, sdlScreen, nullptr);
                else
                    blitAlphaDirect(picture, places[i].x, places[i].y, directScreen);
            }
            benchmark::ClobberMemory();
            (bySdl ? sdl : direct) = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        sdlFirst = !sdlFirst;
        sdlUs.push_back(sdl);
        directUs.push_back(direct);
        ratios.push_back(sdl / direct);
    }
    state.counters["sdl_us"] = median(sdlUs);
    state.counters["direct_us"] = median(directUs);
    state.counters["ratio"] = median(ratios);
    for (SDL_Surface *p : pictures)
        SDL_FreeSurface(p);
    SDL_FreeSurface(sdlScreen);
    SDL_FreeSurface(directScreen);
}
BENCHMARK(BM_NearFlakeBlits)->Arg(16)->Arg(4)->Arg(24)->Unit(benchmark::kMicrosecond);

} // namespace
