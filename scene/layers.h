// How the 16 collision layers are kept, and what a flake meets in them.
//
// A palettized picture (a GIF, a palettized PNG) has at most 256 colours, so
// its layer stays an 8-bit surface with its own palette: a quarter of the
// memory of a 32-bit screen's format. A per-layer table gives each index the
// value it has in the display format (what settled snow paints into the
// background) and its class: black in the display format is free, magenta is
// glass, anything else ground. On a 16-bit screen two palette colours can map
// to one display value, and a colour that maps to black is free, exactly as
// when the picture was converted to the display format. A layer whose picture
// is not palettized stays in the display format, classed by its raw value.
//
// Beside the layers, 16 bits per screen pixel record which layers are not
// free there (`setLayers`), so a probe reads one value instead of its own
// layer and every nearer one; only a landing with nothing in front reads the
// layer, to tell ground from glass. Above the tops (the highest row where a
// layer is set, per layer and column) no probe reads even that. Layers only
// grow, so the records only grow: settled snow sets its bit and may raise the
// tops.
#pragma once

#include "scene/scene.h"
#include "toolkit/surface.h"

#include <cstdint>

// What a point of one layer is, before nearer layers are considered.
enum LayerClass : uint8_t {
    LayerFree = 0,    // black in the display format
    LayerSolid = 1,   // ground: snow settles and takes this colour
    LayerMagenta = 2, // glass: snow leaves frost marks
};

// The loaded picture (taken over: freed or kept) as a collision layer of
// width x height: a palettized picture stays 8-bit with its palette, any
// other is converted to the display format. Null when a surface cannot be
// made, or the picture is too large for the display format. Touches nothing
// of the scene, so it may run on a worker thread while the mode is open.
SDL_Surface *makeCollisionLayer(SDL_Surface *loaded, int width, int height);

// Installs `layer` as collision layer k with its table, which an 8-bit layer
// takes from its palette. False when the table cannot be made (the layer is
// installed all the same, to be freed with the others). Call
// rebuildSetLayers once all are in place.
bool adoptCollisionLayer(int k, SDL_Surface *layer);

// The display-format value of a raw pixel of layer k.
inline uint32_t layerDisplayValue(int k, uint32_t raw) {
    const LayerTable &table = scene.layerTables[k];
    return table.indexed ? table.displayValue[raw & 0xFF] : raw;
}

// Layer k's pixel at (x, y) in the display format, whatever its storage; for
// dumps and tests. Unchecked like getPixel.
inline uint32_t layerPixel(int k, int x, int y) {
    return layerDisplayValue(k, getPixel(scene.collisionLayers[k], x, y));
}

inline LayerClass layerClassAt(int k, int x, int y) {
    const LayerTable &table = scene.layerTables[k];
    SDL_Surface *layer = scene.collisionLayers[k];
    if (table.indexed)
        return static_cast<LayerClass>(table.probeClass[*pixelAddress(layer, x, y)]);
    uint32_t raw = getPixel(layer, x, y);
    return raw == table.black ? LayerFree : (raw == table.magenta ? LayerMagenta : LayerSolid);
}

// The highest row of column x where layer k is set; every point above it is
// free for flakes of depth k, whatever the nearer layers hold there. Most
// flakes are in the open sky of their own layer, so this small table answers
// nearly every probe by itself.
inline int layerTop(int k, int x) {
    return scene.layerTops[static_cast<size_t>(k) * static_cast<size_t>(scene.screenWidth) + x];
}

// Bit k set where layer k is not free at (x, y).
inline uint16_t &setLayersAt(int x, int y) {
    return scene.setLayers[static_cast<size_t>(y) * static_cast<size_t>(scene.screenWidth) + x];
}

// The records and the tops from the layers as they are: after loading, and
// after anything but the snowfall has written into a layer.
void rebuildSetLayers();
// The same in steps, so that loading can add each layer as it comes:
// clearSetLayers, then addLayerToSetLayers for each of the 16, then
// rebuildLayerTops.
void clearSetLayers();
void addLayerToSetLayers(int k);
void rebuildLayerTops();
// The same after a change at one point.
void refreshSetLayers(int x, int y);

// Snow settles on layer k: its pixel at (x, row) takes the value of the pixel
// at (x, below), which is not free. Returns that value in the display format.
inline uint32_t growLayer(int k, int x, int row, int below) {
    SDL_Surface *layer = scene.collisionLayers[k];
    uint32_t raw = getPixel(layer, x, below);
    putPixel(layer, x, row, raw);
    setLayersAt(x, row) |= static_cast<uint16_t>(1u << k);
    uint16_t &top = scene.layerTops[static_cast<size_t>(k) * static_cast<size_t>(scene.screenWidth) + x];
    if (row < top)
        top = static_cast<uint16_t>(row);
    return layerDisplayValue(k, raw);
}

// Frees the 16 layers and forgets their tables and the record.
void releaseCollisionLayers();
