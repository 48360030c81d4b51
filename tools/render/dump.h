// Pictures and text dumps of the scene record, for previews, tests and
// benchmarks. Every function returns false when its file cannot be written.
#pragma once

#include <SDL/SDL.h>

#include <string>

// The surface as an opaque RGBA PNG; channels exact for 8-bit channels.
bool writeSurfacePng(const std::string &path, SDL_Surface *surface);

// Collision layer k as an opaque RGB PNG of its display-format colours.
bool writeLayerPng(const std::string &path, int k);

// One line per flake in array order: x, y, speed, layer, shrink, tab-separated,
// doubles with 17 significant digits so that they read back exactly.
bool writeFlakesTsv(const std::string &path);

// One name<TAB>value line per field: wind, star, sleigh, nextFrameTime, the
// clock's tick count (ticks) and the random draws used since seeding
// (randomDraws).
bool writeSceneTsv(const std::string &path);

// flakes.tsv, scene.tsv, background.png and layer-00.png .. layer-15.png in
// `folder` (which ends with '/').
bool writeDump(const std::string &folder);
