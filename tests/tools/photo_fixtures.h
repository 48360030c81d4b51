// Small photos with their skylines (tests/tools/fixtures/, see its README),
// and what a test needs to judge wintervale-photo on them: the pack made at
// the photo's own size, the snow a headless run leaves on it, and the
// skyline read from the fixture's NAME.skyline (bench/photos' format).
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

struct PhotoFixture {
    std::string name;  // the file's name without ".jpg"; the test's name too
    std::string kind;  // what the photo shows, for messages
    bool hasSky = true;
};

// The fixtures of tests/tools/fixtures/, one of each kind of sky.
const std::vector<PhotoFixture> &photoFixtures();

std::string fixturePath(const std::string &file);

// Per column the row of the skyline marked in `path` (straight lines
// between "x y" points given as fractions of the width and height), for a
// picture of width x height. Empty when the file holds fewer than 2 points.
std::vector<int> readSkylineRows(const std::string &path, int width, int height);

// A pack made from a photo, and the snow on it after a headless run.
struct SnowedPhoto {
    std::vector<cv::Mat> solid; // per layer, CV_8U, 255 where the pack is solid
    cv::Mat anySolid;           // any layer solid
    cv::Mat snow;               // new snow in any layer after the run
    std::string problem;        // why it could not be made, or empty
};

// Runs `photoTool` on the photo at its own size into a new folder, then
// `renderer` for `frames` frames with `seed`, and reads both.
SnowedPhoto snowOnPhoto(const std::string &photoTool, const std::string &renderer, const std::string &photo,
                        int frames, int seed);

// The share of columns whose skyline is neither the top nor the bottom row
// (sky over ground) with new snow within `near` px of it; 1 when there are none.
double skylineSnowShare(const cv::Mat &snow, const std::vector<int> &skyline, int near);

// The share of the sky more than `margin` px above the skyline that is solid.
double skySolidShare(const cv::Mat &solid, const std::vector<int> &skyline, int margin);
