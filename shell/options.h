// The options that may follow the first argument of a run: `wintervale /S
// --scene DIR` or `wintervale /S --photo FILE`. The first argument alone decides whether to run
// (wantsFullScreenRun); nothing here can stop a run. A screensaver is started
// by hosts and settings files a user may not watch, so a bad option is
// reported in one line and left out, never fatal.
#pragma once

#include "scene/settings.h"

#include <string>
#include <vector>

struct RunOptions {
    std::string sceneFolder;           // --scene DIR as given, without a '/' added; empty: the default pack
    std::string photoFile;             // --photo FILE as given; empty: none
    bool desktop = false;              // --desktop: snow on the desktop as it was when the screen blanked
    bool hostImages = false;           // --host-images: snow on the picture the host's image settings choose
    SceneSettings settings;            // --flakes, --density, --wind, --no-sleigh, --no-star; in range
    std::vector<std::string> warnings; // one line each, without the program's name or a newline
    bool helpAsked = false;            // --help or -h: print the help, do not run
    bool versionAsked = false;         // --version: print the version, do not run
};

// The questions every command answers, asked alone or among the options.
bool isHelpOption(const std::string &arg);    // --help, -h
bool isVersionOption(const std::string &arg); // --version

// Reads argv[2 .. argc): `--scene DIR` or `--scene=DIR`, `--photo FILE` or
// `--photo=FILE` (the last of each counts), --desktop, --host-images,
// `--flakes N`, `--density D`, `--wind X` (or `--NAME=VALUE`), --no-sleigh,
// --no-star, --help, -h and --version, and the options a screensaver host
// adds, which are left out silently. Anything else, an option without its
// value and a value that is not a number give a warning and are left out; a
// number out of its range is taken as the nearest end of it, with a
// warning. Only one source of the scene is kept: the first of the photo, the
// desktop, the host's images and the folder, with a warning naming the
// others. --flakes wins over --density, with a warning.
RunOptions parseRunOptions(int argc, char **argv);
