/*
 * Builds small scenes in the global scene record, either blank or from a fixture pack, and offers
 * tests the means to paint them, to choose seeds by the draws they give and to compare surfaces by
 * digest. Painting goes through setPixelRgb and fillRgb, which may first replace a palettized
 * collision layer in the record, then bring the set-layer record up to date. That replacement
 * needs an open screen, since it converts to the display format.
 */
#include "tests/scene/scene_support.h"

#include "scene/layers.h"
#include "shell/assets.h"

void freeSceneSurfaces() {
    auto release = [](SDL_Surface *&surface) {
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        // Nulling through the reference lets the cleanup run twice, as when a test frees the scene
        // between cases and TearDown does so again.
        surface = nullptr;
    };
    release(scene.background);
    releaseCollisionLayers();
    for (SDL_Surface *&image : scene.flakeImages)
        release(image);
    for (SDL_Surface *&image : scene.sleighImages)
        release(image);
    release(scene.starOriginal);
    release(scene.starImage);
    release(scene.windowIcon);
    // Flakes of the near layers each hold a reference to their picture.
    for (Flake &flake : scene.flakes)
        release(flake.image);
}

void SceneTest::TearDown() {
    freeSceneSurfaces();
    DummyVideoTest::TearDown();
}

void SceneTest::makeBlankScene(int width, int height) {
    openScreen(width, height);
    scene.background = makeSurface(width, height);
    fillRgb(scene.background, 10, 20, 40);
    for (SDL_Surface *&layer : scene.collisionLayers) {
        layer = makeSurface(width, height);
        fillRgb(layer, 0, 0, 0);
    }
    for (LayerTable &table : scene.layerTables) {
        table.black = mapRgb(scene.background, 0, 0, 0);
        table.magenta = mapRgb(scene.background, 255, 0, 255);
    }
    // Comes last, once every layer and its table's colour values are in place; while
    // scene.setLayers is empty the fills above skip their own rebuild.
    rebuildSetLayers();
}

// A failed ASSERT returns from this helper alone, so the calling test still runs on.
void SceneTest::loadPack(const FixturePack &pack, const std::string &name) {
    std::string folder = makeTempDir(name);
    ASSERT_TRUE(writeFixturePack(folder, pack));
    scene.dataFolder = folder;
    ASSERT_TRUE(loadAssets());
}

uint32_t mapRgb(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b) {
    return SDL_MapRGB(surface->format, r, g, b);
}

namespace {
bool isCollisionLayer(const SDL_Surface *surface) {
    for (SDL_Surface *layer : scene.collisionLayers)
        if (layer == surface)
            return true;
    return false;
}

// A palettized layer holds only its picture's colours; to paint any colour
// into it, a test first turns it into a layer kept in the display format,
// which reads the same.
SDL_Surface *paintableLayer(SDL_Surface *surface) {
    for (int k = 0; k < kCollisionLayerCount; ++k) {
        if (scene.collisionLayers[k] != surface || !scene.layerTables[k].indexed)
            continue;
        SDL_Surface *converted = SDL_DisplayFormat(surface);
        // The caller's pointer dies here: paint through the returned surface, and read
        // scene.collisionLayers[k] again afterwards.
        SDL_FreeSurface(surface);
        scene.collisionLayers[k] = converted;
        // Must change together with the surface, or the next paint would convert the layer again.
        scene.layerTables[k].indexed = false;
        return converted;
    }
    return surface;
}
} // namespace

void setPixelRgb(SDL_Surface *surface, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    surface = paintableLayer(surface);
    SDL_Rect point{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    SDL_FillRect(surface, &point, mapRgb(surface, r, g, b));
    if (isCollisionLayer(surface) && !scene.setLayers.empty())
        refreshSetLayers(x, y);
}

void fillRgb(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b) {
    surface = paintableLayer(surface);
    SDL_FillRect(surface, nullptr, mapRgb(surface, r, g, b));
    if (isCollisionLayer(surface) && !scene.setLayers.empty())
        rebuildSetLayers();
}

void parkFlakes() {
    scene.flakes.assign(static_cast<size_t>(scene.flakeCount), Flake{0.0, 0.0, 1, 0.0, 0, nullptr});
}

std::vector<int> drawsAfterSeed(uint32_t seed, int count) {
    std::vector<int> draws;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, and a draw is bits 16 to 30. Seed 1 gives state
        // 2745024, so the first draw is 41.
        state = state * 214013u + 2531011u;
        draws.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return draws;
}

uint32_t findSeed(int count, const std::function<bool(const std::vector<int> &)> &wanted) {
    for (uint32_t seed = 1; seed < 10000000; ++seed)
        if (wanted(drawsAfterSeed(seed, count)))
            return seed;
    // Not fatal: the test goes on with seed 0, which the search never tries.
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

FixturePack winterPack(int width, int height) {
    FixturePack pack;
    pack.width = width;
    pack.height = height;
    pack.groundRows = 3;
    // Captures by value because the pack keeps the function after this call returns. The width
    // must exceed 14 for the remainder below; the ledge then ends inside the right edge.
    pack.editLayer = [width, height](int k, Image &image) {
        // A ledge two rows thick, each layer at its own height and place.
        int ledgeX = (5 + 7 * k) % (width - 14);
        // At height 48, layers 0 to 4 get rows 16, 20, 24, 28 and 32, and layer 5 starts again at
        // 16.
        int ledgeY = height / 3 + (k % 5) * (height / 10);
        image.fillRect(ledgeX, ledgeY, 12, 2, static_cast<uint8_t>(90 + 10 * k), 140, 60);
        // Single-pixel peaks: flakes landing on them slide off either side.
        for (int x = 3 + k % 4; x < width; x += 9)
            image.set(x, height - 3 - 1 - (x / 9) % 3, 230, 230, 230);
        // Painted last, so the strip replaces whatever it crosses; at height 48 it lies in row 27
        // for layer 3 and row 33 for layer 9.
        if (k == 3 || k == 9)
            image.fillRect(width / 2, height / 2 + k, width / 3, 1, 255, 0, 255);
    };
    return pack;
}

// Passing an earlier result as the digest continues it, as if both blocks were one; size 0 returns
// it unchanged.
uint64_t bytesDigest(const void *data, size_t size, uint64_t digest) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) {
        digest ^= bytes[i];
        digest *= 1099511628211ull;
    }
    return digest;
}

// Width, height and format are not mixed in, so equal digests mean little between surfaces of
// different shape: the same bytes as 4x2 or 2x4 pixels digest alike.
uint64_t surfaceDigest(SDL_Surface *surface) {
    uint64_t digest = 14695981039346656037ull;
    const uint8_t *row = static_cast<const uint8_t *>(surface->pixels);
    size_t rowBytes = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y, row += surface->pitch)
        digest = bytesDigest(row, rowBytes, digest);
    return digest;
}
