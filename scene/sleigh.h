// Now and then a sleigh and three reindeer cross the sky on a wave path.
#pragma once

// Draws a new flight (direction, size, start, wave, speed) and the earliest
// time of the next one: seven random draws.
void startSleighFlight();

// Top edge of a picture whose left edge is at x on the current path.
int sleighPathY(int x);

// Moves the train, starts a due flight, draws sleigh, reindeer and reins;
// does nothing at all when the sleigh is off (scene.sleighFlies).
void stepSleigh();
