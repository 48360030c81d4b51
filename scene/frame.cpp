#include "scene/frame.h"

#include "platform/clock.h"
#include "scene/scene.h"
#include "scene/sleigh.h"
#include "scene/snowfall.h"
#include "scene/star.h"
#include "toolkit/surface.h"

void lockFrameSurfaces() {
    lockIfNeeded(scene.screen);
    lockIfNeeded(scene.background);
    for (SDL_Surface *layer : scene.collisionLayers)
        lockIfNeeded(layer);
}

// Not the reverse of the locking: the layers go in the same order, the
// screen last.
void unlockFrameSurfaces() {
    for (SDL_Surface *layer : scene.collisionLayers)
        unlockIfNeeded(layer);
    unlockIfNeeded(scene.background);
    unlockIfNeeded(scene.screen);
}

void renderFrame() {
    lockFrameSurfaces();
    // The background carries the settled snow; it covers last frame whole.
    copyWhole(scene.background, scene.screen);
    stepStar();
    stepSleigh();
    stepSnowfall();
    unlockFrameSurfaces();
    paceFrame();
    flipScreen();
}

void paceFrame() {
    uint32_t now = readTicks();
    if (scene.nextFrameTime > now) {
        now = readTicks();
        if (scene.nextFrameTime > now)
            delayTicks(scene.nextFrameTime - now);
    }
    scene.nextFrameTime = readTicks() + kFrameIntervalMs;
}
