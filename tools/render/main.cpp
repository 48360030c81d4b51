// wintervale-render: the screensaver's own start-up and frame loop without a
// display (SDL's dummy driver), on a virtual clock that starts at --ticks (0)
// and moves only by the waits the frames ask for. The same arguments always
// give the same pictures and dumps, as fast as the machine can go.
//
//   wintervale-render [--data DIR] [--size WxH] [--depth N] [--seed N] [--ticks N]
//                     [--frames N] [--every K] [--out DIR] [--dump] [--memory]
//                     [--flakes N | --density D] [--wind X] [--no-sleigh] [--no-star]
//
// --help (-h) prints the options, --version the version. Exit statuses: 0
// done; 2 bad arguments (usage on stderr); 254 the screen cannot be opened or
// the pack fails to load; 253 a flake picture fails; 1 an output file cannot
// be written. Failures print one line on stderr.
#include "dump.h"
#include "options.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/scene.h"
#include "scene/settings.h"
#include "shell/assets.h"
#include "shell/picture_release.h"
#include "toolkit/last_resort.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kStatusWriteFailed = 1;
constexpr int kStatusBadArguments = 2;
constexpr int kStatusStartUpFailed = 254; // as the screensaver's -2
constexpr int kStatusFlakesFailed = 253;  // as the screensaver's -3
constexpr int kProgressMinFrames = 500;   // shorter runs end before a bar is worth drawing
constexpr int kProgressWidth = 40;        // characters of the bar

int fail(int status, const std::string &reason) {
    std::fprintf(stderr, "wintervale-render: %s\n", reason.c_str());
    return status;
}

bool openDummyScreen(int width, int height, int depth) {
    setHostEnvironment("SDL_VIDEODRIVER", "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    scene.screen = SDL_SetVideoMode(width, height, depth, SDL_SWSURFACE);
    if (scene.screen == nullptr)
        return false;
    scene.screenWidth = width;
    scene.screenHeight = height;
    return true;
}

// A bar on stderr, redrawn when the percentage changes; only on a terminal.
struct ProgressBar {
    bool shown = false;
    int lastPercent = -1;

    explicit ProgressBar(int frames) : shown(frames >= kProgressMinFrames && isatty(STDERR_FILENO) != 0) {}
    void update(int done, int frames) {
        if (!shown)
            return;
        int percent = static_cast<int>(100LL * done / frames);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        int filled = percent * kProgressWidth / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%% frame %d/%d", std::string(filled, '#').c_str(),
                     std::string(kProgressWidth - filled, '.').c_str(), percent, done, frames);
        if (done == frames)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

// The process's resident memory in kB, from /proc/self/status; -1 when unknown.
long residentKb() {
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long kb = -1;
    char line[256];
    while (kb < 0 && std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

// One line a checkpoint, for scripts that watch the memory stay flat.
void reportMemory(int frame) {
    std::printf("frame %d\tVmRSS %ld kB\n", frame, residentKb());
    std::fflush(stdout);
}

bool writeFrame(const std::string &folder, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return writeSurfacePng(folder + name, scene.screen);
}

int render(const RenderOptions &options) {
    std::string out = options.outFolder;
    if (out.back() != '/')
        out += '/';
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (!std::filesystem::is_directory(out))
        return fail(kStatusWriteFailed, "cannot make the output folder " + out);

    if (!openDummyScreen(options.width, options.height, options.depth))
        return fail(kStatusStartUpFailed, std::string("cannot open the dummy screen: ") + SDL_GetError());
    seedRandom(options.seed);
    useVirtualClock(options.startTicks);
    applySettings(options.settings);
    scene.dataFolder = options.dataFolder;
    if (!loadAssets())
        return fail(kStatusStartUpFailed,
                    "cannot load the pack in " + scene.dataFolder +
                        " (a picture is missing or unreadable, or the screen is too low)");
    if (!setUpFlakes())
        return fail(kStatusFlakesFailed, "cannot load or shrink the flake pictures in " + scene.dataFolder);

    if (options.memory)
        reportMemory(0);
    ProgressBar bar(options.frames);
    for (int frame = 1; frame <= options.frames; ++frame) {
        renderFrame();
        bool wanted = (options.every > 0 && frame % options.every == 0) || frame == options.frames;
        if (wanted && !writeFrame(out, frame))
            return fail(kStatusWriteFailed, "cannot write a frame picture in " + out);
        if (wanted && options.memory)
            reportMemory(frame);
        bar.update(frame, options.frames);
    }
    if (options.frames == 0 && !writeFrame(out, 0))
        return fail(kStatusWriteFailed, "cannot write a frame picture in " + out);
    if (options.dump && !writeDump(out))
        return fail(kStatusWriteFailed, "cannot write the dump in " + out);
    return 0;
}

} // namespace

static int run(int argc, char **argv) {
    RenderOptions options;
    std::string error;
    std::string only = argc == 2 ? argv[1] : "";
    if (only == "--help" || only == "-h") {
        std::fputs(kRenderUsage, stdout);
        return 0;
    }
    if (only == "--version") {
        std::printf("wintervale-render %s\n", WINTERVALE_VERSION);
        return 0;
    }
    if (!parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "wintervale-render: %s\n%s", error.c_str(), kRenderUsage);
        return kStatusBadArguments;
    }
    int status = render(options);
    // Freed, not left to the exit: the flakes' pictures hang off the field,
    // which goes with the scene record's destructor, and a leak checker
    // would count them lost.
    releasePictures();
    SDL_Quit();
    return status;
}

int main(int argc, char **argv) {
    return runOrSayWhy("wintervale-render", kStatusStartUpFailed, [&] { return run(argc, argv); });
}
