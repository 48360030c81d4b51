// The 16 collision layers of a photo at the picture's full size.
#pragma once

#include "analysis.h"

#include <string>
#include <vector>

// Only the farther half of the depths, 0 .. kGroundDepths - 1, get ground
// along the bottom. That ground runs the whole width, so nothing drains its
// snow: it piles up at the rate flakes of its depth settle, (k + 1) / 16 of
// them, and an hour of the nearest depths' snow would stand there as a white
// bar a tenth of the picture tall. Nearer flakes that reach the bottom start
// again at the top. (With fewer depths grounded, flakes travel further before
// they start again, and the skyline gets visibly less snow in a short run.)
constexpr int kGroundDepths = 8;

struct PhotoLayers {
    cv::Mat bits;                    // CV_16U at the picture's size: bit k set where layer k is solid
    cv::Mat surface;                 // CV_8U: the picture's luminance, lightly smoothed
    cv::Vec3b light[kDepthLayers];   // r g b of the light snow takes at each depth (snow_colour.h)
};

// Lays the ledges (ledges.h, at the working size) onto full-size layers:
// each ledge's top edge is put on the strongest brightness step near it,
// thickened a few pixels downward and small gaps closed; then the farthest
// layers get ground near the bottom edge (nearer depths lower) in long stretches
// of columns where the photo shows ground there, and none where it shows
// sky, water or bright smooth flats (sand, mud): a flake that reaches the
// bottom starts again at the top.
PhotoLayers buildLayers(const cv::Mat &picture, const Analysis &analysis, const cv::Mat &ledges);

// Layer k as indexes into snowPalette(layers.light[k]), rows top to bottom:
// 0 where free; in each solid run of a column, the shade of snow lying on
// the surface at the run's top.
std::vector<uint8_t> layerIndexes(const PhotoLayers &layers, int k);

// The whole derivation: analysis, ledges, layers. When the outlines and
// steps give ledges over less than 30% of the columns, the strongest long
// edges are added (ledges.h). `path` says which way the ledges came, for
// the tool's stderr.
PhotoLayers derivePhotoLayers(const cv::Mat &picture, std::string &path);
