#include "scene/frame.h"

#include "platform/clock.h"
#include "scene/marks.h"
#include "scene/scene.h"
#include "scene/sleigh.h"
#include "scene/snowfall.h"
#include "scene/star.h"
#include "scene/screen.h"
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
    // The background carries the settled snow; laid over the last frame's
    // marks, the screen is the background whole again.
    layBackgroundLater();
    stepStar();
    stepSleigh();
    stepSnowfall();
    finishBackground(); // where nothing was drawn
    unlockFrameSurfaces();
    paceFrame();
    flipScreen();
}

void paceFrame() {
    uint32_t now = readTicks();
    if (ticksAfter(scene.nextFrameTime, now)) {
        now = readTicks();
        // A deadline is never set further ahead than one interval; one that
        // reads further (the first frame's 0 once the count is past 2^31)
        // waits no longer than that.
        if (ticksAfter(scene.nextFrameTime, now)) {
            const uint32_t longest = kFrameIntervalMs, wait = scene.nextFrameTime - now;
            delayTicks(wait < longest ? wait : longest);
        }
    }
    scene.nextFrameTime = readTicks() + kFrameIntervalMs;
}
