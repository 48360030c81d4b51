#include "shell/options.h"

#include <string>
#include <vector>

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

// The scenes a run may show, in the order in which one given wins over the
// others: the most particular choice first.
struct SceneSource {
    const char *option;
    const char *shown; // what the warning says is shown
    bool (*given)(const RunOptions &options);
    void (*drop)(RunOptions &options);
};
constexpr SceneSource kSceneSources[] = {
    {"--photo", "the photo", [](const RunOptions &o) { return !o.photoFile.empty(); },
     [](RunOptions &o) { o.photoFile.clear(); }},
    {"--desktop", "the desktop", [](const RunOptions &o) { return o.desktop; },
     [](RunOptions &o) { o.desktop = false; }},
    {"--host-images", "xscreensaver's image", [](const RunOptions &o) { return o.hostImages; },
     [](RunOptions &o) { o.hostImages = false; }},
    {"--scene", "the scene", [](const RunOptions &o) { return !o.sceneFolder.empty(); },
     [](RunOptions &o) { o.sceneFolder.clear(); }},
};

// "--scene and --photo both given; showing the photo", or with more:
// "--host-images, --scene and --desktop all given; showing the desktop".
void keepFirstSource(RunOptions &options) {
    const SceneSource *winner = nullptr;
    std::vector<const SceneSource *> others;
    for (const SceneSource &source : kSceneSources)
        if (source.given(options)) {
            if (winner == nullptr)
                winner = &source;
            else
                others.push_back(&source);
        }
    if (others.empty())
        return;
    std::string names;
    for (size_t i = 0; i < others.size(); ++i) {
        names += (i == 0 ? "" : ", ") + std::string(others[i]->option);
        others[i]->drop(options);
    }
    options.warnings.push_back(names + " and " + winner->option + (others.size() == 1 ? " both" : " all") +
                               " given; showing " + winner->shown);
}

bool takeSwitch(RunOptions &options, const std::string &arg) {
    if (arg == "--desktop")
        options.desktop = true;
    else if (arg == "--host-images")
        options.hostImages = true;
    else
        return false;
    return true;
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
        else if (!takeSwitch(options, arg) && !takeValueOption(options, arg, argv, argc, &i))
            options.warnings.push_back("unknown option " + arg + "; ignored");
    }
    // Each is a scene of its own: only one can be shown.
    keepFirstSource(options);
    return options;
}
