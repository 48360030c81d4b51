// Writing a photo's pack: everything the screensaver reads from a data folder.
#pragma once

#include "layers.h"

#include <string>

// Writes BG.jpg (the fitted picture), COL01.gif .. COL16.gif (layer k in
// COL<k+1>: black free, the layer's colour solid) and the default scene's
// sleigh, reindeer, star, flake and icon pictures into folder (ending '/').
// Same input, same bytes.
bool writePhotoPack(const std::string &folder, const cv::Mat &picture, const PhotoLayers &layers);
