#include "scene/star.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "scene/marks.h"
#include "scene/probe.h"
#include "scene/scene.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

namespace {
constexpr int kPhaseStep = 10;   // fade counter per frame
constexpr int kFadeInEnd = 148;  // phases 10..140 fade in (alpha delta phase - 256)
constexpr int kFadeOutEnd = 296; // phases 150..290 fade out (alpha delta 40 - phase)
constexpr int kMaxPause = 15000; // ms from one placement to the next, at most
} // namespace

void placeStar() {
    // A screen no wider than the star keeps its centre at column 0.
    int columns = scene.screenWidth - scene.starImage->w;
    scene.starX = drawRandom() % (columns > 0 ? columns : 1);
    scene.starPhase = 0;
    scene.starY = drawRandom() % (scene.screenHeight - scene.screenHeight / 3 + 1);
    int pause = drawRandom() % (kMaxPause + 1);
    scene.nextStarTime = readTicks() + static_cast<uint32_t>(pause);
}

void stepStar() {
    if (!scene.starShows)
        return; // never placed: no number drawn, nothing drawn
    if (ticksAfter(readTicks(), scene.nextStarTime))
        placeStar();
    scene.starPhase += kPhaseStep;
    int delta;
    if (scene.starPhase < kFadeInEnd)
        delta = scene.starPhase - 256;
    else if (scene.starPhase < kFadeOutEnd)
        delta = 40 - scene.starPhase;
    else
        return;
    if (probeCollision(scene.starX, scene.starY, 0) != ProbeFree)
        return;
    // Rebuild the working copy from the untouched star, then fade it.
    SDL_Surface *star = scene.starImage;
    SDL_FillRect(star, nullptr, SDL_MapRGBA(star->format, 255, 255, 255, 0));
    blitRGBAAt(scene.starOriginal, 0, 0, star, nullptr);
    shiftAlpha(star, delta);
    const int left = scene.starX - star->w / 2, top = scene.starY - star->h / 2;
    markArea(left, top, star->w, star->h);
    blitAt(star, left, top, scene.screen, nullptr);
}
