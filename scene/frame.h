// One frame: lock, background, star, sleigh, snowfall, unlock, pace, flip.
#pragma once

// Needs a finished start-up and flake field.
void renderFrame();

// Waits until nextFrameTime (a sleep, never a busy loop), then sets the next
// deadline kFrameIntervalMs after the end of the wait.
void paceFrame();
