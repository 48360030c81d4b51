// One frame: lock, background, star, sleigh, snowfall, unlock, pace, flip.
#pragma once

// The frame's locks, each only where SDL asks for one: screen, background,
// layers 0..15; and the unlocks: layers 0..15, background, screen.
void lockFrameSurfaces();
void unlockFrameSurfaces();

// Needs a finished start-up and flake field.
void renderFrame();

// Waits until nextFrameTime (a sleep, never a busy loop, and never longer
// than kFrameIntervalMs, across the tick count's wrap too), then sets the
// next deadline kFrameIntervalMs after the end of the wait.
void paceFrame();
