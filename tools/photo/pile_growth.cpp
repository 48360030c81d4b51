#include "pile_growth.h"

#include "scene/layer_tables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHourFrames = 3600000.0 / kFrameIntervalMs;
constexpr double kMeanExtraSpeed = 0.05; // half of the 0.1 a flake adds to its layer's speed
// Measured at 960x540 over an hour: the pile stands about kGrowth *
// settled^kGrowthPower px, where `settled` is the px of snow that settled
// on a column (the bottom ground at depth 4 and long flat crests of a field
// at depths 13 and 15 alike).
constexpr double kGrowth = 3.1;
constexpr double kGrowthPower = 0.55;

} // namespace

double hourPile(int depth, double meanFall, double width) {
    double fall = kLayerBaseSpeed[depth] + kMeanExtraSpeed;
    double meetings = kHourFrames * kFlakesPerLayer[depth] * fall / (width * std::max(1.0, meanFall));
    double settled = meetings * (depth + 1) / 16;
    return kGrowth * std::pow(settled, kGrowthPower);
}
