// Wintervale: a full-screen snow screensaver. Run with /S; see the README.
#include "shell/run.h"
#include "shell/run_status.h"
#include "toolkit/last_resort.h"

// On Windows SDL.h renames main to SDL_main, which SDL's own WinMain calls.
#include <SDL/SDL.h>

int main(int argc, char **argv) {
    // -1, -2, -3 reach the shell as 255, 254, 253.
    return runOrSayWhy("wintervale", kRunStartUpFailed, [&] { return runScreensaver(argc, argv); });
}
