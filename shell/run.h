// The program's entry and outermost control: command line, single instance,
// the choice of scene at start-up, the run loop and shutdown. It stands
// above the rest of the shell: the scene choice (painted_scene.h,
// chosen_scene.h), the loading (assets.h, progress.h) and the display
// (video.h), each of which includes only what stands below it.
#pragma once

#include "shell/options.h"
#include "shell/run_status.h"

constexpr int kMouseMotionTolerance = 10; // motion events ignored; the 11th quits

int runScreensaver(int argc, char **argv);
bool wantsFullScreenRun(int argc, char **argv); // first argument holds /S and not /C, any case
bool activateRunningInstance();                 // a window titled kWindowTitle was brought forward
// openDisplay, the settings (applySettings, scene/settings.h), then with
// the flakes: the photo's pack (options.photoFile, shell/painted_scene.h),
// else the desktop (options.desktop, options.hostImages:
// shell/desktop_scene.h, its picture taken before the display opens), else
// the pack in options.sceneFolder (shell/chosen_scene.h), else, or when
// those cannot be shown, the default scene: painted for the screen when it
// can be, else the pack beside the program. kRunEnded when the scene is
// ready; else kRunStartUpFailed or kRunFlakesFailed, the default pack's own
// failures, with one line on stderr naming the picture that failed.
int startUp(const RunOptions &options);
void pollInput();    // drains the event queue; sets quitRequested
void releaseScene(); // releasePictures, then closeVideo
