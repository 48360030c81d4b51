// What a flake of one depth meets at one point, nearer depths considered.
#pragma once

#include "scene/scene.h"
#include "toolkit/surface.h"

enum ProbeResult {
    ProbeCovered = -1, // set in this layer, and a nearer layer is set too
    ProbeFree = 0,     // black in this layer: snow of this depth passes
    ProbeSolid = 1,    // solid ground here, nothing nearer in front
    ProbeMagenta = 2,  // a marking surface (glass) here, nothing nearer in front
};

// Black and magenta as raw values of the layers' shared format.
struct ProbeColours {
    uint32_t black;
    uint32_t magenta;
};

ProbeColours probeColours(); // mapped through collision layer 0's format

// The answer for (x, y) on collision layer `layer`, from raw values. The
// caller keeps the point on the screen and 0 <= layer < 16, with the layers
// readable; nothing is checked. Stops at the first nearer layer that covers.
inline ProbeResult probeWith(const ProbeColours &colours, int x, int y, int layer) {
    uint32_t p = getPixel(scene.collisionLayers[layer], x, y);
    if (p == colours.black)
        return ProbeFree;
    for (int k = layer + 1; k < kCollisionLayerCount; ++k)
        if (getPixel(scene.collisionLayers[k], x, y) != colours.black)
            return ProbeCovered;
    return p == colours.magenta ? ProbeMagenta : ProbeSolid;
}

ProbeResult probeCollision(int x, int y, int layer);
