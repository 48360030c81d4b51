#include "shell/video.h"

#include "platform/host.h"
#include "platform/random.h"
#include "scene/scene.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// One mode for the whole run; no hardware surface is asked for.
constexpr uint32_t kVideoFlags = SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_ANYFORMAT;
// In a host's window the window's own size is the screen.
constexpr uint32_t kHostedVideoFlags = SDL_DOUBLEBUF | SDL_ANYFORMAT;

// SDL draws into an existing X window when SDL_WINDOWID names it (decimal).
// Failures leave their reason in SDL's error text, as SDL's own do, with the
// value as the host gave it: SDL 1.2's SDL_SetError knows %s but not %lx.
bool openHostWindow() {
    unsigned long window = hostWindowFromEnvironment();
    const char *given = std::getenv("XSCREENSAVER_WINDOW");
    if (window == kBadHostWindow) {
        SDL_SetError("XSCREENSAVER_WINDOW holds no window id: %s", given);
        return false;
    }
    int width = 0, height = 0;
    if (!xWindowSize(window, &width, &height)) {
        SDL_SetError("XSCREENSAVER_WINDOW names no window on the display: %s", given);
        return false;
    }
    setHostEnvironment("SDL_WINDOWID", std::to_string(window).c_str());
    scene.hostWindow = window;
    return openVideo(width, height, 0, kHostedVideoFlags);
}

} // namespace

bool hostedRun() {
    return hostWindowFromEnvironment() != kNoHostWindow;
}

bool openDisplay() {
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    SDL_putenv(const_cast<char *>("SDL_ALLOWSCREENSAVER=1"));
    chooseVideoDriver();
    // Before SDL starts, or SDL turns the signals into quit requests we ignore.
    installStopSignals();
    bool opened = hostedRun() ? openHostWindow() : openVideo(0, 0, 0, kVideoFlags);
    if (!opened) {
        std::fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        return false;
    }
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    scene.screenWidth = info->current_w;
    scene.screenHeight = info->current_h;
    return true;
}

bool openVideo(int width, int height, int bitsPerPixel, uint32_t flags) {
    scene.screen = nullptr;
    scene.screenShown = false;
    scene.windowIcon = nullptr;
    std::atexit(SDL_Quit);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (width == 0)
        width = info->current_w;
    if (height == 0)
        height = info->current_h;
    if (bitsPerPixel == 0)
        bitsPerPixel = info->vfmt->BitsPerPixel;
    scene.screen = SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    return scene.screen != nullptr;
}

void closeVideo() {
    SDL_Quit();
    if (scene.windowIcon != nullptr)
        SDL_FreeSurface(scene.windowIcon);
}
