// The host layer on Linux: the executable's path, the video driver and the
// stop signals. The window lookup lives in window_x11.cpp.
#include "platform/host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
volatile std::sig_atomic_t stopFlag = 0; // set by SIGTERM or SIGINT

// Pictures are decoded on several threads at once, and standard error is one
// for the whole process: the first to mute it keeps the real one, the last to
// restore it puts it back, so no thread can leave it muted for good.
std::mutex muteLock;
int muteDepth = 0;      // callers between mute and restore
int savedStandard = -1; // the real standard error while muted

void onStopSignal(int) {
    stopFlag = 1;
}
} // namespace

std::string hostExecutablePath() {
    // readlink does not say how long the target is: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

void chooseVideoDriver() {
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr || *chosen == '\0')
        setenv("SDL_VIDEODRIVER", "x11", 1);
}

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopSignalled() {
    return stopFlag != 0;
}

void clearStopSignal() {
    stopFlag = 0;
}

int muteStandardError() {
    std::lock_guard<std::mutex> hold(muteLock);
    if (muteDepth == 0) {
        std::fflush(stderr);
        int saved = dup(STDERR_FILENO);
        int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved < 0 || devNull < 0 || dup2(devNull, STDERR_FILENO) < 0) {
            if (saved >= 0)
                close(saved);
            saved = -1;
        }
        if (devNull >= 0)
            close(devNull);
        if (saved < 0)
            return -1;
        savedStandard = saved;
    }
    ++muteDepth;
    return savedStandard;
}

void restoreStandardError(int saved) {
    if (saved < 0)
        return;
    std::lock_guard<std::mutex> hold(muteLock);
    if (--muteDepth > 0)
        return;
    std::fflush(stderr);
    dup2(savedStandard, STDERR_FILENO);
    close(savedStandard);
    savedStandard = -1;
}

bool readWholeFile(const char *path, std::vector<unsigned char> &bytes, size_t maxBytes) {
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    // A regular file's size is known: one allocation, and one too large is
    // refused before a byte is read. A pipe grows as it is read.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
            std::fclose(file);
            return false;
        }
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    unsigned char chunk[65536];
    size_t got;
    bool fits = true;
    while (fits && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        fits = got <= maxBytes - bytes.size();
        if (fits)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    bool read = fits && std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

void setHostEnvironment(const char *name, const char *value) {
    setenv(name, value, 1);
}
