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

void chooseScene(RunOptions &options, const std::string &folder) {
    if (folder.empty())
        options.warnings.push_back("--scene needs a folder; ignored");
    else
        options.sceneFolder = folder;
}

} // namespace

RunOptions parseRunOptions(int argc, char **argv) {
    RunOptions options;
    const std::string sceneEquals = "--scene=";
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (isHostWindowOption(arg)) {
            i += next != nullptr ? 1 : 0;
        } else if (arg == "--scene") {
            // An empty value is taken too, so that it is not read as an option.
            chooseScene(options, takesAsValue(next) ? argv[++i] : "");
        } else if (arg.compare(0, sceneEquals.size(), sceneEquals) == 0) {
            chooseScene(options, arg.substr(sceneEquals.size()));
        } else {
            options.warnings.push_back("unknown option " + arg + "; ignored");
        }
    }
    return options;
}
