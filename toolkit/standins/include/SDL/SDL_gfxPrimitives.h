// The drawing calls of SDL_gfx 2.0 that Wintervale makes, supplied by the
// program itself (toolkit/standins) where SDL_gfx is not installed. Same
// names and signatures as the library's header.
#ifndef WINTERVALE_STANDIN_SDL_GFXPRIMITIVES_H
#define WINTERVALE_STANDIN_SDL_GFXPRIMITIVES_H

#include <SDL/SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
               Uint8 a);
int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

#ifdef __cplusplus
}
#endif

#endif
