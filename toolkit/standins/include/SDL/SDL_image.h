// The part of SDL_image 1.2's interface the program uses, served by the
// program's own decoders (toolkit/standins/image_load.h) where SDL_image is
// not available: JPEG and PNG, BMP through SDL; other formats are refused.
#pragma once

#include <SDL/SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IMG_INIT_JPG 0x00000001
#define IMG_INIT_PNG 0x00000002
#define IMG_INIT_TIF 0x00000004
#define IMG_INIT_WEBP 0x00000008

// The formats of `flags` that are ready; an error is set for the others.
int IMG_Init(int flags);
void IMG_Quit(void);

// A new surface holding the picture, or NULL with the reason in IMG_GetError().
SDL_Surface *IMG_Load(const char *file);
SDL_Surface *IMG_Load_RW(SDL_RWops *src, int freesrc);

#define IMG_GetError SDL_GetError
#define IMG_SetError SDL_SetError

#ifdef __cplusplus
}
#endif
