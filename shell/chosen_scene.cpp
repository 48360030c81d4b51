/*
 * Tries the user's pack in stages: the folder is checked first, then pictures and flakes are
 * loaded, and the first failure becomes one line on stderr, with false telling the caller to load
 * the default pack.
 */
#include "shell/chosen_scene.h"

#include "scene/flakes.h"
#include "scene/scene.h"
#include "shell/assets.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string sceneFolderProblem(const std::string &folder) {
    std::error_code error;
    fs::file_status status = fs::status(folder, error);
    // Tested before error, which is set for a missing path too and would otherwise report it as
    // unreadable.
    if (status.type() == fs::file_type::not_found)
        return "no such folder";
    if (error)
        return "cannot be read: " + error.message();
    if (status.type() != fs::file_type::directory)
        return "not a folder";
    return std::string();
}

std::string pictureProblem(const std::string &folder, const std::string &name) {
    bool opens = pictureFileOpens(folder + name);
    return name + (opens ? " is not a usable picture" : " is missing or unreadable");
}

bool loadChosenScene(const std::string &folder) {
    std::string problem = sceneFolderProblem(folder);
    if (problem.empty()) {
        // File names are appended directly, so "pack" becomes "pack/". An empty folder was already
        // refused as not found, so back() has a character.
        scene.dataFolder = folder.back() == '/' ? folder : folder + '/';
        if (loadAssets() && setUpFlakes())
            return true;
        // Not a file's fault: the default pack is tried all the same, and
        // ends the run with its own status if it fails the same way.
        problem = scene.failedFile.empty() ? "its pictures cannot be set up"
                                              : pictureProblem(scene.dataFolder, scene.failedFile);
        // Only after problem is built, since this clears the scene.dataFolder it reads.
        abandonLoading();
    }
    std::fprintf(stderr, "wintervale: --scene %s: %s; showing the default scene\n", folder.c_str(),
                 problem.c_str());
    return false;
}
