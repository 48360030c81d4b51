// GIF decoding through giflib, for the collision layers: giflib keeps all of
// a decode's state in its handle, so several layers decode at once on
// worker threads, which SDL_image 1.2's GIF loader (static state) cannot do.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>

// The first image of the GIF at `path` as SDL_image would load it: an 8-bit
// surface of the image's own size (its offset on the GIF's screen ignored),
// de-interlaced, with the image's colour table (else the file's) in the
// first entries of a 256-entry palette and black after them, and the colour
// key set to the transparent index of a graphic control block before it.
// Null when the file cannot be read or is damaged anywhere up to the end of
// that image's data. The caller owns the result.
SDL_Surface *decodeGif(const char *path);
// The same from the file's bytes, already read.
SDL_Surface *decodeGifBytes(const unsigned char *bytes, size_t size);
