// Far flakes falling through open sky, four at a time.
//
// Nearly every far flake, every frame, only falls: it stays within the
// screen and above its layer's snow, and its step is a few additions, two
// conversions and a look at the layer's open-sky row. Four such steps side
// by side in vector registers cost about what two cost one by one. The
// steps are the same to the bit: the same additions and multiplications of
// doubles, rounded alike, and the same truncations.
#pragma once

#include "scene/scene.h"

#include <cstddef>
#include <cstdint>

// Pages of the screen to ask for while the far flakes step, one with each
// group of four, where the last frame's undo waits for them (scene/marks.h):
// after the frame's wait, nearly every page of the screen has left the TLB,
// and looking it up again then overlaps the flakes' arithmetic instead of
// holding up the undo.
struct PageSweep {
    const char *next, *end; // the next page's first byte, and the screen's end
};
constexpr size_t kPageBytes = 4096;

// What the far flakes of one layer's run share within a frame.
struct OpenSky {
    double wind;          // windValue() of the frame
    int layer;            // the run's layer
    int width, height;    // the screen's, in px
    const uint16_t *tops; // the layer's open-sky row: above tops[x] the layer is free at column x
    uint32_t pitch;       // the screen's bytes per row
    uint32_t pixelBytes;  // the screen's bytes per pixel
    uint32_t shade;       // the layer's dot shade
    int waitingColumn;    // the column of a flake of this layer whose step waits; -1: none
    PageSweep *pages;     // null: none to ask for
};

// Steps flakes[0 ..], four at a time, for as long as all four of a group
// are of sky.layer, fall to a point (column, row) within the screen, with
// row < height - 1 and column other than sky.waitingColumn, and stay in the
// open sky there (row + 1 above tops[column]): each moves by the wind and
// its speed, and dots[i] becomes its dot. Stops before the first group that
// is not like that, and at count; returns how many it stepped, a multiple of
// four. Returns 0 where the processor lacks AVX2. With each group, the next
// of sky.pages is asked for, if any is left.
int stepOpenSkyFours(Flake *flakes, int count, const OpenSky &sky, QueuedDot *dots);
