// Decoding a full-screen background (JPEG) and a sprite sheet's worth of
// alpha (PNG), through SDL_image and through the program's own decoders
// (toolkit/standins/image_load.h), both timed in every iteration. The
// counters are medians over the iterations; the ratio is ours over
// SDL_image's, taken iteration by iteration.
#include "tools/imagewrite/imagewrite.h"
#include "toolkit/standins/image_load.h"

#include <SDL/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Smooth hills of colour with grain over them, as a painted scene has; the
// alpha a soft disc, as a flake or a sleigh has at its edges.
Image scenePicture(int width, int height) {
    Image image(width, height);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int grain = static_cast<int>(random() % 24);
            int dx = x - width / 2, dy = y - height / 2;
            int inside = 255 - std::min(255, (dx * dx + dy * dy) * 255 / (width * width / 4 + 1));
            image.set(x, y, static_cast<uint8_t>((x * 255 / width + grain) & 255),
                      static_cast<uint8_t>((y * 255 / height + grain) & 255),
                      static_cast<uint8_t>(((x + y) / 8 + grain) & 255), static_cast<uint8_t>(inside));
        }
    return image;
}

std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_PictureDecoding(benchmark::State &state) {
    const bool jpeg = state.range(0) == 0;
    const Image picture = jpeg ? scenePicture(1920, 1080) : scenePicture(512, 512);
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             (jpeg ? "/wintervale-bench-decode.jpg" : "/wintervale-bench-decode.png");
    if (!(jpeg ? writeJpeg(path, picture) : writePng(path, picture))) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    const std::string bytes = fileBytes(path);
    std::remove(path.c_str());
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    std::vector<double> sdlUs, oursUs, ratios;
    using Clock = std::chrono::steady_clock;
    bool sdlFirst = true;
    for (auto _ : state) {
        double sdl = 0, ours = 0;
        // Each goes first in turn, so neither always finds the bytes in the cache.
        for (int pass = 0; pass < 2; ++pass) {
            const bool bySdl = (pass == 0) == sdlFirst;
            SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            auto start = Clock::now();
            SDL_Surface *decoded = bySdl ? IMG_Load_RW(source, 1) : loadImageStream(source, true);
            (bySdl ? sdl : ours) = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (decoded == nullptr) {
                state.SkipWithError(SDL_GetError());
                return;
            }
            SDL_FreeSurface(decoded);
        }
        sdlFirst = !sdlFirst;
        sdlUs.push_back(sdl);
        oursUs.push_back(ours);
        ratios.push_back(ours / sdl);
    }
    state.SetLabel(jpeg ? "JPEG 1920x1080" : "PNG 512x512 RGBA");
    state.counters["sdl_image_us"] = median(sdlUs);
    state.counters["ours_us"] = median(oursUs);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_PictureDecoding)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
