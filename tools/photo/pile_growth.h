// How tall the snow on a ledge grows in the saver's first hour, at the
// renderer's default snowfall (scene/layer_tables.h, scene/snowfall.cpp).
//
// A collision layer's 482 flakes fall at its speed and start again at the
// top wherever they land, at a random column: every column of the layer
// meets one about every width * meanFall / (482 * speed) frames, where
// meanFall is how far they fall on average before they land, so a layer
// whose ledges lie high in the picture meets them more often. A flake that
// meets its ledge settles with probability (depth + 1) / 16. The pile grows
// slower than the snow that settles on it, since flakes slide down its
// sides and off its ends.
//
// The flakes are as many on any screen, so the same hour leaves far lower
// piles on a large screen than on a small one. (Given a density instead,
// as xscreensaver's settings do, the flakes grow with the screen and so
// does the snowfall; the estimate is then on the high side.)
#pragma once

#include "analysis.h"

// Px an hour of snow piles up on a long ledge of depth `depth` (0 .. 15) of
// a picture `width` px wide, when that depth's flakes fall `meanFall` px on
// average before they land or reach the bottom.
double hourPile(int depth, double meanFall, double width);
