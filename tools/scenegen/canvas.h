// The drawing surfaces of the scene generator: the painted picture and the
// 16 collision layers, with the helpers that keep the two in step.
#pragma once

#include "imagewrite.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

constexpr int kDepthCount = 16; // collision layers, 0 farthest .. 15 nearest

struct Colour {
    double r, g, b; // 0..255
};

// The picture (anti-aliased) and one aliased one-byte mask per depth. Every shape is
// built once as a path on `picture`; markSolid / markPane copy that path into
// the mask of its depth, so the masks follow the painted geometry exactly.
struct Canvas {
    int width = 0;
    int height = 0;
    double unit = 1; // pixels per pixel of the 1080-row reference layout
    cairo_surface_t *pictureSurface = nullptr;
    cairo_t *picture = nullptr;
    cairo_surface_t *layerSurfaces[kDepthCount] = {};
    cairo_t *layers[kDepthCount] = {};
    // Snowfields filled strip by strip, each strip its own piece of the
    // outline, instead of under the outline as a clip: less than half the
    // time at 4K, with a few thousand edge pixels a level or a few off. The
    // cache's paintings are made so; the pack's keep the clipped bytes.
    bool unclippedStrips = false;
};

bool openCanvas(Canvas &canvas, int width, int height);
// How every context drawing on a mask is set up.
void setUpMask(cairo_t *mask);
void closeCanvas(Canvas &canvas);

// The colour that snow settling at this depth takes in the picture: moonlit
// white-blue near, dimmer and bluer far away. Also the mask colour of every
// solid thing at that depth.
Colour snowColour(int depth);
// The colour a pane of glass has in the layers; it makes flakes leave frost.
constexpr Colour kPaneColour{255, 0, 255};

// What a mask holds at a pixel; the layer written from it has black, the
// pane colour and the depth's snow colour there.
constexpr uint8_t kMaskFree = 0;
constexpr uint8_t kMaskPane = 128;
constexpr uint8_t kMaskSolid = 255;
uint8_t maskAt(const Canvas &canvas, int depth, int x, int y); // flushed masks only
// The collision layer of a depth as palette indexes and their colours, in the
// order writeGif gives them for the layer as a picture (black, the pane
// colour and the depth's snow colour, those that occur); the buffers are
// reused.
void layerIndexesInto(const Canvas &canvas, int depth, std::vector<uint8_t> &indexes, GifPalette &palette);

// Copies the current path of the picture into the mask of `depth` and fills
// it there; the picture keeps its path for the painter to fill.
void markSolid(Canvas &canvas, int depth);
void markPane(Canvas &canvas, int depth);
// The same for a stroked path: the mask gets the stroke, at least a pixel wide.
void markStroke(Canvas &canvas, int depth);

void setColour(cairo_t *cr, Colour colour, double alpha = 1.0);
void addStop(cairo_pattern_t *pattern, double offset, Colour colour, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t); // t = 0 gives a, 1 gives b
Colour scaled(Colour c, double factor);

// Tints a colour toward the night haze of the horizon, more the farther away.
Colour hazed(Colour c, int depth);

// An 8-bit image of a cairo surface (ARGB32 un-premultiplied, or RGB24 opaque).
Image imageOf(cairo_surface_t *surface);

// The generator's own random numbers: a fixed seed per use, so every build
// paints the same scene.
struct Random {
    uint64_t state;
};
double unitRandom(Random &random); // 0 <= value < 1
double rangeRandom(Random &random, double low, double high);
