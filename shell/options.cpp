#include "shell/options.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// xscreensaver-settings appends `--window-id 0x...` to a hack's command for its
// preview pane, and hands over the same window in XSCREENSAVER_WINDOW, which
// is what a hosted run reads (platform/host.h). Older hosts spell it with one
// dash. Known to come from a host, it is left out without a warning; its value
// goes with it.
bool isHostWindowOption(const std::string &arg) {
    return arg == "--window-id" || arg == "-window-id";
}

// A folder name cannot start with "--" here, so that `--scene` at the end of
// a user's command line does not swallow an option a host appends after it
// (`./--odd` still names such a folder).
bool takesAsValue(const char *arg) {
    return arg != nullptr && !(arg[0] == '-' && arg[1] == '-');
}

// The options that take a value: `--NAME VALUE` or `--NAME=VALUE`; the last
// one given counts.
struct ValueOption {
    const char *name;
    const char *what; // named in the warning for a missing value
    std::string RunOptions::*value;
};
constexpr ValueOption kValueOptions[] = {
    {"--scene", "a folder", &RunOptions::sceneFolder},
    {"--photo", "a file", &RunOptions::photoFile},
};

void choose(RunOptions &options, const ValueOption &option, const std::string &value) {
    if (value.empty())
        options.warnings.push_back(std::string(option.name) + " needs " + option.what + "; ignored");
    else
        options.*option.value = value;
}

// Whether arg is the option `name`, with its value taken from arg
// (`--NAME=VALUE`) or from next (`--NAME VALUE`; then *i moves past it). An
// empty value is taken too, so that it is not read as an option.
bool optionValue(const char *name, const std::string &arg, char **argv, int argc, int *i,
                 std::string &value) {
    const std::string equals = std::string(name) + "=";
    if (arg == name) {
        const char *next = *i + 1 < argc ? argv[*i + 1] : nullptr;
        value = takesAsValue(next) ? argv[++*i] : "";
        return true;
    }
    if (arg.compare(0, equals.size(), equals) == 0) {
        value = arg.substr(equals.size());
        return true;
    }
    return false;
}

bool takeValueOption(RunOptions &options, const std::string &arg, char **argv, int argc, int *i) {
    std::string value;
    for (const ValueOption &option : kValueOptions)
        if (optionValue(option.name, arg, argv, argc, i, value)) {
            choose(options, option, value);
            return true;
        }
    return false;
}

// The options that take a number. A count takes whole numbers only. The
// ranges are the scene's (scene/settings.h).
struct NumberOption {
    const char *name;
    double low, high;
    bool whole;
    void (*set)(RunOptions &, double);
};
constexpr NumberOption kNumberOptions[] = {
    {"--flakes", kMinFlakeCount, kMaxFlakeCount, true,
     [](RunOptions &o, double v) { o.settings.flakes = static_cast<int>(v); }},
    {"--density", kMinDensity, kMaxDensity, false, [](RunOptions &o, double v) { o.settings.density = v; }},
    {"--wind", kMinWind, kMaxWind, false, [](RunOptions &o, double v) { o.settings.wind = v; }},
};

// A plain decimal number, as a person writes one: digits, a sign, a point,
// an exponent; no spaces, "inf", "nan" or hexadecimal. Never a locale's comma:
// the saver does not set one.
bool readNumber(const std::string &text, bool whole, double &number) {
    const char *allowed = whole ? "+-0123456789" : "+-.0123456789eE";
    if (text.empty() || text.find_first_not_of(allowed) != std::string::npos)
        return false;
    char *end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || std::isnan(parsed))
        return false;
    number = parsed; // one too large for a double reads as infinite, and is clamped
    return true;
}

std::string shownBound(double bound) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", bound);
    return text;
}

void chooseNumber(RunOptions &options, const NumberOption &option, const std::string &value) {
    const std::string name = option.name;
    const std::string range = shownBound(option.low) + " to " + shownBound(option.high);
    double number = 0.0;
    if (value.empty()) {
        options.warnings.push_back(name + " needs a number from " + range + "; ignored");
        return;
    }
    if (!readNumber(value, option.whole, number)) {
        options.warnings.push_back(name + " " + value + " is not " +
                                   (option.whole ? "a whole number" : "a number") + " from " + range +
                                   "; ignored");
        return;
    }
    if (number < option.low || number > option.high) {
        number = number < option.low ? option.low : option.high;
        options.warnings.push_back(name + " " + value + " is out of " + range + "; taking " +
                                   shownBound(number));
    }
    option.set(options, number);
}

bool takeNumberOption(RunOptions &options, const std::string &arg, char **argv, int argc, int *i) {
    std::string value;
    for (const NumberOption &option : kNumberOptions)
        if (optionValue(option.name, arg, argv, argc, i, value)) {
            chooseNumber(options, option, value);
            return true;
        }
    return false;
}

// The options that are a switch alone, and what each sets.
struct FlagOption {
    const char *name;
    void (*set)(RunOptions &);
};
constexpr FlagOption kFlagOptions[] = {
    {"--desktop", [](RunOptions &o) { o.desktop = true; }},
    {"--host-images", [](RunOptions &o) { o.hostImages = true; }},
    {"--no-sleigh", [](RunOptions &o) { o.settings.sleigh = false; }},
    {"--no-star", [](RunOptions &o) { o.settings.star = false; }},
};

bool takeFlagOption(RunOptions &options, const std::string &arg) {
    for (const FlagOption &option : kFlagOptions)
        if (arg == option.name) {
            option.set(options);
            return true;
        }
    return false;
}

// Where the scene comes from, the one shown first. A photo or a folder is
// something the user named on purpose, the desktop and the host's images are
// settings; the order follows how specific each is.
struct Source {
    const char *option;
    const char *shown; // in "showing ..."
    bool (*given)(const RunOptions &);
    void (*drop)(RunOptions &);
};
constexpr Source kSources[] = {
    {"--photo", "the photo", [](const RunOptions &o) { return !o.photoFile.empty(); },
     [](RunOptions &o) { o.photoFile.clear(); }},
    {"--desktop", "the desktop", [](const RunOptions &o) { return o.desktop; },
     [](RunOptions &o) { o.desktop = false; }},
    {"--host-images", "the host's image", [](const RunOptions &o) { return o.hostImages; },
     [](RunOptions &o) { o.hostImages = false; }},
    {"--scene", "the folder's scene", [](const RunOptions &o) { return !o.sceneFolder.empty(); },
     [](RunOptions &o) { o.sceneFolder.clear(); }},
};
constexpr std::size_t kSourceCount = sizeof kSources / sizeof kSources[0];

// Keeps the first source given and drops the rest, naming all of them, the
// dropped ones first: "--scene and --photo both given; showing the photo".
void keepOneSource(RunOptions &options) {
    const Source *kept = nullptr;
    std::vector<const char *> dropped;
    for (std::size_t i = kSourceCount; i-- > 0;) {
        const Source &source = kSources[i];
        if (!source.given(options))
            continue;
        if (kept != nullptr) {
            dropped.push_back(kept->option);
            kept->drop(options);
        }
        kept = &source;
    }
    if (dropped.empty())
        return;
    std::string names;
    for (std::size_t i = 0; i < dropped.size(); ++i)
        names += std::string(i == 0 ? "" : ", ") + dropped[i];
    names += std::string(" and ") + kept->option;
    names += dropped.size() == 1 ? " both given" : " given";
    options.warnings.push_back(names + "; showing " + kept->shown);
}

} // namespace

bool isHelpOption(const std::string &arg) {
    return arg == "--help" || arg == "-h";
}

bool isVersionOption(const std::string &arg) {
    return arg == "--version";
}

RunOptions parseRunOptions(int argc, char **argv) {
    RunOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (isHostWindowOption(arg))
            i += i + 1 < argc ? 1 : 0;
        else if (isHelpOption(arg))
            options.helpAsked = true;
        else if (isVersionOption(arg))
            options.versionAsked = true;
        else if (!takeFlagOption(options, arg) && !takeValueOption(options, arg, argv, argc, &i) &&
                 !takeNumberOption(options, arg, argv, argc, &i))
            options.warnings.push_back("unknown option " + arg + "; ignored");
    }
    keepOneSource(options);
    if (options.settings.flakes > 0 && options.settings.density > 0.0) {
        options.warnings.push_back("--density and --flakes both given; taking --flakes");
        options.settings.density = 0.0;
    }
    return options;
}
