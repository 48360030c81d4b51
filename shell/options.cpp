#include "shell/options.h"

#include <cstddef>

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

// The option arg names, with its value taken from arg or from next (then *i
// moves past it); false when arg is none of them.
bool takeValueOption(RunOptions &options, const std::string &arg, char **argv, int argc, int *i) {
    for (const ValueOption &option : kValueOptions) {
        std::string equals = std::string(option.name) + "=";
        if (arg == option.name) {
            const char *next = *i + 1 < argc ? argv[*i + 1] : nullptr;
            // An empty value is taken too, so that it is not read as an option.
            choose(options, option, takesAsValue(next) ? argv[++*i] : "");
            return true;
        }
        if (arg.compare(0, equals.size(), equals) == 0) {
            choose(options, option, arg.substr(equals.size()));
            return true;
        }
    }
    return false;
}

// The options that are a switch alone.
struct FlagOption {
    const char *name;
    bool RunOptions::*flag;
};
constexpr FlagOption kFlagOptions[] = {
    {"--desktop", &RunOptions::desktop},
    {"--host-images", &RunOptions::hostImages},
};

bool takeFlagOption(RunOptions &options, const std::string &arg) {
    for (const FlagOption &option : kFlagOptions)
        if (arg == option.name) {
            options.*option.flag = true;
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
        else if (!takeFlagOption(options, arg) && !takeValueOption(options, arg, argv, argc, &i))
            options.warnings.push_back("unknown option " + arg + "; ignored");
    }
    keepOneSource(options);
    return options;
}
