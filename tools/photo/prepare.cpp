/*
 * Fills the Analysis with a median-smoothed colour image at working size, its grey, gradients and
 * edge strength, plus an unsmoothed grey and one at twice that size.
 */
#include "analysis.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

void preparePicture(const cv::Mat &picture, Analysis &a) {
    // Only shrinks: a picture of fewer rows keeps its size, at scale 1.
    a.height = std::min(picture.rows, kWorkingRows);
    a.scale = double(a.height) / picture.rows;
    a.width = std::max(1, int(std::lround(picture.cols * a.scale)));
    cv::Mat small;
    if (a.height == picture.rows)
        small = picture.clone();
    else
        cv::resize(picture, small, cv::Size(a.width, a.height), 0, 0, cv::INTER_AREA);
    // A 5-pixel median wipes out stars, snowflakes and grain, keeps edges.
    cv::medianBlur(small, a.rgb, 5);
    cv::cvtColor(small, a.fineGrey, cv::COLOR_RGB2GRAY);
    cv::cvtColor(a.rgb, a.grey, cv::COLOR_RGB2GRAY);
    cv::Mat grey;
    // Made from the full picture, so doubleGrey keeps detail that `small` has lost.
    cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
    cv::Size twice(2 * a.width, 2 * a.height);
    if (grey.size() == twice)
        a.doubleGrey = grey;
    else
        cv::resize(grey, a.doubleGrey, twice, 0, 0, grey.rows > twice.height ? cv::INTER_AREA : cv::INTER_LINEAR);
    // Signed, since gradients fall as well as rise; each stays within 4 * 255 = 1020, so the sum
    // below is at most 2040.
    cv::Sobel(a.grey, a.gx, CV_16S, 1, 0);
    cv::Sobel(a.grey, a.gy, CV_16S, 0, 1);
    a.edge.create(a.height, a.width, CV_16U);
    for (int y = 0; y < a.height; ++y) {
        const int16_t *gx = a.gx.ptr<int16_t>(y), *gy = a.gy.ptr<int16_t>(y);
        uint16_t *edge = a.edge.ptr<uint16_t>(y);
        for (int x = 0; x < a.width; ++x)
            edge[x] = uint16_t(std::abs(gx[x]) + std::abs(gy[x]));
    }
}
