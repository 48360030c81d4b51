// The display: the window (full screen, or a host's window) and the video
// mode in it, opened once at start-up and closed at the end.
#pragma once

#include <cstdint>

constexpr const char *kWindowTitle = "Wintervale "; // the trailing space is part of the title

// A host (xscreensaver) gave its window in XSCREENSAVER_WINDOW.
bool hostedRun();
// Seeds the random source, installs the stop signals, and opens the
// full-screen mode or the host's window; on failure writes "Unable to
// initialize SDL: REASON" on stderr and returns false.
bool openDisplay();
bool openVideo(int width, int height, int bitsPerPixel, uint32_t flags); // 0: the desktop's value
void closeVideo(); // SDL_Quit, then frees the window icon
