// The program's own SDL_gfx calls against the library's, on the work a frame
// or a start-up gives them: frost marks, reins, a line of loading text, a
// flake's shrink, the star's RGBA blit. Both run in every iteration, each
// first in turn, on surfaces of their own. The counters are medians over the
// iterations; the ratio is the stand-in's time over the library's, taken
// iteration by iteration (below 1: the stand-in is faster).
#include "bench/bench_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxBlitFunc.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_rotozoom.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One side's work on its own surfaces: true for the library, false for the
// stand-in.
using Work = std::function<void(bool library)>;

void compareTimes(benchmark::State &state, const Work &work) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> libraryUs, standinUs, ratios;
    bool libraryFirst = true;
    for (auto _ : state) {
        double times[2] = {0, 0}; // [0] library, [1] stand-in
        for (int pass = 0; pass < 2; ++pass) {
            const bool library = (pass == 0) == libraryFirst;
            const auto start = Clock::now();
            work(library);
            benchmark::ClobberMemory();
            times[library ? 0 : 1] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        libraryFirst = !libraryFirst;
        libraryUs.push_back(times[0]);
        standinUs.push_back(times[1]);
        ratios.push_back(times[1] / times[0]);
    }
    state.counters["library_us"] = median(libraryUs);
    state.counters["standin_us"] = median(standinUs);
    state.counters["ratio"] = median(ratios);
}

SDL_Surface *screenOfDepth(int depth) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenW, kScreenH, depth, 0, 0, 0, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 20, 40, 80));
    return s;
}

SDL_Surface *argbPicture(int w, int h, std::mt19937 &random) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, 0x00FF0000, 0x0000FF00,
                                          0x000000FF, 0xFF000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch)[x] =
                static_cast<Uint32>(random());
    return s;
}

// 20,000 frost marks (white at alpha 48) at random places, at the depth.
void BM_StandinPixels(benchmark::State &state) {
    openDummyScreen();
    const int depth = static_cast<int>(state.range(0));
    SDL_Surface *screens[2] = {screenOfDepth(depth), screenOfDepth(depth)};
    std::mt19937 random(48);
    std::vector<SDL_Rect> points(20000);
    for (SDL_Rect &p : points)
        p = {static_cast<Sint16>(random() % kScreenW), static_cast<Sint16>(random() % kScreenH), 0, 0};
    compareTimes(state, [&](bool library) {
        SDL_Surface *screen = screens[library ? 0 : 1];
        for (const SDL_Rect &p : points) {
            if (library)
                ::pixelRGBA(screen, p.x, p.y, 255, 255, 255, 48);
            else
                standin::pixelRGBA(screen, p.x, p.y, 255, 255, 255, 48);
        }
    });
    SDL_FreeSurface(screens[0]);
    SDL_FreeSurface(screens[1]);
}
BENCHMARK(BM_StandinPixels)->Arg(32)->Arg(8)->Unit(benchmark::kMicrosecond);

// 1,000 reins: lines of 10 to 60 pixels in every direction, alpha 196.
void BM_StandinReins(benchmark::State &state) {
    openDummyScreen();
    const int depth = static_cast<int>(state.range(0));
    SDL_Surface *screens[2] = {screenOfDepth(depth), screenOfDepth(depth)};
    std::mt19937 random(196);
    std::vector<SDL_Rect> lines(1000); // x, y from; w, h as a signed step
    for (SDL_Rect &l : lines)
        l = {static_cast<Sint16>(random() % kScreenW), static_cast<Sint16>(random() % kScreenH),
             static_cast<Uint16>(random() % 121), static_cast<Uint16>(random() % 121)};
    compareTimes(state, [&](bool library) {
        SDL_Surface *screen = screens[library ? 0 : 1];
        for (const SDL_Rect &l : lines) {
            const Sint16 x2 = static_cast<Sint16>(l.x + l.w - 60), y2 = static_cast<Sint16>(l.y + l.h - 60);
            if (library)
                ::aalineRGBA(screen, l.x, l.y, x2, y2, 82, 33, 0, 196);
            else
                standin::aalineRGBA(screen, l.x, l.y, x2, y2, 82, 33, 0, 196);
        }
    });
    SDL_FreeSurface(screens[0]);
    SDL_FreeSurface(screens[1]);
}
BENCHMARK(BM_StandinReins)->Arg(32)->Arg(8)->Unit(benchmark::kMicrosecond);

// A 40-character line of loading text, opaque, on a 32-bit screen.
void BM_StandinText(benchmark::State &state) {
    openDummyScreen();
    SDL_Surface *screens[2] = {screenOfDepth(32), screenOfDepth(32)};
    const char *text = "Loading the winter scene: 12 of 36 done";
    compareTimes(state, [&](bool library) {
        if (library)
            ::stringRGBA(screens[0], 100, 500, text, 255, 255, 255, 255);
        else
            standin::stringRGBA(screens[1], 100, 500, text, 255, 255, 255, 255);
    });
    SDL_FreeSurface(screens[0]);
    SDL_FreeSurface(screens[1]);
}
BENCHMARK(BM_StandinText)->Unit(benchmark::kMicrosecond);

// A 144 x 144 flake picture shrunk by the factor.
void BM_StandinShrink(benchmark::State &state) {
    std::mt19937 random(6);
    SDL_Surface *flake = argbPicture(144, 144, random);
    const int factor = static_cast<int>(state.range(0));
    compareTimes(state, [&](bool library) {
        SDL_Surface *small =
            library ? ::shrinkSurface(flake, factor, factor) : standin::shrinkSurface(flake, factor, factor);
        SDL_FreeSurface(small);
    });
    SDL_FreeSurface(flake);
}
BENCHMARK(BM_StandinShrink)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

// A 64 x 64 star picture blitted 100 times onto a 32-bit ARGB layer.
void BM_StandinRgbaBlit(benchmark::State &state) {
    std::mt19937 random(7);
    SDL_Surface *star = argbPicture(64, 64, random);
    SDL_Surface *layers[2] = {argbPicture(640, 360, random), argbPicture(640, 360, random)};
    compareTimes(state, [&](bool library) {
        for (int k = 0; k < 100; ++k) {
            SDL_Rect at{static_cast<Sint16>(k * 6), static_cast<Sint16>(k * 3), 0, 0};
            if (library)
                ::SDL_gfxBlitRGBA(star, nullptr, layers[0], &at);
            else
                standin::SDL_gfxBlitRGBA(star, nullptr, layers[1], &at);
        }
    });
    SDL_FreeSurface(star);
    SDL_FreeSurface(layers[0]);
    SDL_FreeSurface(layers[1]);
}
BENCHMARK(BM_StandinRgbaBlit)->Unit(benchmark::kMicrosecond);

} // namespace
