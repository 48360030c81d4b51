// The painted winter night, object by object. Each painter draws into the
// picture and marks the solid parts (and panes) in the mask of its depth.
#pragma once

#include "canvas.h"

#include <vector>

// Top edge of the ground at every depth, one value per column (y in pixels).
struct Terrain {
    int width = 0;
    std::vector<double> top[kDepthCount];
};

double groundAt(const Terrain &terrain, int depth, double x);

void paintSky(Canvas &canvas);
Terrain makeTerrain(const Canvas &canvas);
void paintRidge(Canvas &canvas, const Terrain &terrain, int depth);  // depths 0 and 1
void paintHills(Canvas &canvas, const Terrain &terrain);             // depth 2
void paintGround(Canvas &canvas, const Terrain &terrain, int depth); // depths 3..15
void paintForegroundDetails(Canvas &canvas, const Terrain &terrain); // depth 15

// A snow-laden pine standing at (x, baseY), `height` pixels tall.
void paintPine(Canvas &canvas, int depth, double x, double baseY, double height, Random &random);
// A row of pines along the ground of `depth`, in clumps with clearings.
void paintForestRow(Canvas &canvas, const Terrain &terrain, int depth, double treeHeight, double density,
                    uint64_t seed);

// A door or a window: its top-left corner and its size, px.
struct Opening {
    double x, y, w, h;
};

// The log cabin as it stands on the ground, px.
struct CabinShape {
    double s;              // wall height, the unit of the cabin
    double base;           // y of the ground line
    double gableL, gableR; // the gable end facing us
    double sideR;          // right end of the long wall
    double eave, apex;     // y of the wall tops and of the ridge
    Opening door, loft;    // in the gable end: the door and the loft window above it
    Opening windows[2];    // along the long wall
};
CabinShape cabinShape(const Terrain &terrain, int depth, double centreX, double size);

void paintCabin(Canvas &canvas, const Terrain &terrain, int depth, double centreX, double size);
void paintVillage(Canvas &canvas, const Terrain &terrain, int depth, double leftX, double size);
void paintFence(Canvas &canvas, const Terrain &terrain, int depth, double fromX, double toX,
                double postHeight);

// A frozen pond: ice from column `left` to `right` on the ground of `depth`,
// its straight top edge on row `level`.
struct Pond {
    int depth = 0;
    int left = 0, right = 0;
    int level = 0;
};
// Levels the ground of `depth` under a pond from fromX to toX (px) and says
// where the pond lies; call before that ground is painted.
Pond levelPond(Terrain &terrain, int depth, double fromX, double toX);
// The ice (glass in the mask) and the snow banks at its ends.
void paintPond(Canvas &canvas, const Pond &pond);

// The whole scene, farthest depth first.
void paintScene(Canvas &canvas);
