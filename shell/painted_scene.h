// A plain run shows the default scene painted at the screen's own size,
// not the 1920x1080 pack beside the program stretched to fit. The generator
// beside the program paints it once per size into the per-user cache
// (scene_cache.h) while the loading screen shows a line for it; later starts
// load it from there. Only the generator's own pack, unchanged since it was
// painted (pack_marker.h), is painted anew: any other pack is the user's
// scene and is scaled as it always was. Whatever goes wrong here (no
// generator, no cache, a painting that fails) leaves the pack beside the
// program to be loaded as before: start-up never fails for it.
#pragma once

#include <string>

// Screens smaller than this in either direction (a host's preview pane) get
// the nearest painting already in the cache, scaled, rather than their own.
constexpr int kMinPaintedWidth = 640;
constexpr int kMinPaintedHeight = 360;

// How long a saver waits for another that is painting the same size (two
// monitors of one size start together) before it scales the pack instead.
constexpr int kPaintingWaitMs = 20000;

// Needs the open screen. Loads the painted scene and sets up the flakes: true
// when it is ready to run. False when the pack beside the program is to be
// loaded instead; then, as after a failed --scene, nothing is left loaded,
// the loading screen is black and scene.dataFolder empty.
bool loadPaintedScene();

// `wintervale /S --photo FILE`: the pack wintervale-photo (beside the
// program) derives from the photo at the screen's size, kept in the cache by
// the photo's content, the size and the version, and loaded with its flakes:
// true when the scene is ready. The photo is read for its digest with the
// loading screen up, only when it is a regular file of at most 256 MB
// (photo_file.h); a stop signal ends the read and the process. False, with
// the state as after a failed loadPaintedScene, when the photo cannot be
// used or the tool is missing; then one line on stderr:
//   wintervale: --photo FILE: REASON; showing the default scene
bool loadPhotoScene(const std::string &photo);

// A picture that must not be kept (a grab of the user's desktop) made into a
// scene by wintervale-photo as loadPhotoScene does, but in a temporary folder
// for this run alone: nothing of it is cached. False, with the state as after
// a failed loadPhotoScene and `problem` saying why (the tool's own reason,
// or that it is not installed), when there is no scene.
bool loadPictureOnce(const std::string &picture, std::string &problem);

// A painter program beside the running one.
std::string painterPath(const std::string &name);
