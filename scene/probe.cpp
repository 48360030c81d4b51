#include "scene/probe.h"

ProbeColours probeColours() {
    SDL_PixelFormat *format = scene.collisionLayers[0]->format;
    return ProbeColours{SDL_MapRGB(format, 0, 0, 0), SDL_MapRGB(format, 255, 0, 255)};
}

ProbeResult probeCollision(int x, int y, int layer) {
    return probeWith(probeColours(), x, y, layer);
}
