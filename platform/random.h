// The program's one random source: 15-bit draws (0..32767) from the
// recurrence of the Windows C library's rand(), so a seeded run makes the
// same draws on every host. Seeded once at start-up with the calendar time;
// tests and tools seed it themselves.
#pragma once

#include <cstdint>

constexpr int kRandomMax = 32767;
// A random fraction is a draw times this: 0.0 .. 1.0, both ends reachable.
constexpr double kRandomFractionScale = 1.0 / 32767;

void seedRandom(uint32_t seed);
int drawRandom();           // 0 .. kRandomMax
double drawFraction();      // drawRandom() * kRandomFractionScale
uint64_t randomDrawCount(); // draws since the last seedRandom
