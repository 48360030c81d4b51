// One frame of snowfall: the wind turns, every flake falls, drifts, wraps,
// slides, settles or marks, restarts at the top, and is drawn.
#pragma once

constexpr int kWindTurnPeriod = 5000; // a new direction at every multiple of this phase
constexpr double kWindStrength = 0.5; // px of drift per px of fall, at the sine's peak
// Radians per phase step, the double nearest 3.14159265 / 1000: ~2000 frames a cycle.
constexpr double kWindPhaseScale = 0.0031415926500000003;
constexpr int kSlideMinRoll = 5; // frames rolling 1..4 let nothing slide
constexpr int kMarkMinRoll = 97; // only frames rolling 97..100 leave frost marks
constexpr int kMarkAlpha = 48;   // opacity of the white a frost mark blends in

// Screen, background and all collision layers must be locked as needed.
void stepSnowfall();

// windScale * kWindStrength * sin(windPhase * kWindPhaseScale); changes nothing.
double windValue();
