// How the scene's set-up reports its loading-screen lines without knowing who
// draws them: the program's shell puts its loading screen in the scene
// record, and tools and tests that build a scene quietly leave it empty.
#pragma once

#include "scene/scene.h"

#include <string>

constexpr int kTextOnly = -1; // percent value for a line without a bar

// One line: text, row of its top edge, and a bar's percent or kTextOnly.
inline void showLoadingLine(const std::string &text, int y, int percent) {
    if (scene.loadingLine != nullptr)
        scene.loadingLine(text, y, percent);
}

// Called now and then in the set-up's longer loops: whoever loads may end
// the run here (a stop signal).
inline void pauseLoading() {
    if (scene.loadingPause != nullptr)
        scene.loadingPause();
}
