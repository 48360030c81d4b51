// Fitting a photo to the screen's size without stretching it.
#pragma once

#include <opencv2/core.hpp>

// The photo scaled to cover width x height, keeping its shape, with the
// centre cut out: the sides (or top and bottom) that stick out are cropped.
// Shrinking averages areas; enlarging is bicubic.
cv::Mat coverAndCrop(const cv::Mat &photo, int width, int height);
