// The colour of snow piled on a photo: snow in the photo's light, and
// always clearly brighter than what it lies on. A grey ledge in a dim photo
// still gets snow that stands out, and a bright one gets near white.
//
// Each layer is an indexed GIF: index 0 is black (free), indexes 1 .. 255
// are the layer's snow at rising brightness, all in the tint of its depth.
// Settled snow copies the colour of the ledge's top pixel upward, so that
// pixel's index decides the whole pile.
#pragma once

#include "analysis.h"

#include "imagewrite.h"

// The light of the photo at each depth: the mean of its brightest pixels,
// half-way to white, dimmer with distance. Never dark: a dim photo still
// shows its snow.
void snowLight(const cv::Mat &picture, cv::Vec3b light[kDepthLayers]);

// Index 0 black, then 255 shades of `light` from dim to white: none black,
// none magenta, each channel at least 48 so that no screen depth folds it
// into black.
GifPalette snowPalette(const cv::Vec3b &light);

// The index in snowPalette(light) of snow lying on a surface of luminance
// `beneath` (0 .. 255): at least the light's own brightness, and at least
// 1.4 times the surface's luminance (near white on a bright surface).
uint8_t snowIndex(const cv::Vec3b &light, double beneath);

// Luminance (0 .. 255) of an r g b colour, as cv::COLOR_RGB2GRAY weighs it.
double luminance(const cv::Vec3b &rgb);
