#include "shell/pictures.h"

#include "toolkit/scale.h"
#include "toolkit/surface.h"

SDL_Surface *loadScreenSized(const std::string &path, int width, int height) {
    SDL_Surface *loaded = loadImage(path.c_str(), false);
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface *scaled = scaleSurface(loaded, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    SDL_FreeSurface(loaded);
    return scaled;
}

SDL_Surface *loadCollisionLayer(const std::string &path, int width, int height) {
    return loadScreenSized(path, width, height);
}
