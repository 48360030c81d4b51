// SDL_image's names for the program's own decoders, linked where SDL_image
// itself is not.
#include "toolkit/standins/image_load.h"

#include <SDL/SDL_image.h>

int IMG_Init(int flags) {
    return imageFormatsReady(flags);
}

// The decoders hold no state between pictures: nothing to release.
void IMG_Quit(void) {}

SDL_Surface *IMG_Load(const char *file) {
    return loadImageFile(file);
}

SDL_Surface *IMG_Load_RW(SDL_RWops *src, int freesrc) {
    return loadImageStream(src, freesrc != 0);
}
