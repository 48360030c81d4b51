#include "shell/run.h"

#include "platform/host.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/scene.h"
#include "scene/settings.h"
#include "shell/assets.h"
#include "shell/chosen_scene.h"
#include "shell/desktop_scene.h"
#include "shell/help.h"
#include "shell/options.h"
#include "shell/painted_scene.h"
#include "shell/picture_release.h"
#include "shell/video.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <string>

namespace {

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
    // The desktop as it is before our window covers it.
    DesktopCapture desktop;
    if (options.desktop || options.hostImages)
        desktop = captureDesktop(options.hostImages);
    if (!openDisplay())
        return kRunStartUpFailed;
    applySettings(options.settings);
    if (!options.photoFile.empty() && loadPhotoScene(options.photoFile))
        return kRunEnded;
    if ((options.desktop || options.hostImages) && loadDesktopScene(desktop))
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

