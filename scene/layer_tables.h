// The snowfall's fixed numbers: its depth layers, their flakes and speeds,
// and the frame interval. Free of SDL, so that the photo tool can reckon
// with the same snowfall the saver runs.
#pragma once

constexpr int kLayerCount = 26;          // depth layers of flakes, 0 farthest .. 25 nearest
constexpr int kCollisionLayerCount = 16; // layers 0..15 collide with the mask of the same number
constexpr int kDefaultFlakeCount = 8096; // sum of kFlakesPerLayer; other counts keep its proportions
constexpr int kFlakeImageCount = 6;      // Flake1.png .. Flake6.png
constexpr int kFrameIntervalMs = 33;     // from the end of one frame's wait to the next deadline
constexpr int kSleighImageCount = 8;     // 2 x kind + size; kinds: sleigh L, sleigh R, reindeer L, reindeer R

// Per-layer tables, indexed by depth layer 0..25.
// Flakes of the layer at the default count; 16 x 482 collide, 384 near flakes
// never do. Other counts are spread in the same proportions (scene/settings.h).
constexpr int kFlakesPerLayer[kLayerCount] = {
    482, 482, 482, 482, 482, 482, 482, 482, 482, 482, 482, 482, 482,
    482, 482, 482, 87,  61,  51,  43,  36,  30,  25,  21,  17,  13,
};
// Lowest fall speed of the layer in px/frame; a flake adds 0.0 .. 0.1 to it.
constexpr double kLayerBaseSpeed[kLayerCount] = {
    1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2,
    2.3, 2.4, 2.6, 2.8, 3.0, 3.3, 3.6, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0,
};
// 1: drawn as one pixel; 2 or more: a flake picture shrunk by this factor.
constexpr int kLayerShrink[kLayerCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6,
};
