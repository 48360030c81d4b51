/*
 * Reads the command line into a RenderOptions, one argument at a time from left to right. A flag
 * is stored at once; an option with a value also takes the next argument, which is kept as a
 * folder name or goes through parseNumber, parseDecimal or parseSize with its allowed range. These
 * helpers write their result only when the whole text is well formed and in range. The first bad
 * argument ends the parse with a reason in error, and a repeated option overwrites its earlier
 * value.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// The limits in this text are written out by hand, while the checks below use constants, so change
// both together. The parser has no case for -h, --help and --version and reports them as unknown:
// they have to be picked out before it runs.
const char *const kRenderUsage =
    "usage: wintervale-render [--data DIR] [--size WxH] [--depth N] [--seed N] [--ticks N]\n"
    "                         [--frames N] [--every K] [--out DIR] [--dump] [--memory]\n"
    "                         [--flakes N | --density D] [--wind X] [--no-sleigh] [--no-star]\n"
    "  --data DIR   the pack to load (default: the folder Wintervale/ beside this program)\n"
    "  --size WxH   screen size in pixels, 1 to 16383 each way (default 1920x1080)\n"
    "  --depth N    bits per pixel of the screen: 8, 16, 24 or 32 (default 32)\n"
    "  --seed N     seed of the random source, 0..4294967295 (default 1)\n"
    "  --ticks N    the virtual clock's start in ms, 0..4294967295 (default 0); the tick\n"
    "               count wraps to 0 after 4294967295\n"
    "  --frames N   frames to render after set-up (default 0)\n"
    "  --every K    write frame-NNNNNN.png every K frames (default 0: only after the last)\n"
    "  --out DIR    folder for the pictures and dumps (default: the current folder)\n"
    "  --dump       after the last frame also write flakes.tsv, scene.tsv, background.png\n"
    "               and layer-00.png .. layer-15.png\n"
    "  --memory     print the resident memory (VmRSS) after set-up and with every picture\n"
    "  --flakes N   flakes in the field, 500 to 40000 (default 8096), the depths in\n"
    "               their usual proportions\n"
    "  --density D  D x 8096 flakes per 1920x1080 pixels of the screen, D from 0.1 to 3,\n"
    "               kept within 500 to 40000; --flakes wins over it\n"
    "  --wind X     the wind's strength as a multiple of the usual, 0 to 3 (default 1)\n"
    "  --no-sleigh  the sleigh never flies\n"
    "  --no-star    the star never shows\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n";

namespace {

// SDL 1.2 keeps a surface's pitch in 16 bits: at 4 bytes a pixel no screen
// can be wider than 16383 px, and rectangles are 16-bit too.
constexpr long kMaxSide = 16383;
// Stays below 2147483647, so a checked count fits a 32-bit int when it is cast.
constexpr long kMaxCount = 2000000000;

// Leaves value untouched on failure. A leading sign is refused here because strtoll itself would
// accept one.
bool parseNumber(const char *text, long long low, long long high, long long &value) {
    if (*text == '\0' || *text == '-' || *text == '+')
        return false;
    // strtoll reports overflow through errno but never clears it, so an older error would make a
    // good number fail.
    errno = 0;
    char *end = nullptr;
    long long parsed = std::strtoll(text, &end, 10);
    // end stops at the first character that is not a digit: for "12ab" it points at the a, and the
    // text is refused.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// A decimal number within low .. high: digits, a sign, a point, an exponent.
bool parseDecimal(const char *text, double low, double high, double &value) {
    // strtod also reads "inf", "nan" and hexadecimal; limiting the characters first keeps those
    // out.
    if (*text == '\0' || std::strspn(text, "+-.0123456789eE") != std::strlen(text))
        return false;
    char *end = nullptr;
    double parsed = std::strtod(text, &end);
    // Written as a negated range test so that a NaN would fail it too. An overflow such as 1e999
    // becomes infinity and fails against high; a text without a number, such as "-", leaves end at
    // its start.
    if (*end != '\0' || !(parsed >= low && parsed <= high))
        return false;
    value = parsed;
    return true;
}

// Splits at the first x: "1280x720" gives "1280" and "720", while "1x2x3" leaves "2x3", which
// parseNumber refuses. Both sides are checked before either is stored, so a bad height does not
// change the width.
bool parseSize(const char *text, int &width, int &height) {
    const char *cross = std::strchr(text, 'x');
    if (cross == nullptr)
        return false;
    std::string w(text, cross);
    long long pw = 0, ph = 0;
    if (!parseNumber(w.c_str(), 1, kMaxSide, pw) || !parseNumber(cross + 1, 1, kMaxSide, ph))
        return false;
    width = static_cast<int>(pw);
    height = static_cast<int>(ph);
    return true;
}

} // namespace

// After a false return options is partly filled: earlier arguments are already stored, and a
// refused number may have been stored as 0. Use it only after true.
bool parseRenderOptions(int argc, char **argv, RenderOptions &options, std::string &error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--dump" || name == "--memory") {
            (name == "--dump" ? options.dump : options.memory) = true;
            continue;
        }
        if (name == "--no-sleigh" || name == "--no-star") {
            (name == "--no-sleigh" ? options.settings.sleigh : options.settings.star) = false;
            continue;
        }
        bool known = name == "--data" || name == "--size" || name == "--depth" || name == "--seed" ||
                     name == "--ticks" || name == "--frames" || name == "--every" || name == "--out" ||
                     name == "--flakes" || name == "--density" || name == "--wind";
        // Tested before the value is looked for, so an unknown last argument is called unknown and
        // not short of a value.
        if (!known) {
            error = "unknown argument '" + name + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--out --dump" names a folder
        // "--dump" and sets no flag.
        const char *value = argv[++i];
        long long number = 0;
        bool ok = true;
        if (name == "--data") {
            options.dataFolder = value;
            ok = !options.dataFolder.empty();
            // Adds a slash only where one is missing: "pack" becomes "pack/". ok is tested first
            // because back() on an empty string is undefined.
            if (ok && options.dataFolder.back() != '/')
                options.dataFolder += '/';
        } else if (name == "--out") {
            options.outFolder = value;
            ok = !options.outFolder.empty();
        } else if (name == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (name == "--depth") {
            // The range alone would let 12 through; the remainder test leaves 8, 16, 24 and 32.
            ok = parseNumber(value, 8, 32, number) && number % 8 == 0;
            options.depth = static_cast<int>(number);
        } else if (name == "--ticks") {
            // The upper limit is 2^32 - 1, so the cast to uint32_t loses nothing.
            ok = parseNumber(value, 0, 4294967295LL, number);
            options.startTicks = static_cast<uint32_t>(number);
        } else if (name == "--seed") {
            ok = parseNumber(value, 0, 4294967295LL, number);
            options.seed = static_cast<uint32_t>(number);
        } else if (name == "--flakes") {
            ok = parseNumber(value, kMinFlakeCount, kMaxFlakeCount, number);
            options.settings.flakes = static_cast<int>(number);
        } else if (name == "--density") {
            ok = parseDecimal(value, kMinDensity, kMaxDensity, options.settings.density);
        } else if (name == "--wind") {
            ok = parseDecimal(value, kMinWind, kMaxWind, options.settings.wind);
        } else if (name == "--frames") {
            ok = parseNumber(value, 0, kMaxCount, number);
            options.frames = static_cast<int>(number);
        } else {
            // Here the name can only be --every, the last one in the known list. A name added to
            // that list needs its own branch above, or it would land here.
            ok = parseNumber(value, 0, kMaxCount, number);
            options.every = static_cast<int>(number);
        }
        if (!ok) {
            // The cases above only clear ok; the message is put together here, with the allowed
            // range added for four of the options.
            error = "bad value '" + std::string(value) + "' for " + name;
            if (name == "--size")
                error += ": WIDTHxHEIGHT, each side 1 to " + std::to_string(kMaxSide) + " pixels";
            if (name == "--flakes")
                error += ": a whole number from 500 to 40000";
            if (name == "--density")
                error += ": a number from 0.1 to 3";
            if (name == "--wind")
                error += ": a number from 0 to 3";
            return false;
        }
    }
    return true;
}
