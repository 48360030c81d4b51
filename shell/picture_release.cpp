/*
 * Releases the collision layers, then frees the scene's other surfaces and nulls each pointer, so
 * none is freed twice.
 */
#include "shell/picture_release.h"

#include "scene/layers.h"
#include "scene/scene.h"

#include <SDL/SDL.h>

// SDL_FreeSurface ignores null, so a load that stopped half-way is freed too.
void releasePictures() {
    releaseCollisionLayers();
    for (SDL_Surface **picture : {&scene.background, &scene.starImage, &scene.starOriginal}) {
        SDL_FreeSurface(*picture);
        *picture = nullptr;
    }
    for (SDL_Surface *&image : scene.sleighImages) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    for (SDL_Surface *&image : scene.flakeImages) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    // Flakes are freed besides flakeImages, so each must hold its own surface or reference.
    for (Flake &flake : scene.flakes) {
        SDL_FreeSurface(flake.image);
        flake.image = nullptr;
    }
}
