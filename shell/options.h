// The options that may follow the first argument of a run: `wintervale /S
// --scene DIR`, `--photo FILE`, `--desktop` or `--host-images`. The first argument alone decides whether to run
// (wantsFullScreenRun); nothing here can stop a run. A screensaver is started
// by hosts and settings files a user may not watch, so a bad option is
// reported in one line and left out, never fatal.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
    std::string sceneFolder;           // --scene DIR as given, without a '/' added; empty: the default pack
    std::string photoFile;             // --photo FILE as given; empty: none
    bool desktop = false;              // --desktop: snow on the user's own desktop and windows
    bool hostImages = false;           // --host-images: a picture xscreensaver's image settings choose
    std::vector<std::string> warnings; // one line each, without the program's name or a newline
    bool helpAsked = false;            // --help or -h: print the help, do not run
    bool versionAsked = false;         // --version: print the version, do not run
};

// The questions every command answers, asked alone or among the options.
bool isHelpOption(const std::string &arg);    // --help, -h
bool isVersionOption(const std::string &arg); // --version

// Reads argv[2 .. argc): `--scene DIR` or `--scene=DIR`, `--photo FILE` or
// `--photo=FILE` (the last of each counts; with both, the photo), --help,
// -h and --version, and the options a screensaver host adds, which are left
// out silently. Anything else, and an option without its value, gives a
// warning and is left out. Of the scenes, the first of --photo, --desktop,
// --host-images and --scene in that order is shown, with one warning naming
// the others.
RunOptions parseRunOptions(int argc, char **argv);
