// The composition: which object stands at which of the 16 depths, painted
// from the farthest to the nearest so nearer things cover farther ones.
// Where the cabin, the pond and the lone pines stand is the layout's.
#include "layout.h"
#include "painting.h"

namespace {

void paintPines(Canvas &canvas, const Terrain &terrain, const Layout &layout, int depth) {
    for (const PineGroup &group : layout.pines) {
        if (group.depth != depth)
            continue;
        Random random{group.seed};
        for (const PlacedPine &pine : placePines(group, terrain, canvas.width, canvas.height))
            paintPine(canvas, depth, pine.x, pine.baseY, pine.height, random);
    }
}

} // namespace

void paintScene(Canvas &canvas) {
    const double w = canvas.width, h = canvas.height;
    const Layout layout = sceneLayout(canvas.width, canvas.height);
    Pond pond;
    Terrain terrain = layLand(canvas, layout, pond);
    paintSky(canvas);
    paintRidge(canvas, terrain, 0); // the far range under the moon
    paintRidge(canvas, terrain, 1); // a nearer, lower range
    paintHills(canvas, terrain);    // 2: wooded hills along the horizon

    paintGround(canvas, terrain, 3); // 3: the far edge of the forest
    paintForestRow(canvas, terrain, 3, h * 0.032, 0.62, 0x3003ull);
    paintGround(canvas, terrain, 4); // 4: the forest
    paintForestRow(canvas, terrain, 4, h * 0.042, 0.5, 0x4004ull);
    paintGround(canvas, terrain, 5); // 5: a clearing with a few firs
    paintPines(canvas, terrain, layout, 5);
    paintGround(canvas, terrain, 6); // 6: the forest's near edge
    paintForestRow(canvas, terrain, 6, h * 0.058, 0.42, 0x6006ull);
    paintGround(canvas, terrain, 7); // 7: the village and its chapel
    paintVillage(canvas, terrain, 7, w * 0.1, h * 0.032);
    paintPines(canvas, terrain, layout, 7);
    paintGround(canvas, terrain, 8); // 8: groups of pines
    paintPines(canvas, terrain, layout, 8);
    paintGround(canvas, terrain, 9); // 9: lone pines on the open snow
    paintPines(canvas, terrain, layout, 9);
    paintGround(canvas, terrain, 10); // 10: the long fence across the field
    paintFence(canvas, terrain, 10, w * 0.16, w * 0.52, h * 0.032);
    paintGround(canvas, terrain, kCabinDepth); // 11: the cabin and the frozen pond beside it
    paintPond(canvas, pond);
    paintCabin(canvas, terrain, kCabinDepth, layout.cabinX, layout.cabinSize);
    paintGround(canvas, terrain, 12); // 12: pines beside the cabin
    paintPines(canvas, terrain, layout, 12);
    paintGround(canvas, terrain, 13); // 13: the near fence
    paintFence(canvas, terrain, 13, -w * 0.01, w * 0.4, h * 0.06);
    paintGround(canvas, terrain, 14); // 14: tall pines framing the view
    paintPines(canvas, terrain, layout, 14);
    paintGround(canvas, terrain, 15); // 15: the snowbank in front
    paintForegroundDetails(canvas, terrain);
}
