#include "layout.h"

#include <algorithm>

namespace {

// The composition the scene was drawn in, for wide pictures: the cabin sized
// by the height, right of the middle, with pines on either side of it.
Layout wideLayout(double w, double h) {
    Layout layout;
    layout.cabinX = w * 0.665;
    layout.cabinSize = h * 0.075;
    layout.pondFrom = w * 0.512;
    layout.pondTo = w * 0.575;
    layout.pines = {
        {5, 0x5005ull, {{0.41, 0.05}, {0.43, 0.04}, {0.58, 0.055}, {0.9, 0.045}}}, // firs in a clearing
        {7, 0x7007ull, {{0.085, 0.07}, {0.335, 0.065}, {0.35, 0.08}}},             // about the village
        {8, 0x8008ull, {{0.44, 0.09}, {0.465, 0.075}, {0.53, 0.1}, {0.72, 0.085}, {0.745, 0.07}}}, // groups
        {9, 0x9009ull, {{0.03, 0.13}, {0.24, 0.11}, {0.95, 0.12}}},   // lone pines on the open snow
        {12, 0xC00Cull, {{0.81, 0.22}, {0.855, 0.17}, {0.49, 0.15}}}, // beside the cabin
        {14, 0xE00Eull, {{0.05, 0.55}, {0.125, 0.32}, {0.94, 0.48}}}, // tall pines framing the view
    };
    return layout;
}

// A portrait picture is too narrow for that: the cabin and the pines are
// sized by the width there (or by 0.6 of the height, on screens nearly
// square), so they keep their places across the picture whatever its height,
// and they stand clear of one another: the cabin in the middle with its pond
// on the left, the pines on either side of the two, none before or behind
// the cabin.
Layout narrowLayout(double w, double h) {
    double unit = std::min(w, h * 0.6);
    double toHeight = unit / h;
    Layout layout;
    layout.cabinX = w * 0.56;
    layout.cabinSize = unit * 0.085;
    layout.pondFrom = w * 0.22;
    layout.pondTo = w * 0.35;
    // x in widths as in the wide list, heights in units until turned into
    // fractions of h below.
    layout.pines = {
        {5, 0x5005ull, {{0.41, 0.09}, {0.43, 0.07}, {0.58, 0.1}, {0.9, 0.08}}},
        {7, 0x7007ull, {{0.085, 0.12}, {0.3, 0.11}, {0.32, 0.14}}},
        {8, 0x8008ull, {{0.2, 0.16}, {0.24, 0.13}, {0.8, 0.15}, {0.835, 0.12}}},
        {9, 0x9009ull, {{0.03, 0.22}, {0.26, 0.19}, {0.95, 0.21}}},
        {12, 0xC00Cull, {{0.85, 0.34}, {0.93, 0.26}}},
        {14, 0xE00Eull, {{0.02, 0.72}, {0.115, 0.4}, {1.0, 0.72}}},
    };
    for (PineGroup &group : layout.pines)
        for (Pine &pine : group.pines)
            pine.height *= toHeight;
    return layout;
}

} // namespace

bool isNarrowPicture(int width, int height) {
    return width * 4 < height * 5;
}

Layout sceneLayout(int width, int height) {
    return isNarrowPicture(width, height) ? narrowLayout(width, height) : wideLayout(width, height);
}

Terrain layLand(const Canvas &canvas, const Layout &layout, Pond &pond) {
    Terrain terrain = makeTerrain(canvas);
    pond = levelPond(terrain, kCabinDepth, layout.pondFrom, layout.pondTo);
    return terrain;
}

std::vector<PlacedPine> placePines(const PineGroup &group, const Terrain &terrain, int width, int height) {
    std::vector<PlacedPine> placed;
    for (const Pine &pine : group.pines) {
        double x = pine.x * width, tall = pine.height * height;
        placed.push_back({group.depth, x, groundAt(terrain, group.depth, x) + tall * 0.03, tall});
    }
    return placed;
}

bool overlaps(const Box &a, const Box &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A pine's widest tier reaches at most 0.25 x 1.12 of its height either
// side, its snow a hair further; the snow on the crown rises a little above it.
Box pineBox(const PlacedPine &pine) {
    double reach = pine.height * 0.29;
    return {pine.x - reach, pine.baseY - pine.height * 1.03, pine.x + reach, pine.baseY};
}

// The barge boards and their snow overhang the gable end by about 0.29 of a
// wall's height, the roof the long wall by 0.17; the chimney's snow rises
// 0.59 above the ridge.
Box cabinBox(const CabinShape &cabin) {
    return {cabin.gableL - cabin.s * 0.3, cabin.apex - cabin.s * 0.6, cabin.sideR + cabin.s * 0.2,
            cabin.base};
}

// A window's frame is 0.12 of its width, and its sill reaches out 1.6 frames
// either side and down to 1.8 frames below the glass.
std::vector<Box> cabinOpenings(const CabinShape &cabin) {
    std::vector<Box> boxes{
        {cabin.door.x, cabin.door.y, cabin.door.x + cabin.door.w, cabin.door.y + cabin.door.h}};
    for (const Opening &window : {cabin.loft, cabin.windows[0], cabin.windows[1]}) {
        double frame = std::max(1.0, window.w * 0.12);
        boxes.push_back({window.x - frame * 1.6, window.y - frame, window.x + window.w + frame * 1.6,
                         window.y + window.h + frame * 1.8});
    }
    return boxes;
}
