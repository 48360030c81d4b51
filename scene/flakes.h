// Building the flake field: the six flake pictures, scene.flakeCount flakes
// (8096 unless a setting chose another count) placed on free points of their
// depth, given speeds and pictures, sorted by speed.
#pragma once

// A placement draws again until its point is free on the flake's own layer.
// After this many tries for one flake the layer counts as full: that flake
// and the rest of its layer take the point drawn without probing, so a pack
// whose layer has no free point still starts.
constexpr int kPlacementTries = 100000;

// 1 when the field is ready; 0 when a flake picture failed to load or shrink.
// Draws the last three lines of the loading screen.
int setUpFlakes();

// The stages of setUpFlakes, in its order, each with its loading-screen
// lines; apart only so that their costs can be measured one by one.
bool loadFlakeImages(); // the six pictures, alpha lowered; false when one fails
void placeFlakes();     // sizes the field to flakeCount, kept within kMinFlakeCount ..
                        // kMaxFlakeCount; layer and a free point for every flake (two draws a try)
bool sizeFlakes();      // speed, shrink and own picture (two draws each); false when a shrink fails
void freeFlakeImages(); // the six pictures are no longer needed
void sortFlakes();      // exchange passes by speed; positions stay in their slots

// windDirection = +1 or -1 with even chances (one random draw).
void pickWindDirection();
