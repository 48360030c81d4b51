/*
 * Holds the usage text as one constant and writes it, or the program's name and version, to
 * stdout; neither function ends the process or reports a status, so stopping after the answer is
 * left to the caller.
 */
#include "shell/help.h"

#include <cstdio>

namespace {

// The compiler joins these literals into one string, so each printed line carries its own newline.
// The order given for the scene options has to match kSceneSources in options.cpp, where the
// table's order decides and not the command line's: `--scene A --desktop` shows the desktop and
// warns about --scene.
constexpr const char *kHelp =
    "usage: wintervale /S [--scene DIR | --photo FILE | --desktop | --host-images]\n"
    "            [--flakes N | --density D] [--wind X] [--no-sleigh] [--no-star]\n"
    "       wintervale --help | --version\n"
    "A full-screen snow screensaver: snow falls over a winter night and settles\n"
    "on the picture for as long as it runs. A key, a mouse button or moving the\n"
    "mouse ends it, as do SIGTERM and SIGINT. Started by a host with\n"
    "XSCREENSAVER_WINDOW set (xscreensaver), it draws into that window.\n"
    "\n"
    "  /S             run; the first argument, in any case. Without it, or with\n"
    "                 /C, nothing is shown and the status is 0\n"
    "  --scene DIR    show the pack of pictures in DIR instead of the default scene\n"
    "  --photo FILE   snow on a photo: a JPEG, PNG or GIF file of at most 256 MB,\n"
    "                 made into a scene by wintervale-photo the first time\n"
    "  --desktop      snow on your desktop as it was: it piles on the windows'\n"
    "                 top edges (under xscreensaver, if grabDesktopImages allows)\n"
    "  --host-images  snow on the picture xscreensaver's image settings choose\n"
    "  --flakes N     how much snow: 500 to 40000 flakes (default 8096)\n"
    "  --density D    snow for the screen's size: D x 8096 flakes per 1920x1080\n"
    "                 pixels, D from 0.1 to 3; --flakes wins over it\n"
    "  --wind X       the wind's strength, 0 (still) to 3 times the usual (default 1)\n"
    "  --no-sleigh    the sleigh never flies\n"
    "  --no-star      the star never shows\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "Of --photo, --desktop, --host-images and --scene the first in that order\n"
    "is shown. A number out of its range is taken as the nearest end of it;\n"
    "one that is no number is left out, each with a line on stderr.\n"
    "A folder, photo or desktop that cannot be shown is named on stderr, and the\n"
    "default scene shows instead.\n"
    "\n"
    "Exit status:\n"
    "  0    a normal end, or nothing asked to run\n"
    "  255  another instance was running, and was brought forward\n"
    "  254  the display or the default scene's pictures could not be set up\n"
    "  253  the flake pictures could not be set up\n"
    "\n"
    "Cache: $XDG_CACHE_HOME/wintervale, else ~/.cache/wintervale, keeps the\n"
    "scenes painted for each screen size and made from photos; removing it\n"
    "only means they are painted again.\n";

} // namespace

void printHelp() {
    // fputs takes the text as it is, so a percent sign added to the help needs no doubling; it
    // also adds no newline, hence the one that closes the text.
    std::fputs(kHelp, stdout);
}

void printVersion() {
    // The same macro goes into the cache's folder names (default-VERSION-WxH), so the version
    // printed here tells which cached scenes belong to this program.
    std::printf("wintervale %s\n", WINTERVALE_VERSION);
}
