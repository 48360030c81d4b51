// What a user may change about the scene: how much snow, how strong the
// wind, whether the sleigh and the star appear. The defaults, kept in the
// scene record, are the scene as it has always been; the saver and the
// renderer read the same ranges, each in its own way (a saver clamps, a
// tool refuses).
#pragma once

#include "scene/scene.h"

constexpr int kMinFlakeCount = 500;
constexpr int kMaxFlakeCount = 40000;
constexpr double kMinDensity = 0.1; // kDefaultFlakeCount per 1920 x 1080 px, times this
constexpr double kMaxDensity = 3.0;
constexpr double kMinWind = 0.0; // a multiple of kWindStrength: 0 is still air
constexpr double kMaxWind = 3.0;
constexpr double kDensityArea = 1920.0 * 1080.0; // px that kDefaultFlakeCount flakes fill at density 1

// density x kDefaultFlakeCount per kDensityArea of a width x height screen,
// to the nearest flake, kept within kMinFlakeCount .. kMaxFlakeCount.
int flakesForDensity(double density, int width, int height);

// The settings as a user gave them; the defaults change nothing.
struct SceneSettings {
    int flakes = 0;       // --flakes: the field's count; 0: from the density, else the default
    double density = 0.0; // --density: flakes by the screen's area (flakesForDensity); 0: not given
    double wind = 1.0;    // --wind: a multiple of the usual wind
    bool sleigh = true;   // false: --no-sleigh
    bool star = true;     // false: --no-star
};

// Makes them the scene's: flakeCount (the flakes given, else the density
// over screenWidth x screenHeight, else left as it is), windScale,
// sleighFlies and starShows. Call it once the screen is open, before the
// flake set-up.
void applySettings(const SceneSettings &settings);

// `total` flakes spread over the layers in kFlakesPerLayer's proportions,
// each layer's share rounded so that the counts add up to `total` exactly;
// kDefaultFlakeCount gives kFlakesPerLayer itself.
void spreadFlakes(int total, int (&perLayer)[kLayerCount]);
