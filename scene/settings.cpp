#include "scene/settings.h"

#include <cmath>

void applySettings(const SceneSettings &settings) {
    if (settings.flakes > 0)
        scene.flakeCount = settings.flakes;
    else if (settings.density > 0.0)
        scene.flakeCount = flakesForDensity(settings.density, scene.screenWidth, scene.screenHeight);
    scene.windScale = settings.wind;
    scene.sleighFlies = settings.sleigh;
    scene.starShows = settings.star;
}

int flakesForDensity(double density, int width, int height) {
    const double area = static_cast<double>(width) * height;
    const double flakes = std::round(density * kDefaultFlakeCount * area / kDensityArea);
    if (!(flakes >= kMinFlakeCount)) // a NaN too
        return kMinFlakeCount;
    return flakes > kMaxFlakeCount ? kMaxFlakeCount : static_cast<int>(flakes);
}

// Largest remainders: every layer first takes the whole part of its share,
// then the flakes left over go one each to the layers whose shares had the
// largest fractions, the farther layer first among equals. Exact integer
// arithmetic, so that every host spreads a count the same way.
void spreadFlakes(int total, int (&perLayer)[kLayerCount]) {
    long long remainder[kLayerCount];
    int given = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        const long long share = static_cast<long long>(total) * kFlakesPerLayer[layer];
        perLayer[layer] = static_cast<int>(share / kDefaultFlakeCount);
        remainder[layer] = share % kDefaultFlakeCount;
        given += perLayer[layer];
    }
    for (; given < total; ++given) {
        int largest = 0;
        for (int layer = 1; layer < kLayerCount; ++layer)
            if (remainder[layer] > remainder[largest])
                largest = layer;
        ++perLayer[largest];
        remainder[largest] = -1;
    }
}
