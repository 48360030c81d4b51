/*
 * Runs the photo tool and then the renderer on a photograph, and turns the layer images they write
 * into masks of what is solid and where snow came to lie. The renderer reads the pack the photo
 * tool wrote, so the order is fixed, and both get the photo's own size so that all masks line up
 * pixel for pixel. Skylines are read from point files into one row per column, and the two share
 * functions measure the masks against them. A skyline must therefore have an entry for each column
 * of the mask.
 */
#include "photo_fixtures.h"

#include "photo_input.h"
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Must match what both programs write: COL01.gif to COL16.gif and layer-00.png to layer-15.png.
constexpr int kLayers = 16;
// The limit applies to each program run on its own.
constexpr int kTimeoutMs = 300000;

bool readLayer(const std::string &path, cv::Mat &solid, std::string &problem) {
    cv::Mat rgb;
    std::string reason;
    if (!readPhoto(path, rgb, reason)) {
        problem = path + ": " + reason;
        return false;
    }
    cv::transform(rgb, solid, cv::Matx13f(1, 1, 1)); // black is free, any colour solid
    // The comparison yields 0 or 255 per pixel, which the bitwise mask operations in snowOnPhoto
    // depend on.
    solid = solid > 0;
    return true;
}

} // namespace

const std::vector<PhotoFixture> &photoFixtures() {
    static const std::vector<PhotoFixture> fixtures = {
        {"clouds-treeline", "a sky with clouds over a line of tree crowns", true},
        {"sunset-horizon", "a sunset's gradient over dark hills", true},
        {"city-outline", "gables and chimneys against an overcast sky", true},
        {"no-sky", "a close-up with no sky", false},
        {"haze", "a town under a hazy horizon", true},
        {"pines-haze", "pine crowns against an overcast sky over hazy hills", true},
    };
    return fixtures;
}

std::string fixturePath(const std::string &file) {
    return std::string(WINTERVALE_PHOTO_FIXTURES) + "/" + file;
}

// Points are fractions of the picture: an x of 0.5 at width 101 is column 50. They must be listed
// from left to right. Blank lines, lines starting with # and lines without two numbers are
// skipped; an unreadable file or fewer than two points gives an empty result, which the share
// functions cannot index.
std::vector<int> readSkylineRows(const std::string &path, int width, int height) {
    std::ifstream in(path);
    std::vector<cv::Point2d> points;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        cv::Point2d p;
        if (!line.empty() && line[0] != '#' && fields >> p.x >> p.y)
            points.push_back(cv::Point2d(p.x * (width - 1), p.y * (height - 1)));
    }
    if (points.size() < 2)
        return {};
    std::vector<int> rows(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Finds the first point at or right of the column, stopping at the last one.
        size_t i = 1;
        while (i + 1 < points.size() && points[i].x < x)
            ++i;
        const cv::Point2d &a = points[i - 1], &b = points[i];
        // The clamp holds the end rows level beyond the first and last points, and two points in
        // the same column take the first one's row instead of dividing by zero. Between (0, 10)
        // and (10, 20), column 5 has t = 0.5 and row 15.
        double t = b.x == a.x ? 0 : std::clamp((x - a.x) / (b.x - a.x), 0.0, 1.0);
        rows[size_t(x)] = std::clamp(int(std::lround(a.y + t * (b.y - a.y))), 0, height - 1);
    }
    return rows;
}

// Check the result's problem before using the masks: on failure they are empty or cover just the
// layers read so far.
SnowedPhoto snowOnPhoto(const std::string &photoTool, const std::string &renderer, const std::string &photo,
                        int frames, int seed) {
    SnowedPhoto result;
    cv::Mat rgb;
    std::string reason;
    if (!readPhoto(photo, rgb, reason)) {
        result.problem = photo + ": " + reason;
        return result;
    }
    std::string size = std::to_string(rgb.cols) + "x" + std::to_string(rgb.rows);
    std::string dir = makeTempDir("photo-fixture"), pack = dir + "pack/", out = dir + "snow/";
    int status = -1;
    std::string errors;
    if (!runProgram(photoTool, {"--size", size, "--", photo, pack}, {}, kTimeoutMs, &status, &errors) ||
        status != 0) {
        result.problem = "wintervale-photo: " + errors;
        return result;
    }
    if (!runProgram(renderer,
                    {"--data", pack, "--size", size, "--seed", std::to_string(seed), "--frames",
                     std::to_string(frames), "--dump", "--out", out},
                    {}, kTimeoutMs, &status, &errors) ||
        status != 0) {
        result.problem = "wintervale-render: " + errors;
        return result;
    }
    result.anySolid = cv::Mat::zeros(rgb.size(), CV_8U);
    result.snow = cv::Mat::zeros(rgb.size(), CV_8U);
    for (int k = 0; k < kLayers; ++k) {
        // File numbers differ by one between the programs: k = 0 pairs COL01.gif with
        // layer-00.png.
        char before[16], after[16];
        std::snprintf(before, sizeof before, "COL%02d.gif", k + 1);
        std::snprintf(after, sizeof after, "layer-%02d.png", k);
        cv::Mat solid, snowed;
        if (!readLayer(pack + before, solid, result.problem) || !readLayer(out + after, snowed, result.problem))
            return result;
        result.solid.push_back(solid);
        result.anySolid |= solid;
        // Snow is what is solid after the run but was free in the same layer before, so it still
        // counts where a different layer is solid.
        result.snow |= snowed & ~solid;
    }
    return result;
}

double skylineSnowShare(const cv::Mat &snow, const std::vector<int> &skyline, int near) {
    int columns = 0, covered = 0;
    for (int x = 0; x < snow.cols; ++x) {
        int row = skyline[size_t(x)];
        // A skyline on the first or last row, where readSkylineRows also clamps to, is left out of
        // the share.
        if (row == 0 || row == snow.rows - 1)
            continue;
        ++columns;
        cv::Rect around(x - near, row - near, 2 * near + 1, 2 * near + 1);
        // The square is cut to the picture; with near = 2 it is 5 by 5 away from the edges.
        around &= cv::Rect(0, 0, snow.cols, snow.rows);
        covered += cv::countNonZero(snow(around)) > 0;
    }
    return columns ? double(covered) / columns : 1.0;
}

// Looks at rows more than margin above the skyline: row 100 with margin 5 covers rows 0 to 94.
// Columns with a skyline at or above the margin add nothing, and with no sky at all the share is
// 0.
double skySolidShare(const cv::Mat &solid, const std::vector<int> &skyline, int margin) {
    long long sky = 0, solidSky = 0;
    for (int x = 0; x < solid.cols; ++x)
        for (int y = 0; y < skyline[size_t(x)] - margin; ++y) {
            ++sky;
            solidSky += solid.at<uint8_t>(y, x) != 0;
        }
    return sky ? double(solidSky) / sky : 0.0;
}
