// A run with `--scene DIR`: that pack, or the default one when it cannot be
// shown. A screensaver must not go black over a setting, so a pack that fails
// is reported in one line on stderr and the default scene is loaded instead.
#pragma once

#include <string>

// Why `folder` cannot hold a pack before any picture is read ("no such
// folder", "not a folder"); empty when it is a folder.
std::string sceneFolderProblem(const std::string &folder);

// Why the picture `name` of the pack in `folder` (ending with '/') failed:
// "NAME is missing or unreadable" when it cannot be opened as a file, else
// "NAME is not a usable picture" (undecodable, or too small to halve).
std::string pictureProblem(const std::string &folder, const std::string &name);

// Needs the open screen. Loads the pack in `folder` (as the user gave it; a
// relative one is read from the working directory) with the loading screen
// and sets up the flakes: true when the scene is ready to run. Else it writes
//   wintervale: --scene FOLDER: REASON; showing the default scene
// on stderr and returns false with every picture it loaded freed, the
// loading screen black and not yet shown, and scene.dataFolder empty, so that
// the default pack loads as in a plain run. A stop signal ends the process
// inside, as anywhere on the loading screen.
bool loadChosenScene(const std::string &folder);
