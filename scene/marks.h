// Where a frame leaves the screen different from the background: every
// picture, dot and rein it draws, and every background pixel the snow
// changes. The next frame lays the background back over just these places,
// instead of over the whole screen, and the screen is exactly the same.
#pragma once

#include "scene/scene.h"

inline void markPoint(int x, int y) {
    scene.markedPoints.push_back(static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
}

// Any rectangle, partly or wholly outside the screen included.
inline void markArea(int x, int y, int width, int height) {
    SDL_Rect area;
    area.x = static_cast<Sint16>(x);
    area.y = static_cast<Sint16>(y);
    area.w = static_cast<Uint16>(width);
    area.h = static_cast<Uint16>(height);
    scene.markedAreas.push_back(area);
}

// The frame's first step: the background laid over the screen, whole when
// the screen may hold anything else (the first frame, after an expose, on a
// page-flipping screen, where the two surfaces differ in layout), otherwise
// over the last frame's marks only. Clears the marks. The screen and the
// background must be locked as needed.
void layBackground();
