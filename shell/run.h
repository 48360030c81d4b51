// The program's entry and outermost control: command line, single instance,
// display, start-up, the run loop and shutdown.
#pragma once

#include <cstdint>

constexpr const char *kWindowTitle = "Wintervale "; // the trailing space is part of the title
constexpr int kMouseMotionTolerance = 10;           // motion events ignored; the 11th quits

// Results of runScreensaver; as process statuses -1, -2, -3 read 255, 254, 253.
constexpr int kRunEnded = 0;
constexpr int kRunOtherInstance = -1;
constexpr int kRunStartUpFailed = -2;
constexpr int kRunFlakesFailed = -3;

int runScreensaver(int argc, char **argv);
bool wantsFullScreenRun(int argc, char **argv); // first argument holds /S and not /C, any case
bool activateRunningInstance();                 // a window titled kWindowTitle was brought forward
bool startUp();                                 // openDisplay, then loadAssets
bool openDisplay();                             // seeds the random source, opens the full-screen mode
bool openVideo(int width, int height, int bitsPerPixel, uint32_t flags); // 0: the desktop's value
void pollInput();    // drains the event queue; sets quitRequested
void releaseScene(); // frees the scene's surfaces, then closeVideo
void closeVideo();   // SDL_Quit, then frees the window icon
