// The cost of the flake set-up and of a frame, at 1920x1080 and 3840x2160, on
// a fresh scene and on one with 20,000 frames of settled snow. Every figure is
// also given as a ratio to yardsticks measured in the same run, so runs on
// different machines compare: one bare full-screen blit of the background
// (counter "blits") and, for the frame, one memcpy of a screen-sized buffer
// (counter "memcpys"). BM_DecodePack times the decoding of the pack's
// pictures, the yardstick of bench/startup.sh. The scene takes the settings
// given to wintervale-bench (bench/settings.h); counter "flakes" is its count.
#include "bench/settings.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/scene.h"
#include "scene/snowfall.h"
#include "shell/assets.h"
#include "tests/support/fixture_pack.h"
#include "toolkit/surface.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPackWidth = 1920;
constexpr int kPackHeight = 1080;
constexpr int kSettleFrames = 20000;

// A 1920x1080 pack with ground, ledges and glass on every layer, written once
// per process into a temporary folder.
std::string fixturePackFolder() {
    static std::string folder;
    if (!folder.empty())
        return folder;
    folder = (fs::temp_directory_path() / ("wintervale-bench-" + std::to_string(getpid()))).string() + "/";
    FixturePack pack;
    pack.width = kPackWidth;
    pack.height = kPackHeight;
    pack.groundRows = 60;
    pack.flakeSize = 96;
    pack.starSize = 40;
    pack.editLayer = [](int k, Image &image) {
        for (int i = 0; i < 6; ++i)
            image.fillRect((97 * k + 311 * i) % (kPackWidth - 200), 200 + 120 * i + 7 * k, 200, 8,
                           static_cast<uint8_t>(80 + 10 * k), 120, 60);
        if (k % 4 == 1)
            image.fillRect(300 + 40 * k, 500 + 10 * k, 400, 3, 255, 0, 255);
    };
    writeFixturePack(folder, pack);
    std::atexit([] { fs::remove_all(folder); });
    return folder;
}

std::string packFolder() {
    std::string installed = executableDirectory() + kDataFolder;
    return fs::exists(installed + "BG.jpg") ? installed : fixturePackFolder();
}

void freeScene() {
    for (Flake &flake : scene.flakes)
        if (flake.image != nullptr)
            SDL_FreeSurface(flake.image);
    SDL_Quit(); // the other surfaces are not freed: the process ends soon
    resetScene();
}

// The real start-up on the dummy driver, at the given size; false on failure.
bool openScene(benchmark::State &state, int width, int height, bool withFlakes) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    resetScene();
    useVirtualClock(0);
    seedRandom(1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 ||
        (scene.screen = SDL_SetVideoMode(width, height, 32, SDL_SWSURFACE)) == nullptr) {
        state.SkipWithError("cannot open the dummy screen");
        return false;
    }
    scene.screenWidth = width;
    scene.screenHeight = height;
    applySettings(benchSettings);
    scene.dataFolder = packFolder();
    if (!loadAssets() || (withFlakes && setUpFlakes() == 0)) {
        state.SkipWithError("cannot load the pack");
        return false;
    }
    state.counters["flakes"] = static_cast<double>(scene.flakeCount);
    // Not fixturePackFolder(): asking for it writes the fixture pack.
    state.SetLabel(scene.dataFolder == executableDirectory() + kDataFolder ? "default pack" : "fixture pack");
    return true;
}

// Seconds of one bare blit of the background over the whole screen: the
// median of 15 batches of 10, so that a busy moment of the machine does not
// make the yardstick.
double bareBlitSeconds() {
    const int batches = 15, blits = 10;
    std::vector<double> perBlit;
    blitAt(scene.background, 0, 0, scene.screen, nullptr);
    for (int b = 0; b < batches; ++b) {
        auto start = Clock::now();
        for (int i = 0; i < blits; ++i)
            blitAt(scene.background, 0, 0, scene.screen, nullptr);
        perBlit.push_back(std::chrono::duration<double>(Clock::now() - start).count() / blits);
    }
    std::sort(perBlit.begin(), perBlit.end());
    return perBlit[batches / 2];
}

// The middle value; sorts `values`, which must not be empty.
double median(std::vector<double> &values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times `work` and, right after it in every iteration, two yardsticks, so all
// see the same load of a shared machine: one bare blit of the background onto
// a spare screen-sized surface ("blits" is the work's time over the blit's),
// and one memcpy between two malloc'd buffers of the screen's pitch x height
// bytes ("memcpys"). Neither touches the screen the work draws on. Every
// counter is the median over the iterations, ratios taken iteration by
// iteration, so a busy moment of the machine moves no figure.
template <typename Work> void measureAgainstBlit(benchmark::State &state, Work work) {
    SDL_Surface *spare = SDL_ConvertSurface(scene.screen, scene.screen->format, SDL_SWSURFACE);
    const size_t bytes = static_cast<size_t>(scene.screen->pitch) * scene.screen->h;
    // Filled once, so the pages are mapped before the first timed copy.
    char *from = static_cast<char *>(std::malloc(bytes)), *to = static_cast<char *>(std::malloc(bytes));
    std::memset(from, 1, bytes);
    std::memset(to, 2, bytes);
    std::vector<double> workMs, blitMs, memcpyMs, blits, memcpys;
    for (auto _ : state) {
        auto a = Clock::now();
        work();
        auto b = Clock::now();
        blitAt(scene.background, 0, 0, spare, nullptr);
        auto c = Clock::now();
        std::memcpy(to, from, bytes);
        benchmark::ClobberMemory();
        auto d = Clock::now();
        workMs.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        blitMs.push_back(std::chrono::duration<double, std::milli>(c - b).count());
        memcpyMs.push_back(std::chrono::duration<double, std::milli>(d - c).count());
        blits.push_back(workMs.back() / blitMs.back());
        memcpys.push_back(workMs.back() / memcpyMs.back());
    }
    state.counters["blits"] = median(blits);
    state.counters["blit_ms"] = median(blitMs);
    state.counters["memcpys"] = median(memcpys);
    state.counters["memcpy_ms"] = median(memcpyMs);
    state.counters["work_ms"] = median(workMs);
    std::free(from);
    std::free(to);
    SDL_FreeSurface(spare);
}

// Snow settles for many frames; the blit is left out to get there sooner.
// What each step draws is forgotten, not undone: kept, the records of
// 20,000 frames grew to gigabytes, and the first timed frame undid them all.
// The next real frame lays the background whole.
void settle(int frames) {
    for (int i = 0; i < frames; ++i) {
        for (SDL_Surface *layer : scene.collisionLayers)
            lockIfNeeded(layer);
        stepSnowfall();
        for (SDL_Surface *layer : scene.collisionLayers)
            unlockIfNeeded(layer);
        scene.markedPoints.clear();
        scene.markedAreas.clear();
        scene.keptPixels.clear();
        scene.snowedPoints.clear();
        scene.screenHoldsFrame = 0;
    }
}

// setUpFlakes stage by stage (loading the six pictures, placement, speeds
// and pictures, the sort), each as a multiple of a bare blit.
void BM_SetUpFlakes(benchmark::State &state) {
    if (!openScene(state, kPackWidth, kPackHeight, false))
        return;
    const double blit = bareBlitSeconds();
    double load = 0, place = 0, size = 0, sort = 0;
    uint32_t seed = 1;
    auto since = [](Clock::time_point &mark) {
        auto now = Clock::now();
        double seconds = std::chrono::duration<double>(now - mark).count();
        mark = now;
        return seconds;
    };
    for (auto _ : state) {
        seedRandom(seed++);
        auto mark = Clock::now();
        if (!loadFlakeImages()) {
            state.SkipWithError("cannot load the flake pictures");
            break;
        }
        load += since(mark);
        placeFlakes();
        place += since(mark);
        benchmark::DoNotOptimize(sizeFlakes());
        freeFlakeImages();
        size += since(mark);
        sortFlakes();
        sort += since(mark);
        state.PauseTiming();
        for (Flake &flake : scene.flakes) {
            if (flake.image != nullptr)
                SDL_FreeSurface(flake.image);
            flake.image = nullptr;
        }
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["blits"] = (load + place + size + sort) / runs / blit;
    state.counters["load_blits"] = load / runs / blit;
    state.counters["place_blits"] = place / runs / blit;
    state.counters["size_blits"] = size / runs / blit;
    state.counters["sort_blits"] = sort / runs / blit;
    state.counters["blit_ms"] = blit * 1000;
    freeScene();
}

// The frame's fixed cost: locks and the background laid over the screen.
void BM_FrameFixedCost(benchmark::State &state) {
    if (!openScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true))
        return;
    measureAgainstBlit(state, [] {
        lockFrameSurfaces();
        copyWhole(scene.background, scene.screen);
        unlockFrameSurfaces();
    });
    freeScene();
}

// renderFrame whole on the virtual clock, where the wait costs nothing: the
// blit, star, sleigh and every flake. range(2) = 1: after 20,000 frames.
void BM_RenderFrame(benchmark::State &state) {
    if (!openScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true))
        return;
    if (state.range(2) != 0)
        settle(kSettleFrames);
    measureAgainstBlit(state, [] { renderFrame(); });
    freeScene();
}

// The byte offsets in the screen of the lines the last frame drew on: one
// for each dot, and every line of every picture's rows, clipped to the
// screen, in drawing order.
std::vector<size_t> linesDrawnLastFrame() {
    const SDL_Surface *screen = scene.screen;
    const size_t line = 64, bytesPerPixel = screen->format->BytesPerPixel;
    std::vector<size_t> lines;
    for (const MarkedPoint &point : scene.markedPoints)
        lines.push_back(point.at / line * line);
    for (const MarkedArea &marked : scene.markedAreas) {
        const int left = std::max<int>(marked.area.x, 0), top = std::max<int>(marked.area.y, 0);
        const int right = std::min<int>(marked.area.x + marked.area.w, screen->w);
        const int bottom = std::min<int>(marked.area.y + marked.area.h, screen->h);
        for (int y = top; y < bottom && left < right; ++y) {
            const size_t row = static_cast<size_t>(y) * screen->pitch;
            for (size_t at = (row + left * bytesPerPixel) / line * line; at < row + right * bytesPerPixel; at += line)
                lines.push_back(at);
        }
    }
    return lines;
}

// The least a frame's drawing can cost here: every screen line that one
// frame draws on and the next undoes, touched twice with nothing computed,
// one word each, asked for many lines ahead. The lines come from real
// frames of the scene, so their number and spread are the frame's own.
void BM_FrameLinesFloor(benchmark::State &state) {
    if (!openScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true))
        return;
    constexpr int kFrames = 8;
    std::vector<std::vector<size_t>> frames;
    for (int i = 0; i < kFrames; ++i) {
        renderFrame();
        frames.push_back(linesDrawnLastFrame());
    }
    auto *pixels = static_cast<uint8_t *>(scene.screen->pixels);
    auto touch = [pixels](const std::vector<size_t> &lines) {
        constexpr size_t ahead = 64;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i + ahead < lines.size())
                __builtin_prefetch(pixels + lines[i + ahead], 1);
            *reinterpret_cast<uint32_t *>(pixels + lines[i]) += 1;
        }
    };
    int frame = 0;
    measureAgainstBlit(state, [&] {
        touch(frames[frame]);                      // undoing the last frame
        touch(frames[(frame + 1) % kFrames]);      // drawing this one
        frame = (frame + 1) % kFrames;
    });
    state.counters["lines"] = static_cast<double>(frames[0].size());
    freeScene();
}

// The yardstick of the start-up: the background and the 16 collision layers
// decoded once with SDL_image, as the saver decodes them, with no scaling or
// conversion. One core: SDL_image decodes on the calling thread.
void BM_DecodePack(benchmark::State &state) {
    const std::string folder = packFolder();
    std::vector<std::string> files = {folder + "BG.jpg"};
    for (int i = 1; i <= kCollisionLayerCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "COL%02i.gif", i);
        files.push_back(folder + name);
    }
    for (auto _ : state) {
        for (const std::string &file : files) {
            // The program's own decoders: giflib for the layers, SDL_image for the rest.
            SDL_Surface *picture = loadPicture(file.c_str());
            if (picture == nullptr) {
                state.SkipWithError(("cannot decode " + file).c_str());
                return;
            }
            SDL_FreeSurface(picture);
        }
    }
    state.SetLabel(folder == executableDirectory() + kDataFolder ? "default pack" : "fixture pack");
}

// The snowfall step alone, the part that grows with the settled snow.
void BM_StepSnowfall(benchmark::State &state) {
    if (!openScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true))
        return;
    if (state.range(2) != 0)
        settle(kSettleFrames);
    measureAgainstBlit(state, [] { settle(1); });
    freeScene();
}

} // namespace

BENCHMARK(BM_DecodePack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SetUpFlakes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameFixedCost)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "settled"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_FrameLinesFloor)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_StepSnowfall)
    ->ArgNames({"w", "h", "settled"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
