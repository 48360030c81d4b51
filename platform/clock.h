// Every tick read and every delay of the program goes through here. The real
// clock is SDL's; the virtual clock starts at 0 and moves only by the delays
// asked for, so a headless run repeats exactly and runs as fast as it can.
#pragma once

#include <cstdint>

uint32_t readTicks();         // ms, unsigned, wraps like SDL_GetTicks
void delayTicks(uint32_t ms); // sleeps, or moves the virtual clock

void useVirtualClock(uint32_t startTicks = 0);
void useRealClock();
bool virtualClockActive();
