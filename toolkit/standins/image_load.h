// Pictures decoded as Debian's SDL_image 1.2 decodes them, for the hosts
// that have no SDL_image: the same surface format, flags, palette, colour key
// and pixel bytes for a JPEG or a PNG; a BMP through SDL's own reader.
// entry_image.cpp puts the IMG_ names on these; the Linux tests call them by
// these names beside the real library.
//
// Every function returns a new software surface, or null with the reason in
// SDL_GetError(): a missing or unreadable file, a damaged picture, or a
// format other than JPEG, PNG and BMP. None prints anything.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

// The picture in the file at `path`.
SDL_Surface *loadImageFile(const char *path);

// The picture in the bytes `source` yields from its current position; closes
// `source` afterwards when closeSource is true, also on failure.
SDL_Surface *loadImageStream(SDL_RWops *source, bool closeSource);

// Which of `formats` (IMG_INIT_ flags) can be decoded: JPEG and PNG always
// can, as their libraries are linked in; asking for others sets an error.
int imageFormatsReady(int formats);

// The decoders below read a whole file's bytes.

// A JPEG: 24 bits, bytes r g b, as libjpeg's default decoding gives them
// (ISLOW DCT, fancy upsampling), grey ones as well. A four-channel (CMYK)
// JPEG gives 32 bits with an alpha mask and SDL_SRCALPHA, holding libjpeg's
// CMYK bytes as they are. A file cut short decodes as far as its data goes,
// as libjpeg does, the rest filled as libjpeg fills it.
SDL_Surface *decodeJpeg(const uint8_t *bytes, size_t size);

// A PNG, 16-bit channels cut to 8 and the pixels unpacked to a byte each:
// - RGBA and grey with alpha: 32 bits, bytes r g b a, SDL_SRCALPHA;
// - RGB: 24 bits, bytes r g b;
// - palette: 8 bits, the PLTE's colours (as many as it has), tRNS's fully
//   transparent entry as the colour key;
// - grey: 8 bits, values spread over 0..255, on a 256-step grey palette.
// No gamma is applied.
SDL_Surface *decodePng(const uint8_t *bytes, size_t size);
