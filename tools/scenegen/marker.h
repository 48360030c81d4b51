// The pack's marker (shell/pack_marker.h), written once every picture is in.
#pragma once

#include "shell/pack_marker.h"

#include <string>

// Removes a marker left by an earlier run, so a painting cut off part-way
// leaves no marker that could vouch for a half-new pack.
void forgetPackMarker(const std::string &folder);

// Writes the marker for the pictures in folder (ending in '/') under a
// temporary name and renames it into place: it appears whole or not at all.
bool writePackMarker(const std::string &folder, int width, int height, const PackForm &form);
