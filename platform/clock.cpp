#include "platform/clock.h"

#include <SDL/SDL.h>

namespace {
bool isVirtual = false;    // true: ticks move only by delayTicks
uint32_t virtualTicks = 0; // ms on the virtual clock
} // namespace

uint32_t readTicks() {
    return isVirtual ? virtualTicks : SDL_GetTicks();
}

void delayTicks(uint32_t ms) {
    if (isVirtual)
        virtualTicks += ms;
    else
        SDL_Delay(ms);
}

void useVirtualClock(uint32_t startTicks) {
    isVirtual = true;
    virtualTicks = startTicks;
}

void useRealClock() {
    isVirtual = false;
}

bool virtualClockActive() {
    return isVirtual;
}
