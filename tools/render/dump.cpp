/*
 * Turns surfaces and the global scene record into PNG pictures and tab-separated text. The picture
 * writers copy pixel by pixel into an Image while the surface is locked, then leave the file to
 * writePng. The text writers print through a File and end in finish, whose result is theirs. Every
 * writer but writeSurfacePng reads scene, so its surfaces and fields must be set up before the
 * call.
 */
#include "dump.h"

#include "imagewrite.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/layers.h"
#include "scene/scene.h"
#include "toolkit/surface.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

// Closes the file on a path that never reaches finish; the result of fclose is lost here.
// unique_ptr skips the deleter for null, so a failed fopen is harmless.
struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// True when everything was written and the file closed cleanly.
bool finish(File file) {
    // Read before closing, since the stream cannot be asked afterwards.
    bool ok = std::ferror(file.get()) == 0;
    // release keeps FileCloser from closing a second time. fclose flushes what is still buffered,
    // so a full disk may show only here; it stands left of && to run even after an earlier error.
    return std::fclose(file.release()) == 0 && ok;
}

} // namespace

bool writeSurfacePng(const std::string &path, SDL_Surface *surface) {
    Image image(surface->w, surface->h);
    lockIfNeeded(surface);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            uint8_t *p = image.at(x, y);
            SDL_GetRGB(getPixel(surface, x, y), surface->format, &p[0], &p[1], &p[2]);
        }
    unlockIfNeeded(surface);
    return writePng(path, image);
}

// The layer's colours as the display format holds them, whatever its storage.
bool writeLayerPng(const std::string &path, int k) {
    SDL_Surface *layer = scene.collisionLayers[k];
    Image image(layer->w, layer->h);
    lockIfNeeded(layer);
    for (int y = 0; y < layer->h; ++y)
        for (int x = 0; x < layer->w; ++x) {
            uint8_t *p = image.at(x, y);
            SDL_GetRGB(layerPixel(k, x, y), scene.background->format, &p[0], &p[1], &p[2]);
        }
    unlockIfNeeded(layer);
    return writePng(path, image);
}

bool writeFlakesTsv(const std::string &path) {
    File file(std::fopen(path.c_str(), "wb")); // "\n", not "\r\n", on every host
    if (!file)
        return false;
    for (const Flake &flake : scene.flakes)
        std::fprintf(file.get(), "%.17g\t%.17g\t%.17g\t%d\t%d\n", flake.x, flake.y, flake.speed, flake.layer,
                     flake.shrink);
    return finish(std::move(file));
}

bool writeSceneTsv(const std::string &path) {
    File file(std::fopen(path.c_str(), "wb")); // "\n", not "\r\n", on every host
    if (!file)
        return false;
    // Borrowed: file still owns the stream, so f is dead once finish has closed it.
    FILE *f = file.get();
    std::fprintf(f, "windPhase\t%d\nwindDirection\t%d\n", scene.windPhase, scene.windDirection);
    std::fprintf(f, "starPhase\t%d\nstarX\t%d\nstarY\t%d\nnextStarTime\t%" PRIu32 "\n", scene.starPhase,
                 scene.starX, scene.starY, scene.nextStarTime);
    std::fprintf(f, "sleighX\t%d\nsleighSize\t%d\nsleighBaseY\t%d\nsleighDirection\t%d\n", scene.sleighX,
                 scene.sleighSize, scene.sleighBaseY, scene.sleighDirection);
    std::fprintf(f,
                 "sleighAmplitude\t%d\nsleighWavelength\t%d\nsleighSpeed\t%d\nnextSleighTime\t%" PRIu32 "\n",
                 scene.sleighAmplitude, scene.sleighWavelength, scene.sleighSpeed, scene.nextSleighTime);
    std::fprintf(f, "nextFrameTime\t%" PRIu32 "\nticks\t%" PRIu32 "\nrandomDraws\t%" PRIu64 "\n",
                 scene.nextFrameTime, readTicks(), randomDrawCount());
    return finish(std::move(file));
}

bool writeDump(const std::string &folder) {
    // The first failure skips the rest, and files already written stay in the folder.
    bool ok = writeFlakesTsv(folder + "flakes.tsv") && writeSceneTsv(folder + "scene.tsv") &&
              writeSurfacePng(folder + "background.png", scene.background);
    for (int k = 0; ok && k < kCollisionLayerCount; ++k) {
        char name[32];
        // Two digits keep the names in layer order when sorted: k = 3 gives layer-03.png.
        std::snprintf(name, sizeof name, "layer-%02d.png", k);
        ok = writeLayerPng(folder + name, k);
    }
    return ok;
}
