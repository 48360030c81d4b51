// The snowfall step checked against a slow, plain reference written from the
// description of the step: a probe that reads every nearer layer's colour in
// the display format, SDL_gfx's
// pixelRGBA for every blended pixel, SDL's own blit for the near flakes. Both
// run the same frames from the same scene and seed; flakes, collision layers,
// background, screen and random draws must agree exactly. Whatever the real
// step does to be fast, it must not change a single pixel.
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/layers.h"
#include "scene/probe.h"
#include "scene/sleigh.h"
#include "scene/snowfall.h"
#include "scene/star.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

double referenceFraction() {
    return drawRandom() * (1.0 / 32767);
}

void referenceRestartAtTop(Flake &f) {
    f.x = referenceFraction() * (scene.screenWidth - 1);
    f.y = drawRandom() % (static_cast<int>(f.speed) + 1);
}

// What the layers hold, read plainly: the point's own colour, then every
// nearer layer's, in the display format.
ProbeResult referenceProbe(int x, int y, int layer) {
    const uint32_t black = SDL_MapRGB(scene.background->format, 0, 0, 0);
    const uint32_t magenta = SDL_MapRGB(scene.background->format, 255, 0, 255);
    const uint32_t here = layerPixel(layer, x, y);
    if (here == black)
        return ProbeFree;
    for (int k = layer + 1; k < 16; ++k)
        if (layerPixel(k, x, y) != black)
            return ProbeCovered;
    return here == magenta ? ProbeMagenta : ProbeSolid;
}

void referenceStepSnowfall() {
    const int W = scene.screenWidth, H = scene.screenHeight;
    // A. Wind update.
    if (scene.windPhase % 5000 == 0)
        scene.windDirection = drawRandom() % 100 < 50 ? 1 : -1;
    scene.windPhase += scene.windDirection;
    // B. The frame's roll.
    const int frameRoll = drawRandom() % 100 + 1;
    for (int i = 0; i < kDefaultFlakeCount; ++i) {
        Flake &f = scene.flakes[i];
        // 1. Fall and drift.
        const double wind = 0.5 * std::sin(scene.windPhase * 0.0031415926500000003);
        f.x += wind * f.speed;
        f.y += f.speed;
        // 2, 3. Borders.
        int column = static_cast<int>(f.x);
        int row = static_cast<int>(f.y);
        if (row >= H - 1) {
            f.x = referenceFraction() * (W - 1);
            f.y = referenceFraction() * f.speed;
        } else if (column > W - 1) {
            f.x = 0.0;
        } else if (column < 0) {
            f.x = W - 1;
        }
        // 4 - 8. Collision for layers 0 to 15.
        if (f.layer < 16) {
            column = static_cast<int>(f.x);
            row = static_cast<int>(f.y);
            const int below = static_cast<int>(f.y + 1);
            const ProbeResult first = referenceProbe(column, below, f.layer);
            bool landed = first != ProbeFree;
            if (landed && frameRoll >= 5) {
                const int right = static_cast<int>(f.x + 1);
                const int left = static_cast<int>(f.x - 1);
                if (right < W && referenceProbe(right, below, f.layer) == ProbeFree) {
                    f.x += 1.0;
                    landed = false;
                } else if (left > 0 && referenceProbe(left, below, f.layer) == ProbeFree) {
                    f.x -= 1.0;
                    landed = false;
                }
            }
            if (landed) {
                SDL_Surface *layer = scene.collisionLayers[f.layer];
                if (first == ProbeCovered || first == ProbeSolid) {
                    if (drawRandom() % 16 <= f.layer) {
                        putPixel(layer, column, row, getPixel(layer, column, below));
                        if (first == ProbeSolid)
                            putPixel(scene.background, column, row, layerPixel(f.layer, column, below));
                    }
                } else if (first == ProbeMagenta && frameRoll > 96) {
                    putPixel(layer, column, row, getPixel(layer, column, below));
                    pixelRGBA(scene.background, static_cast<Sint16>(column), static_cast<Sint16>(row), 255,
                              255, 255, 48);
                }
                referenceRestartAtTop(f);
            }
        }
        // 9. Draw.
        const int x = static_cast<int>(f.x), y = static_cast<int>(f.y);
        if (f.layer >= 16) {
            SDL_Rect at{static_cast<Sint16>(x - f.shrink / 2), static_cast<Sint16>(y - f.shrink / 2), 0, 0};
            SDL_BlitSurface(f.image, nullptr, scene.screen, &at);
        } else {
            const uint8_t c = static_cast<uint8_t>(f.layer * 13 + 60);
            if (c == 255)
                putPixel(scene.screen, x, y, SDL_MapRGBA(scene.screen->format, c, c, c, 255));
            else
                pixelRGBA(scene.screen, static_cast<Sint16>(x), static_cast<Sint16>(y), c, c, c, c);
        }
    }
}

// The frame as renderFrame composes it, with the reference snowfall.
void referenceFrame() {
    SDL_BlitSurface(scene.background, nullptr, scene.screen, nullptr);
    stepStar();
    stepSleigh();
    referenceStepSnowfall();
    // The star's probe reads the record the real step keeps up as it goes.
    rebuildSetLayers();
    paceFrame();
}

// Everything a frame may change, kept to start both runs alike.
struct Snapshot {
    std::vector<Flake> flakes;
    int windPhase, windDirection;
    int starPhase, starX, starY;
    uint32_t nextStarTime;
    int sleighX, sleighSize, sleighBaseY, sleighDirection, sleighAmplitude, sleighWavelength, sleighSpeed;
    uint32_t nextSleighTime, nextFrameTime;
    std::vector<std::vector<uint8_t>> pixels; // background, then layers 0..15
};

std::vector<SDL_Surface *> changingSurfaces() {
    std::vector<SDL_Surface *> surfaces{scene.background};
    for (SDL_Surface *layer : scene.collisionLayers)
        surfaces.push_back(layer);
    return surfaces;
}

Snapshot takeSnapshot() {
    const Scene &s = scene;
    Snapshot shot{s.flakes,
                  s.windPhase,
                  s.windDirection,
                  s.starPhase,
                  s.starX,
                  s.starY,
                  s.nextStarTime,
                  s.sleighX,
                  s.sleighSize,
                  s.sleighBaseY,
                  s.sleighDirection,
                  s.sleighAmplitude,
                  s.sleighWavelength,
                  s.sleighSpeed,
                  s.nextSleighTime,
                  s.nextFrameTime,
                  {}};
    for (SDL_Surface *surface : changingSurfaces()) {
        const uint8_t *p = static_cast<const uint8_t *>(surface->pixels);
        shot.pixels.emplace_back(p, p + static_cast<size_t>(surface->pitch) * surface->h);
    }
    return shot;
}

void restore(const Snapshot &shot) {
    Scene &s = scene;
    s.flakes = shot.flakes;
    s.windPhase = shot.windPhase;
    s.windDirection = shot.windDirection;
    s.starPhase = shot.starPhase;
    s.starX = shot.starX;
    s.starY = shot.starY;
    s.nextStarTime = shot.nextStarTime;
    s.sleighX = shot.sleighX;
    s.sleighSize = shot.sleighSize;
    s.sleighBaseY = shot.sleighBaseY;
    s.sleighDirection = shot.sleighDirection;
    s.sleighAmplitude = shot.sleighAmplitude;
    s.sleighWavelength = shot.sleighWavelength;
    s.sleighSpeed = shot.sleighSpeed;
    s.nextSleighTime = shot.nextSleighTime;
    s.nextFrameTime = shot.nextFrameTime;
    std::vector<SDL_Surface *> surfaces = changingSurfaces();
    for (size_t i = 0; i < surfaces.size(); ++i)
        std::memcpy(surfaces[i]->pixels, shot.pixels[i].data(), shot.pixels[i].size());
    rebuildSetLayers();
}

class ReferenceTest : public SceneTest {};

TEST_F(ReferenceTest, RealFramesMatchTheReferenceExactly) {
    const int w = 96, h = 64, frames = 900;
    openScreen(w, h);
    loadPack(winterPack(w, h), "reference");
    seedRandom(31);
    ASSERT_EQ(setUpFlakes(), 1);
    // Start near a turn of the wind, so that the runs meet one.
    scene.windPhase = 4700;
    const Snapshot start = takeSnapshot();

    const uint32_t runSeed = 77;
    useVirtualClock(0);
    seedRandom(runSeed);
    std::vector<uint64_t> realScreens;
    for (int i = 0; i < frames; ++i) {
        renderFrame();
        realScreens.push_back(surfaceDigest(scene.screen));
    }
    const Snapshot real = takeSnapshot();
    const uint64_t realDraws = randomDrawCount();
    const uint32_t realTicks = readTicks();

    restore(start);
    useVirtualClock(0);
    seedRandom(runSeed);
    std::vector<uint64_t> referenceScreens;
    for (int i = 0; i < frames; ++i) {
        referenceFrame();
        referenceScreens.push_back(surfaceDigest(scene.screen));
    }
    const Snapshot reference = takeSnapshot();

    EXPECT_EQ(randomDrawCount(), realDraws);
    EXPECT_EQ(readTicks(), realTicks);
    EXPECT_EQ(reference.windPhase, real.windPhase);
    EXPECT_EQ(reference.windDirection, real.windDirection);
    for (int i = 0; i < kDefaultFlakeCount; ++i) {
        ASSERT_EQ(reference.flakes[i].x, real.flakes[i].x) << "flake " << i;
        ASSERT_EQ(reference.flakes[i].y, real.flakes[i].y) << "flake " << i;
    }
    EXPECT_TRUE(reference.pixels[0] == real.pixels[0]) << "background";
    for (int k = 0; k < kCollisionLayerCount; ++k)
        EXPECT_TRUE(reference.pixels[k + 1] == real.pixels[k + 1]) << "collision layer " << k;
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(referenceScreens[i], realScreens[i]) << "screen of frame " << i + 1;
    // The runs did something worth comparing: snow settled and marks were left.
    EXPECT_FALSE(real.pixels[0] == start.pixels[0]);
}

} // namespace
