// The one-pixel flakes of a frame, drawn in a pass of their own.
//
// The snowfall step decides where every far flake's dot goes, but drawing it
// there at once would touch the screen at thousands of random places, each a
// cache miss waited for in turn. The dots are queued instead and drawn after
// the far flakes' step, in flake order, asking for each dot's line many dots
// ahead so that the misses overlap. The queue is drawn before any flake
// picture, which must cover the dots drawn before it.
#pragma once

#include "scene/marks.h"
#include "scene/scene.h"

// A dot of grey `shade` (also its opacity) at (x, y), on the screen.
inline void queueDot(int x, int y, uint8_t shade) {
    // Written in place: a dot built aside and copied in is read back before
    // its two stores have landed, which stalls the snowfall loop.
    QueuedDot &dot = scene.queuedDots.emplace_back();
    dot.place = markPlace(x, y);
    dot.shade = shade;
}

// Draws the queued dots in the order queued, each marked with the pixel it
// covered, and empties the queue. The screen locked as needed.
void drawQueuedDots();
