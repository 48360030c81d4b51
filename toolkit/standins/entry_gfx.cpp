// SDL_gfx's own names for the program's versions of its calls, for builds
// that link these instead of the library. Only such builds compile this file:
// elsewhere the names belong to SDL_gfx.
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxBlitFunc.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_rotozoom.h>

int pixelRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return standin::pixelRGBA(dst, x, y, r, g, b, a);
}

int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
               Uint8 a) {
    return standin::aalineRGBA(dst, x1, y1, x2, y2, r, g, b, a);
}

int characterRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return standin::characterRGBA(dst, x, y, c, r, g, b, a);
}

int stringRGBA(SDL_Surface *dst, Sint16 x, Sint16 y, const char *s, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return standin::stringRGBA(dst, x, y, s, r, g, b, a);
}

SDL_Surface *shrinkSurface(SDL_Surface *src, int factorx, int factory) {
    return standin::shrinkSurface(src, factorx, factory);
}

int SDL_gfxBlitRGBA(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    return standin::SDL_gfxBlitRGBA(src, srcrect, dst, dstrect);
}
