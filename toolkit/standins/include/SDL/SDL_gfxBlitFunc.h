// The RGBA blit of SDL_gfx 2.0 that Wintervale makes, supplied by the program
// itself (toolkit/standins) where SDL_gfx is not installed.
#ifndef WINTERVALE_STANDIN_SDL_GFXBLITFUNC_H
#define WINTERVALE_STANDIN_SDL_GFXBLITFUNC_H

#include <SDL/SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

int SDL_gfxBlitRGBA(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);

#ifdef __cplusplus
}
#endif

#endif
