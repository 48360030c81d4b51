// The scenes a run may show instead of the pack beside the program, on
// Windows: none yet. Per-screen painting, the cache, --scene and --photo are
// not available there (they run the painters as child processes and share
// the cache through POSIX file locks); the pack beside the .scr is scaled to
// the screen, and a --scene, --photo, --desktop or --host-images is named on
// stderr as not taken (the desktop's windows and picture are read through X11).
#include "shell/chosen_scene.h"
#include "shell/desktop_scene.h"
#include "shell/painted_scene.h"

#include <cstdio>

namespace {
bool notAvailable(const char *option, const std::string &value) {
    std::fprintf(stderr, "wintervale: %s %s: not available on Windows; showing the default scene\n", option,
                 value.c_str());
    return false;
}
} // namespace

bool loadPaintedScene() {
    return false;
}

bool loadChosenScene(const std::string &folder) {
    return notAvailable("--scene", folder);
}

bool loadPhotoScene(const std::string &photo) {
    return notAvailable("--photo", photo);
}

DesktopCapture captureDesktop(bool hostImages, const std::string &) {
    DesktopCapture capture;
    capture.option = hostImages ? "--host-images" : "--desktop";
    return capture;
}

bool loadDesktopScene(const DesktopCapture &capture) {
    std::fprintf(stderr, "wintervale: %s: not available on Windows; showing the default scene\n",
                 capture.option.c_str());
    return false;
}
