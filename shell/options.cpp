#include "shell/options.h"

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
        else if (!takeValueOption(options, arg, argv, argc, &i))
            options.warnings.push_back("unknown option " + arg + "; ignored");
    }
    // A photo is a scene of its own: both cannot be shown.
    if (!options.photoFile.empty() && !options.sceneFolder.empty()) {
        options.warnings.push_back("--scene and --photo both given; showing the photo");
        options.sceneFolder.clear();
    }
    return options;
}
