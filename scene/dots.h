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

// Room for up to `count` more dots at the end of the queue, to be written
// in place: the first of them. Not cleared: the caller writes those it uses
// and shrinks the queue back to them.
inline QueuedDot *queueDots(int count) {
    const size_t queued = scene.queuedDots.size();
    scene.queuedDots.resize(queued + static_cast<size_t>(count));
    return scene.queuedDots.data() + queued;
}

// Draws the queued dots in the order queued, each marked with the pixel it
// covered, and empties the queue. The screen locked as needed.
void drawQueuedDots();
