// The program's entry and outermost control: command line, single instance,
// display, start-up, the run loop and shutdown.
#pragma once

#include "shell/options.h"

#include <cstdint>

#include <string>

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
// openDisplay, then with the flakes: the photo's pack (options.photoFile,
// shell/painted_scene.h), else the pack in options.sceneFolder
// (shell/chosen_scene.h), else, or when those cannot be shown, the default
// scene: painted for the screen when it can be, else the pack beside the
// program. kRunEnded when the scene is ready; else kRunStartUpFailed or
// kRunFlakesFailed, the default pack's own failures, with one line on stderr
// naming the picture that failed.
int startUp(const RunOptions &options);
bool openDisplay(); // seeds the random source, opens the full-screen mode
bool openVideo(int width, int height, int bitsPerPixel, uint32_t flags); // 0: the desktop's value
void pollInput();       // drains the event queue; sets quitRequested
void releaseScene();    // releasePictures, then closeVideo
void releasePictures(); // frees every picture the loading made, what it got through, and nulls them
void closeVideo();      // SDL_Quit, then frees the window icon
