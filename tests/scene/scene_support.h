// Helpers shared by the tests of the winter scene: small scenes built
// directly in the record, seeds chosen for the draws a test needs, the
// winter fixture pack, and digests of surfaces.
#pragma once

#include "scene/scene.h"
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A dummy-video test that frees every surface of the scene afterwards.
class SceneTest : public DummyVideoTest {
  protected:
    void TearDown() override;

    // A w x h screen, a dark blue background and 16 all-black collision layers;
    // star, sleigh and flakes are left empty.
    void makeBlankScene(int width, int height);
    // Loads `pack` through the real start-up (written into a fresh folder).
    void loadPack(const FixturePack &pack, const std::string &name);
};

void freeSceneSurfaces();

uint32_t mapRgb(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b);
// On a collision layer both keep the scene's nearest-set-layer record in
// step, and a palettized layer is first turned into one in the display
// format (which reads the same), so that any colour can be painted.
void setPixelRgb(SDL_Surface *surface, int x, int y, uint8_t r, uint8_t g, uint8_t b);
void fillRgb(SDL_Surface *surface, uint8_t r, uint8_t g, uint8_t b);

// scene.flakeCount flakes, each a still, invisible layer-0 dot at (0, 0) of speed 0: it
// never moves, never lands (while layer 0 is black at (0, 1)) and draws no
// random number, so a test can drive the one flake it cares about.
void parkFlakes();

// The first `count` draws the random source makes after seedRandom(seed),
// worked out here from the generator's recurrence.
std::vector<int> drawsAfterSeed(uint32_t seed, int count);
// The first seed from 1 on whose first `count` draws satisfy `wanted`.
uint32_t findSeed(int count, const std::function<bool(const std::vector<int> &)> &wanted);
// The generator's recurrence kept by the test itself, for replaying a run.
struct TestRandom {
    uint32_t state;
    int draw() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    double fraction() { return draw() * (1.0 / 32767); }
};

// A draw turned into a fraction the way the program does: draw x (1 / 32767).
inline double fractionOf(int draw) {
    return draw * (1.0 / 32767);
}

// A w x h pack with something for every rule of the snowfall: ground in the
// bottom rows of every layer (covered by the nearer ones), a solid ledge per
// layer at its own place, single-pixel peaks to slide off, and glass
// (magenta) strips in layers 3 and 9.
FixturePack winterPack(int width, int height);

// FNV-1a over the raw pixels, row by row (pitch padding left out).
uint64_t surfaceDigest(SDL_Surface *surface);
uint64_t bytesDigest(const void *data, size_t size, uint64_t digest = 14695981039346656037ull);
