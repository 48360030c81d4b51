// The one SDL_gfx 2.0 zoom call Wintervale makes, supplied by the program
// itself (toolkit/standins) where SDL_gfx is not installed.
#ifndef WINTERVALE_STANDIN_SDL_ROTOZOOM_H
#define WINTERVALE_STANDIN_SDL_ROTOZOOM_H

#include <SDL/SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

SDL_Surface *shrinkSurface(SDL_Surface *src, int factorx, int factory);

#ifdef __cplusplus
}
#endif

#endif
