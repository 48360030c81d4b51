// Where the cabin, its pond and the lone pines stand in a picture of a given
// size, and the boxes they take up. Wide pictures keep the composition the
// scene was drawn in; narrow ones (a portrait screen above all) get one of
// their own, as they have no room beside the cabin for the pines that stand
// around it in a wide one.
#pragma once

#include "painting.h"

#include <cstdint>
#include <vector>

constexpr int kCabinDepth = 11; // the cabin and the frozen pond beside it

// A lone pine: x as a fraction of the width, height as a fraction of the
// picture's height.
struct Pine {
    double x, height;
};

// The lone pines of one depth, painted in this order with their own seed.
struct PineGroup {
    int depth;
    uint64_t seed;
    std::vector<Pine> pines;
};

struct Layout {
    double cabinX = 0, cabinSize = 0; // px: the cabin's centre and its wall height
    double pondFrom = 0, pondTo = 0;  // px: the ends of the frozen pond
    std::vector<PineGroup> pines;     // farthest depth first
};

// Pictures narrower than 5:4, portrait ones above all: the narrow composition.
bool isNarrowPicture(int width, int height);
Layout sceneLayout(int width, int height);

// The ground under the layout: the terrain with the pond's stretch levelled.
Terrain layLand(const Canvas &canvas, const Layout &layout, Pond &pond);

// A lone pine as painted: the foot of its trunk and its height, px.
struct PlacedPine {
    int depth;
    double x, baseY, height;
};
std::vector<PlacedPine> placePines(const PineGroup &group, const Terrain &terrain, int width, int height);

// An upright rectangle, px, edges included.
struct Box {
    double left, top, right, bottom;
};
bool overlaps(const Box &a, const Box &b);

// Everything a pine paints of itself (not its shadow on the snow).
Box pineBox(const PlacedPine &pine);
// The whole cabin, eaves, chimney and snow on the roof included (not its
// smoke or the lamplight on the snow).
Box cabinBox(const CabinShape &cabin);
// The door and the windows, frames included.
std::vector<Box> cabinOpenings(const CabinShape &cabin);
