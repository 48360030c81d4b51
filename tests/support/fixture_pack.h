// Small generated data folders for tests: every file the screensaver loads,
// with pictures simple enough that a test knows each pixel.
#pragma once

#include "imagewrite.h"

#include <functional>
#include <string>

struct FixturePack {
    int width = 64; // size of the background and of every collision layer
    int height = 48;
    // Collision layer k (0..15): all black, but for a solid ground band of
    // colour (200, 200, 255 - k) in the bottom rows (groundRows of them,
    // 0 for none). Change a layer through editLayer.
    int groundRows = 4;
    std::function<void(int layer, Image &)> editLayer;
    int sleighWidth = 55, sleighHeight = 30;     // both sleigh pictures
    int reindeerWidth = 57, reindeerHeight = 40; // both reindeer pictures
    int starSize = 9;
    int flakeSize = 48;
    // The sleigh, reindeer, star and flake pictures are opaque blocks with a
    // see-through rim of one pixel, or opaque all over when smaller than 3 x 3.
};

// Writes the pack into `folder` (created if needed; it ends with '/').
// Returns false when a file cannot be written.
bool writeFixturePack(const std::string &folder, const FixturePack &pack = FixturePack());

// The colour of the fixture's ground band in layer k.
inline uint8_t groundBlue(int layer) {
    return static_cast<uint8_t>(255 - layer);
}
