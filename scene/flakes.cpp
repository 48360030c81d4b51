#include "scene/flakes.h"

#include "platform/random.h"
#include "scene/loading_lines.h"
#include "scene/probe.h"
#include "scene/scene.h"
#include "scene/settings.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

#include <SDL/SDL_rotozoom.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kFlakeImagesY = 145; // loading-screen rows of the three lines
constexpr int kInitializingY = 160;
constexpr int kSortingY = 175;
constexpr int kFlakeAlphaShift = -32; // flakes are a little see-through

// One unit in the last place below the double nearest 100 / count: the whole
// count reads as 99 percent, as the loading screen has always shown for its
// 8096 flakes (0.01235177865612648), and the closing line says 100.
double percentPerFlake() {
    return std::nextafter(100.0 / static_cast<double>(scene.flakes.size()), 0.0);
}

} // namespace

bool loadFlakeImages() {
    showLoadingLine("Loading flake images", kFlakeImagesY, 0);
    for (int k = 1; k <= kFlakeImageCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Flake%i.png", k);
        SDL_Surface *image = loadImage((scene.dataFolder + name).c_str(), true);
        scene.flakeImages[k - 1] = image;
        if (image == nullptr) {
            scene.failedFile = name;
            return false;
        }
        shiftAlpha(image, kFlakeAlphaShift);
        showLoadingLine("Loading flake images", kFlakeImagesY, k * 100 / 6);
    }
    return true;
}

namespace {

// Draws x then y until the point is free on the flake's layer (layers 0..15).
void placeFlake(Flake &flake, bool &layerFull) {
    for (int tries = 0;; ++tries) {
        flake.x = drawFraction() * (scene.screenWidth - 1);
        flake.y = drawFraction() * (scene.screenHeight - 1);
        if (flake.layer >= kCollisionLayerCount || layerFull)
            return;
        if (probeAt(static_cast<int>(flake.x), static_cast<int>(flake.y), flake.layer) ==
            ProbeFree)
            return;
        if (tries + 1 >= kPlacementTries) {
            layerFull = true;
            return;
        }
    }
}

} // namespace

void placeFlakes() {
    showLoadingLine("Initializing flakes", kInitializingY, 0);
    // The frame's bounds hold for the counts a user may choose, and no more.
    int count = scene.flakeCount;
    count = count < kMinFlakeCount ? kMinFlakeCount : count > kMaxFlakeCount ? kMaxFlakeCount : count;
    scene.flakeCount = count;
    scene.flakes.assign(static_cast<size_t>(count), Flake{});
    spreadFlakes(count, scene.flakesPerLayer);
    for (SDL_Surface *layer : scene.collisionLayers)
        lockIfNeeded(layer);
    int index = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        bool layerFull = false;
        for (int i = 0; i < scene.flakesPerLayer[layer]; ++i, ++index) {
            // A stop signal is acted on within a hundred placements.
            if (index % 100 == 0)
                pauseLoading();
            scene.flakes[index].layer = layer;
            placeFlake(scene.flakes[index], layerFull);
        }
    }
    for (SDL_Surface *layer : scene.collisionLayers)
        unlockIfNeeded(layer);
}

namespace {

// The picture `pick` shrunk by `shrink`, shared: a flake that draws a pair
// already made takes another reference to it (SDL_FreeSurface frees it with
// the last one). Shrinking is a plain function of its two inputs, so every
// flake still draws exactly its own pixels, and the near flakes' pictures
// are a few dozen, always in the cache, instead of 384 met cold each frame.
SDL_Surface *sharedShrunk(SDL_Surface *(&made)[kLayerCount][kFlakeImageCount], int layer, int pick) {
    SDL_Surface *&picture = made[layer][pick];
    if (picture != nullptr) {
        ++picture->refcount;
        return picture;
    }
    picture = shrinkSurface(scene.flakeImages[pick], kLayerShrink[layer], kLayerShrink[layer]);
    return picture;
}

} // namespace

// Speed, shrink and picture of every flake; two draws each, the speed's first.
bool sizeFlakes() {
    SDL_Surface *made[kLayerCount][kFlakeImageCount] = {};
    const int count = static_cast<int>(scene.flakes.size());
    const double percentStep = percentPerFlake();
    for (int n = 1; n <= count; ++n) {
        Flake &flake = scene.flakes[n - 1];
        flake.speed = drawFraction() * 0.1 + kLayerBaseSpeed[flake.layer];
        flake.shrink = kLayerShrink[flake.layer];
        int pick = drawRandom();
        flake.image = nullptr;
        if (flake.shrink >= 2) {
            flake.image = sharedShrunk(made, flake.layer, pick % kFlakeImageCount);
            if (flake.image == nullptr)
                return false;
        }
        if (n % 100 == 0)
            showLoadingLine("Initializing flakes", kInitializingY, static_cast<int>(n * percentStep));
    }
    return true;
}

void freeFlakeImages() {
    for (SDL_Surface *&image : scene.flakeImages) {
        if (image != nullptr)
            SDL_FreeSurface(image);
        image = nullptr;
    }
    showLoadingLine("Initializing flakes", kInitializingY, 100);
}

// Exchange passes over the whole array until one exchanges nothing. Positions
// stay in their slots; the other four fields move. Placement leaves the array
// in layer order, so few passes are needed.
void sortFlakes() {
    showLoadingLine("Sorting flakes", kSortingY, kTextOnly);
    const int count = static_cast<int>(scene.flakes.size());
    const double percentStep = percentPerFlake();
    for (int pass = 0;; ++pass) {
        pauseLoading(); // a pass is short, but there may be many
        int exchanges = 0;
        for (int i = 0; i + 1 < count; ++i) {
            Flake &a = scene.flakes[i];
            Flake &b = scene.flakes[i + 1];
            if (a.speed > b.speed) {
                std::swap(a.shrink, b.shrink);
                std::swap(a.speed, b.speed);
                std::swap(a.layer, b.layer);
                std::swap(a.image, b.image);
                ++exchanges;
            }
        }
        if (pass % 10 == 0)
            showLoadingLine("Sorting flakes", kSortingY,
                         static_cast<int>((count - exchanges) * percentStep));
        if (exchanges == 0)
            break;
    }
    showLoadingLine("Sorting flakes", kSortingY, 100);
}

int setUpFlakes() {
    if (!loadFlakeImages())
        return 0;
    placeFlakes();
    if (!sizeFlakes())
        return 0;
    freeFlakeImages();
    sortFlakes();
    scene.windPhase = 0;
    pickWindDirection();
    return 1;
}

void pickWindDirection() {
    scene.windDirection = drawRandom() % 100 < 50 ? 1 : -1;
}
