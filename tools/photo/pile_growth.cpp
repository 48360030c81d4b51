#include "pile_growth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHourFrames = 3600000.0 / 33; // the saver waits 33 ms between frames
constexpr double kFlakesPerLayer = 482;        // each collision layer's flakes at the default count
// Each collision layer's fall in px a frame: its base speed plus half of
// the 0.1 a flake adds to it.
constexpr double kFallSpeed[kDepthLayers] = {1.05, 1.15, 1.25, 1.35, 1.45, 1.55, 1.65, 1.75,
                                             1.85, 1.95, 2.05, 2.15, 2.25, 2.35, 2.45, 2.65};
// Measured at 960x540 over an hour: the pile stands about kGrowth *
// settled^kGrowthPower px, where `settled` is the px of snow that settled
// on a column (the bottom ground at depth 4 and long flat crests of a field
// at depths 13 and 15 alike).
constexpr double kGrowth = 3.1;
constexpr double kGrowthPower = 0.55;

} // namespace

double hourPile(int depth, double meanFall, double width) {
    double meetings = kHourFrames * kFlakesPerLayer * kFallSpeed[depth] / (width * std::max(1.0, meanFall));
    double settled = meetings * (depth + 1) / 16;
    return kGrowth * std::pow(settled, kGrowthPower);
}
