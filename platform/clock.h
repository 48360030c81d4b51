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

// True when tick count `a` is later than `b`. Tick counts wrap after 2^32 ms
// (49.7 days), so they are compared by their signed distance: a time up to
// 24.8 days ahead counts as later, even when the count has wrapped past 0 in
// between. Away from the wrap this is the plain unsigned comparison.
inline bool ticksAfter(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) > 0;
}
