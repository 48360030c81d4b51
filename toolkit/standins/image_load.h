// Pictures decoded as Debian's SDL_image 1.2 decodes them, for the hosts
// that have no SDL_image: the same surface format, flags, palette, colour key
// and pixel bytes for a JPEG or a PNG; a BMP through SDL's own reader.
// entry_image.cpp puts the IMG_ names on these; the Linux tests call them by
// these names beside the real library.
//
// Every function returns a new software surface, or null with the reason in
// SDL_GetError(): a missing or unreadable file, a damaged picture, a
// format other than JPEG, PNG and BMP, or a picture too wide or too large
// for an SDL 1.2 surface (its pitch is 16 bits; SDL_image would overrun the
// buffer). None prints anything.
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

// A PNG, 16-bit channels cut to their high byte and the pixels unpacked to
// a byte each:
// - RGBA and grey with alpha: 32 bits, bytes r g b a, SDL_SRCALPHA;
// - RGB: 24 bits, bytes r g b;
// - palette: 8 bits, the PLTE's colours (as many as it has); a tRNS whose
//   only non-opaque entry is fully clear makes that entry the colour key,
//   any other tRNS (translucent entries, several clear ones) makes the
//   picture 32-bit RGBA as above;
// - grey: 8 bits, values spread over 0..255, on a 256-step grey palette;
//   with a tRNS value, two bytes a pixel, grey and alpha;
// - RGB and grey with a tRNS colour get a colour key of the low bytes of
//   its red, green and blue (all 0 for grey), as SDL_image sets it.
// No gamma is applied. The surface is SDL_image's to the byte: masks
// R 0x0000ff G 0x00ff00 B 0xff0000 (A 0xff000000) for all but a palette,
// grey included.
SDL_Surface *decodePng(const uint8_t *bytes, size_t size);
