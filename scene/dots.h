// The one-pixel flakes of a frame, drawn row by row.
//
// The snowfall step decides where every far flake's dot goes in flake order,
// but drawing them there would touch the screen at thousands of random
// places, each a cache and TLB miss. The dots are queued instead and drawn
// top row first, in a pass that walks the screen in order. A stable sort by
// row keeps the flake order among dots on one pixel, so blending gives the
// same pixels; the queue is drawn before any flake picture, which must cover
// the dots drawn before it.
#pragma once

#include "scene/marks.h"
#include "scene/scene.h"

// A dot of grey `shade` (also its opacity) at (x, y), on the screen.
inline void queueDot(int x, int y, uint8_t shade) {
    scene.queuedDots.push_back(QueuedDot{markPlace(x, y), shade});
}

// Draws the queued dots, row by row, each marked with the pixel it covered,
// and empties the queue. The screen locked as needed.
void drawQueuedDots();
