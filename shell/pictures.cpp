#include "shell/pictures.h"

#include "scene/layers.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

namespace {
// What scaleSurface would make of a picture already of the screen's size: the
// same pixels, palette and format, with none of the colour key and alpha
// settings that loadImage carries over from the file.
SDL_Surface *asOwnCopy(SDL_Surface *picture) {
    SDL_SetColorKey(picture, 0, 0);
    if (picture->format->Amask == 0)
        SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
    return picture;
}
} // namespace

SDL_Surface *loadScreenSized(const std::string &path, int width, int height) {
    SDL_Surface *loaded = loadImage(path.c_str(), false);
    if (loaded == nullptr)
        return nullptr;
    // A pack painted for this screen (the default one, on a 1080p screen)
    // needs no stretching: the copy would cost a screen of memory and time.
    if (loaded->w == width && loaded->h == height)
        return asOwnCopy(loaded);
    SDL_Surface *scaled = scaleSurface(loaded, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    SDL_FreeSurface(loaded);
    return scaled;
}

SDL_Surface *loadCollisionLayer(const std::string &path, int width, int height) {
    SDL_Surface *loaded = loadPicture(path.c_str());
    return loaded == nullptr ? nullptr : makeCollisionLayer(loaded, width, height);
}
