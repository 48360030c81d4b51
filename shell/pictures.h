// The screen-sized pictures of the data folder, each made by one call from
// its path to the surface the scene keeps. Both calls touch no field of the
// scene and only read the open screen's format, so the loading screen runs
// them on worker threads (see decode_ahead.h); the main thread must have
// opened the mode and run IMG_Init first. Null when the file is missing or
// undecodable or a surface cannot be made; nothing is left allocated then.
#pragma once

#include <SDL/SDL.h>

#include <string>

// The background: the picture without alpha, stretched to width x height.
SDL_Surface *loadScreenSized(const std::string &path, int width, int height);

// A collision layer at width x height: 8-bit with the picture's palette when
// it has one, else like the background (see scene/layers.h). The main thread
// gives it its table with adoptCollisionLayer.
SDL_Surface *loadCollisionLayer(const std::string &path, int width, int height);
