#include "fit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

cv::Mat coverAndCrop(const cv::Mat &photo, int width, int height) {
    double scale = std::max(double(width) / photo.cols, double(height) / photo.rows);
    // The part of the photo that ends up on screen, centred; rounding keeps
    // it within a pixel of the screen's shape.
    int cropWidth = std::clamp(int(std::lround(width / scale)), 1, photo.cols);
    int cropHeight = std::clamp(int(std::lround(height / scale)), 1, photo.rows);
    cv::Rect centre((photo.cols - cropWidth) / 2, (photo.rows - cropHeight) / 2, cropWidth, cropHeight);
    cv::Mat fitted;
    cv::resize(photo(centre), fitted, cv::Size(width, height), 0, 0,
               scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return fitted;
}
