/*
 * Forwards each call with scene.screen read afresh, so the video mode must already be open.
 */
#include "scene/screen.h"

#include "scene/scene.h"
#include "toolkit/surface.h"

int flipScreen() {
    // SDL returns 0 on success and -1 on failure.
    return SDL_Flip(scene.screen);
}

void lockScreen() {
    lockIfNeeded(scene.screen);
}

void unlockScreen() {
    unlockIfNeeded(scene.screen);
}

void blendScreenPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    blendPixel(scene.screen, x, y, r, g, b, a);
}

int drawText(const char *text, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return drawTextOn(scene.screen, text, x, y, r, g, b, a);
}
