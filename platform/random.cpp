#include "platform/random.h"

namespace {
uint32_t state = 1; // the generator's state, as after srand(1)
uint64_t draws = 0; // draws since the last seeding
} // namespace

void seedRandom(uint32_t seed) {
    state = seed;
    draws = 0;
}

int drawRandom() {
    state = state * 214013u + 2531011u;
    ++draws;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

double drawFraction() {
    return drawRandom() * kRandomFractionScale;
}

uint64_t randomDrawCount() {
    return draws;
}
