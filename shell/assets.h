// Start-up's second stage: caption and icon, the credits, and every picture
// of the scene but the flakes, loaded from the data folder beside the
// executable and reported line by line on the loading screen.
#pragma once

#include "scene/scene.h"

#include <SDL/SDL.h>

#include <array>
#include <string>

constexpr const char *kDataFolder = "Wintervale/"; // inside the executable's directory
constexpr int kIconKeyRed = 238;                   // the icon's transparent colour
constexpr int kIconKeyGreen = 0;
constexpr int kIconKeyBlue = 100;

// Snow restarts up to 9 rows below the top and looks one row further down:
// a lower screen cannot hold the scene, and start-up fails on it.
constexpr int kMinScreenHeight = 11;

// True when everything loaded; false at the first failure, leaving what was
// made so far in the scene and the loading screen where it stood.
bool loadAssets();

// The same with a background and 16 collision layers made in memory (the
// user's desktop): taken over at once, so that releasePictures frees them
// whatever happens; the sleigh, reindeer and star come from the data folder
// (the pack beside the program unless scene.dataFolder names another).
// Layers are 8-bit with a palette or in the display format, screen-sized.
bool loadAssetsAround(SDL_Surface *background, const std::array<SDL_Surface *, kCollisionLayerCount> &layers);

// Whether a picture that failed to load opens as a file at all: if not, it is
// missing, unreadable or no file; if so, it is no usable picture (it does
// not decode, or is too small to halve).
bool pictureFileOpens(const std::string &path);

// The loading screen's title, credits and mode lines.
void showLoadingCredits();

// Undoes a load that failed, so that another pack can load as in a fresh
// start: every picture freed, the loading screen black and not yet shown,
// scene.dataFolder empty and the pack's form the usual one again.
void abandonLoading();

// Directory of the running executable with its trailing '/'.
std::string executableDirectory();
// The separator search on a given path: up to and including the last '/'
// found at positions length-1 down to 1; the first character alone when none.
std::string directoryOf(const std::string &path);

// Caption and icon; a missing icon leaves the window without one.
void setCaptionAndIcon(const char *title, const char *iconPath, int red, int green, int blue);
