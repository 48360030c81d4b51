#include "shell/run.h"

#include "platform/host.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/layers.h"
#include "scene/scene.h"
#include "shell/assets.h"
#include "shell/chosen_scene.h"
#include "shell/help.h"
#include "shell/options.h"
#include "shell/painted_scene.h"

#include <SDL/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
// One mode for the whole run; no hardware surface is asked for.
constexpr uint32_t kVideoFlags = SDL_FULLSCREEN | SDL_DOUBLEBUF | SDL_ANYFORMAT;
// In a host's window the window's own size is the screen.
constexpr uint32_t kHostedVideoFlags = SDL_DOUBLEBUF | SDL_ANYFORMAT;

// The default pack is the last resort: when it fails, the run ends with its
// status and one line naming the picture, as xscreensaver's hacks do
// ("wintervale: /usr/games/Wintervale/COL07.gif: cannot be read").
void reportLoadFailure() {
    if (scene.screenWidth < 1 || scene.screenHeight < kMinScreenHeight) {
        std::fprintf(stderr, "wintervale: a %i x %i screen is too small for the scene\n", scene.screenWidth,
                     scene.screenHeight);
        return;
    }
    if (scene.failedFile.empty()) { // no file's fault: a picture too small to shrink, or no memory
        std::fprintf(stderr, "wintervale: %s: its pictures cannot be set up\n", scene.dataFolder.c_str());
        return;
    }
    std::string path = scene.dataFolder + scene.failedFile;
    std::fprintf(stderr, "wintervale: %s: %s\n", path.c_str(),
                 pictureFileOpens(path) ? "not a usable picture" : "cannot be read");
}

bool hostedRun() {
    return hostWindowFromEnvironment() != kNoHostWindow;
}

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

int runScreensaver(int argc, char **argv) {
    // Asked at a terminal, alone or after /S: answered, and nothing starts.
    RunOptions options = parseRunOptions(argc, argv);
    std::string first = argc > 1 ? argv[1] : "";
    if (isHelpOption(first) || options.helpAsked) {
        printHelp();
        return kRunEnded;
    }
    if (isVersionOption(first) || options.versionAsked) {
        printVersion();
        return kRunEnded;
    }
    if (!wantsFullScreenRun(argc, argv))
        return kRunEnded;
    for (const std::string &warning : options.warnings)
        std::fprintf(stderr, "wintervale: %s\n", warning.c_str());
    // A host starts a saver for each of its windows (one per monitor), so
    // another instance is no reason to stop there.
    if (!hostedRun() && activateRunningInstance())
        return kRunOtherInstance;
    int started = startUp(options);
    if (started != kRunEnded)
        return started;
    while (scene.quitRequested == 0) {
        pollInput();
        renderFrame();
    }
    releaseScene();
    return kRunEnded;
}

bool wantsFullScreenRun(int argc, char **argv) {
    if (argc <= 1)
        return false;
    std::string first = argv[1];
    for (char &c : first)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return first.find("/C") == std::string::npos && first.find("/S") != std::string::npos;
}

bool activateRunningInstance() {
    return raiseWindowTitled(kWindowTitle);
}

int startUp(const RunOptions &options) {
    if (!openDisplay())
        return kRunStartUpFailed;
    if (!options.photoFile.empty() && loadPhotoScene(options.photoFile))
        return kRunEnded;
    if (!options.sceneFolder.empty() && loadChosenScene(options.sceneFolder))
        return kRunEnded;
    if (loadPaintedScene())
        return kRunEnded;
    if (!loadAssets()) {
        reportLoadFailure();
        return kRunStartUpFailed;
    }
    if (!setUpFlakes()) {
        reportLoadFailure();
        return kRunFlakesFailed;
    }
    return kRunEnded;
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

void pollInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
            scene.quitRequested = 1;
            break;
        case SDL_MOUSEMOTION:
            if (++scene.mouseMotionCount > kMouseMotionTolerance)
                scene.quitRequested = 1;
            break;
        case SDL_VIDEOEXPOSE:
        case SDL_VIDEORESIZE:
            scene.screenHoldsFrame = 0; // the next frame lays the whole background
            break;
        default:
            break; // releases, activation and the window manager's quit request
        }
    }
    // A stop signal from the session or the terminal ends the run like a key.
    if (stopSignalled())
        scene.quitRequested = 1;
}

void releaseScene() {
    releasePictures();
    closeVideo();
}

// SDL_FreeSurface ignores null, so a load that stopped half-way is freed too.
void releasePictures() {
    releaseCollisionLayers();
    for (SDL_Surface **picture : {&scene.background, &scene.starImage, &scene.starOriginal}) {
        SDL_FreeSurface(*picture);
        *picture = nullptr;
    }
    for (SDL_Surface *&image : scene.sleighImages) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    for (SDL_Surface *&image : scene.flakeImages) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    for (Flake &flake : scene.flakes) {
        SDL_FreeSurface(flake.image);
        flake.image = nullptr;
    }
}

void closeVideo() {
    SDL_Quit();
    if (scene.windowIcon != nullptr)
        SDL_FreeSurface(scene.windowIcon);
}
