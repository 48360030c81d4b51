// The collision layers of the user's desktop, made from its windows rather
// than from the picture: each window stands at a depth of its own, its
// visible area solid there, so that snow of that depth lands on the top edge
// of its frame (the title bar's top) and slides off its corners. The screen's
// bottom edge is a floor at every depth.
#pragma once

#include "platform/desktop.h"
#include "scene/scene.h"

#include <SDL/SDL.h>

#include <array>

using DesktopLayers = std::array<SDL_Surface *, kCollisionLayerCount>;

// The collision layer of window `index` of `count`, counted from the bottom of
// the stack: the top one at the nearest (15), the others spread evenly below
// it over the 16, so that a window higher in the stack is never farther.
int windowLayer(int index, int count);

// The snow of depth k: near white, a little dimmer and bluer with distance,
// never black or magenta on any screen depth.
SDL_Color desktopSnow(int k);

// 16 layers of width x height as 8-bit pictures (index 0 black: free, 1 the
// depth's snow: solid), each window's part not covered by windows above it
// solid in its layer, and the bottom row solid in all. `windows` are in the
// coordinates of a desktop of pictureWidth x pictureHeight and are scaled to
// the layers' size. All null when a surface cannot be made.
DesktopLayers makeDesktopLayers(const std::vector<DesktopWindow> &windows, int pictureWidth,
                                int pictureHeight, int width, int height);

void freeDesktopLayers(DesktopLayers &layers);
