#include "shell/loading_stop.h"

#include "platform/host.h"
#include "shell/run_status.h"
#include "shell/video.h"

#include <atomic>
#include <unistd.h>

namespace {
// Loaders between start and end; only the main thread changes it, the stop
// path reads it.
std::atomic<int> loadersUnderWay{0};
} // namespace

void endLoadingIfStopped() {
    if (!stopSignalled())
        return;
    // SDL_Quit puts the screen back as it was. But a worker may be in the
    // middle of a picture, reading the screen's format, and SDL_Quit would
    // free it under the worker; then the process ends without it. That is
    // sound: the mode is the desktop's own size, so there is no video mode to
    // switch back, and what SDL holds on the X server (window, grabs, the
    // shared image, already marked for removal) goes when the connection
    // closes. _exit, not exit: exit's handlers (SDL_Quit among them) would
    // run beside the workers all the same, and the workers end with it.
    if (loadersUnderWay.load() == 0)
        closeVideo();
    _exit(kRunEnded);
}

void noteLoadersStarted() {
    ++loadersUnderWay;
}

void noteLoadersEnded() {
    --loadersUnderWay;
}
