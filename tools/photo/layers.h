// The 16 collision layers of a photo at the picture's full size.
#pragma once

#include "analysis.h"

struct PhotoLayers {
    cv::Mat bits;                    // CV_16U at the picture's size: bit k set where layer k is solid
    cv::Mat surface;                 // CV_8U: the picture's luminance, lightly smoothed
    cv::Vec3b light[kDepthLayers];   // r g b of the light snow takes at each depth (snow_colour.h)
};

// Lays the ledges (ledges.h, at the working size) onto full-size layers:
// each ledge's top edge is put on the strongest brightness step near it,
// thickened a few pixels downward and small gaps closed; then
// every layer gets ground under the whole width near the bottom, nearer
// depths lower, so snow of every depth settles somewhere.
PhotoLayers buildLayers(const cv::Mat &picture, const Analysis &analysis, const cv::Mat &ledges);

// Layer k as indexes into snowPalette(layers.light[k]), rows top to bottom:
// 0 where free; in each solid run of a column, the shade of snow lying on
// the surface at the run's top.
std::vector<uint8_t> layerIndexes(const PhotoLayers &layers, int k);

// The whole derivation: analysis, ledges, layers.
PhotoLayers derivePhotoLayers(const cv::Mat &picture);
