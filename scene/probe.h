// What a flake of one depth meets at one point, nearer depths considered.
#pragma once

#include "scene/layers.h"
#include "scene/scene.h"

enum ProbeResult {
    ProbeCovered = -1, // set in this layer, and a nearer layer is set too
    ProbeFree = 0,     // black in this layer: snow of this depth passes
    ProbeSolid = 1,    // solid ground here, nothing nearer in front
    ProbeMagenta = 2,  // a marking surface (glass) here, nothing nearer in front
};

// The answer for (x, y) on collision layer `layer`. The caller keeps the
// point on the screen and 0 <= layer < 16, with the layers readable and
// their records up to date; nothing is checked. Above the column's top for
// this depth (open sky, the common case) it reads nothing else; below it,
// the point's set-layer bits; the layer itself only to tell ground from
// glass where nothing nearer is set.
inline ProbeResult probeAt(int x, int y, int layer) {
    if (y < layerTop(layer, x))
        return ProbeFree;
    const uint32_t set = setLayersAt(x, y);
    if ((set >> layer & 1u) == 0)
        return ProbeFree;
    if ((set >> (layer + 1)) != 0)
        return ProbeCovered;
    return layerClassAt(layer, x, y) == LayerMagenta ? ProbeMagenta : ProbeSolid;
}

ProbeResult probeCollision(int x, int y, int layer);
