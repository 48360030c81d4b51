// The scene's screen (scene.screen) as the frame and the loading screen use
// it: the toolkit's operations aimed at it.
#pragma once

#include <cstdint>

int flipScreen(); // SDL_Flip of the screen
void lockScreen();
void unlockScreen();
// blendPixel on the screen.
void blendScreenPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// drawTextOn the screen.
int drawText(const char *text, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
