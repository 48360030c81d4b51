// The raw pictures of the screensaver's cache: the pixels themselves, LZ4-
// compressed, which decode an order of magnitude faster than the GIF, PNG
// and JPEG they are painted from (the format is written beside the writer,
// tools/imagewrite/imagewrite.h). Nothing static: several decode at once on
// worker threads.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>

constexpr char kLz4PictureMagic[4] = {'W', 'V', 'L', 'Z'};

// An 8-bit surface with the file's colours in the first palette entries (an
// indexed picture) or a 32-bit one with bytes b g r 0 (a colour picture); null
// when the file cannot be read, is cut short or its data do not decode to
// exactly its size. The caller owns the result.
SDL_Surface *decodeLz4Picture(const char *path);
// The same from the file's bytes, already read.
SDL_Surface *decodeLz4PictureBytes(const unsigned char *data, size_t size);
