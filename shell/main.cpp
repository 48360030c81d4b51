// Wintervale: a full-screen snow screensaver. Run with /S; see the README.
#include "shell/run.h"

// On Windows SDL.h renames main to SDL_main, which SDL's own WinMain calls.
#include <SDL/SDL.h>

int main(int argc, char **argv) {
    // -1, -2, -3 reach the shell as 255, 254, 253.
    return runScreensaver(argc, argv);
}
