// What the derivation learns about a photo, at a working size of about 540
// rows: smooth enough to ignore film grain and stars, fine enough for a
// ledge to land within a few pixels of the full-size picture.
//
// The steps, in order: preparePicture, findSky, findSegments, findDepths;
// then ledges.h turns them into ledges at depths.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

constexpr int kDepthLayers = 16;   // collision layers: 0 farthest .. 15 nearest
constexpr int kWorkingRows = 540;  // rows of the working picture (fewer only for small photos)
constexpr int kSkySegment = -1;    // segment id of every sky pixel

// One region of the photo below the sky, as the graph segmentation found it.
struct Segment {
    int area = 0;                 // px
    int top = 0, bottom = 0;      // first and last row
    int left = 0, right = 0;      // first and last column
    bool flat = false;            // lies like ground: much wider than tall
    int holder = kSkySegment;     // the segment it stands on (kSkySegment: none)
    int contact = 0;              // row where it, or what holds it, meets the ground
    int depth = 0;                // depth band of an upright segment; flat ones use the row
};

struct Analysis {
    int width = 0, height = 0; // working size, px
    double scale = 1;          // working pixels per picture pixel
    cv::Mat rgb;               // the picture at the working size, median-smoothed (CV_8UC3, r g b)
    cv::Mat grey;              // CV_8U
    cv::Mat fineGrey;          // grey before the median (CV_8U): thin rails and caps survive in it
    cv::Mat doubleGrey;        // grey at twice the working size (CV_8U): a far tree's snow is a band in it
    cv::Mat gx, gy;            // Sobel derivatives of grey (CV_16S); gy > 0: brighter below
    cv::Mat edge;              // |gx| + |gy| (CV_16U)
    cv::Mat sky;               // 255 on sky, 0 elsewhere (CV_8U)
    cv::Mat segment;           // segment id per pixel, kSkySegment on sky (CV_32S)
    std::vector<Segment> segments;
    int horizon = 0;           // row of the horizon (where flat ground would vanish)
};

// Shrinks and smooths the fitted picture, with its gradients.
void preparePicture(const cv::Mat &picture, Analysis &analysis);

// The sky: per column the boundary from the vertical gradient, grown over
// smooth sky-coloured regions linked to the top border, with everything it
// encloses (clouds, the moon, birds) counted as sky, and ending at a sea's
// horizon or a hazy range's top when a straight line runs across it.
void findSky(Analysis &analysis);

// Graph segmentation of everything below the sky, with each segment's extent.
void findSegments(Analysis &analysis);

// The horizon, what holds what, and the depth band of each segment.
void findDepths(Analysis &analysis);

// Depth band (0 far .. 15 near) of a point meeting the ground at `row`:
// distance goes as 1 / (row - horizon) below the horizon; things that meet
// the ground above it (distant ranges) share the farthest bands, lower ones
// nearer.
int depthOfRow(const Analysis &analysis, double row);
