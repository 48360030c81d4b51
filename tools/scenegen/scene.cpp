// The composition: which object stands at which of the 16 depths, painted
// from the farthest to the nearest so nearer things cover farther ones.
#include "painting.h"

#include <initializer_list>

namespace {

// Lone pines of one depth: x as a fraction of the width, height as a
// fraction of the picture's height.
struct Pine {
    double x, height;
};

void paintPines(Canvas &canvas, const Terrain &terrain, int depth, std::initializer_list<Pine> pines,
                uint64_t seed) {
    Random random{seed};
    for (const Pine &pine : pines) {
        double x = pine.x * canvas.width, height = pine.height * canvas.height;
        paintPine(canvas, depth, x, groundAt(terrain, depth, x) + height * 0.03, height, random);
    }
}

} // namespace

void paintScene(Canvas &canvas) {
    const double w = canvas.width, h = canvas.height;
    Terrain terrain = makeTerrain(canvas);
    Pond pond = levelPond(terrain, 11, w * 0.512, w * 0.575); // 11: beside the cabin
    paintSky(canvas);
    paintRidge(canvas, terrain, 0); // the far range under the moon
    paintRidge(canvas, terrain, 1); // a nearer, lower range
    paintHills(canvas, terrain);    // 2: wooded hills along the horizon

    paintGround(canvas, terrain, 3); // 3: the far edge of the forest
    paintForestRow(canvas, terrain, 3, h * 0.032, 0.62, 0x3003ull);
    paintGround(canvas, terrain, 4); // 4: the forest
    paintForestRow(canvas, terrain, 4, h * 0.042, 0.5, 0x4004ull);
    paintGround(canvas, terrain, 5); // 5: a clearing with a few firs
    paintPines(canvas, terrain, 5, {{0.41, 0.05}, {0.43, 0.04}, {0.58, 0.055}, {0.9, 0.045}}, 0x5005ull);
    paintGround(canvas, terrain, 6); // 6: the forest's near edge
    paintForestRow(canvas, terrain, 6, h * 0.058, 0.42, 0x6006ull);
    paintGround(canvas, terrain, 7); // 7: the village and its chapel
    paintVillage(canvas, terrain, 7, w * 0.1, h * 0.032);
    paintPines(canvas, terrain, 7, {{0.085, 0.07}, {0.335, 0.065}, {0.35, 0.08}}, 0x7007ull);
    paintGround(canvas, terrain, 8); // 8: groups of pines
    paintPines(canvas, terrain, 8, {{0.44, 0.09}, {0.465, 0.075}, {0.53, 0.1}, {0.72, 0.085}, {0.745, 0.07}},
               0x8008ull);
    paintGround(canvas, terrain, 9); // 9: lone pines on the open snow
    paintPines(canvas, terrain, 9, {{0.03, 0.13}, {0.24, 0.11}, {0.95, 0.12}}, 0x9009ull);
    paintGround(canvas, terrain, 10); // 10: the long fence across the field
    paintFence(canvas, terrain, 10, w * 0.16, w * 0.52, h * 0.032);
    paintGround(canvas, terrain, 11); // 11: the cabin and the frozen pond beside it
    paintPond(canvas, pond);
    paintCabin(canvas, terrain, 11, w * 0.665, h * 0.075);
    paintGround(canvas, terrain, 12); // 12: pines beside the cabin
    paintPines(canvas, terrain, 12, {{0.81, 0.22}, {0.855, 0.17}, {0.49, 0.15}}, 0xC00Cull);
    paintGround(canvas, terrain, 13); // 13: the near fence
    paintFence(canvas, terrain, 13, -w * 0.01, w * 0.4, h * 0.06);
    paintGround(canvas, terrain, 14); // 14: tall pines framing the view
    paintPines(canvas, terrain, 14, {{0.05, 0.55}, {0.125, 0.32}, {0.94, 0.48}}, 0xE00Eull);
    paintGround(canvas, terrain, 15); // 15: the snowbank in front
    paintForegroundDetails(canvas, terrain);
}
