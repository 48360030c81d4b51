// The 16 collision layers of a photo at the picture's full size.
#pragma once

#include "analysis.h"

struct PhotoLayers {
    cv::Mat bits;                       // CV_16U at the picture's size: bit k set where layer k is solid
    cv::Vec3b colours[kDepthLayers];    // r g b of each layer's solid pixels (never black or magenta)
};

// Lays the ledges (ledges.h, at the working size) onto full-size layers:
// each ledge's top edge is put on the strongest brightness step near it,
// thickened a few pixels downward and small gaps closed; then
// every layer gets ground under the whole width near the bottom, nearer
// depths lower, so snow of every depth settles somewhere.
PhotoLayers buildLayers(const cv::Mat &picture, const Analysis &analysis, const cv::Mat &ledges);

// The colour settled snow takes at each depth: the photo's own light (the
// mean of its brightest pixels, half-way to white), dimmer with distance.
void snowColours(const cv::Mat &picture, cv::Vec3b colours[kDepthLayers]);

// The whole derivation: analysis, ledges, layers.
PhotoLayers derivePhotoLayers(const cv::Mat &picture);
