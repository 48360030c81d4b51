// The command line of wintervale-render.
#pragma once

#include "scene/settings.h"

#include <cstdint>
#include <string>

struct RenderOptions {
    std::string dataFolder; // pack to load; empty: the folder beside the executable
    int width = 1920;       // px of the dummy screen
    int height = 1080;
    int depth = 32;              // bits per pixel of the dummy screen: 8, 16, 24 or 32
    uint32_t startTicks = 0;     // the virtual clock's first reading, ms; near 2^32 to cross its wrap
    uint32_t seed = 1;           // seeds the random source instead of the calendar time
    int frames = 0;              // frames to render after set-up
    int every = 0;               // a frame picture every this many frames; 0: only after the last
    std::string outFolder = "."; // where pictures and dumps go
    bool dump = false;           // flakes.tsv, scene.tsv, background and layer pictures at the end
    bool memory = false;         // resident memory on stdout after set-up and at every checkpoint
    SceneSettings settings;      // --flakes, --density, --wind, --no-sleigh, --no-star
};

// Fills `options` from argv; false (with a reason in `error`) on an unknown
// option, a missing value or a value out of range.
bool parseRenderOptions(int argc, char **argv, RenderOptions &options, std::string &error);

extern const char *const kRenderUsage;
