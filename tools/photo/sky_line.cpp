#include "sky_line.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Sobel gy averaged along the line: a step of about 3 grey levels, twice
// what the lines a thirtieth of the height above and below it cross, so
// that it is an edge, if a blurred one (a horizon out of focus), and not a
// gradient's even slope (a sunset's glow).
constexpr double kStep = 12;
constexpr int kAwayDivisor = 30;
constexpr double kSharper = 2;
constexpr double kSkyColumns = 0.5; // of the width: the line must run through sky this far
constexpr double kSameWay = 0.8;    // of those columns: where the step goes the line's way

constexpr int kClear = 3; // rows of sky a line needs on both sides

struct Line {
    int left = 0, right = 0; // row at the first and the last column
    double strength = 0;     // mean signed step along it
    int columns = 0;         // columns where it runs through sky
    int sameWay = 0;         // of those, where the step has the mean's sign

    int rowAt(int x, int width) const {
        return left + int(std::lround(double(right - left) * x / std::max(1, width - 1)));
    }
};

// The step at (x, y), the strongest of the rows next to it in the given
// sign: a line drawn across a slightly blurred edge may miss it by a row.
int stepNear(const Analysis &a, int x, int y, int sign) {
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        best = std::max(best, sign * a.gy.at<int16_t>(y + dy, x));
    return sign * best;
}

Line measure(const Analysis &a, int left, int right, int sign) {
    Line line{left, right, 0, 0, 0};
    double sum = 0;
    for (int x = 0; x < a.width; ++x) {
        int y = line.rowAt(x, a.width);
        if (y - kClear < 0 || y + kClear >= a.height || !a.sky.at<uint8_t>(y - kClear, x) ||
            !a.sky.at<uint8_t>(y + kClear, x))
            continue;
        int step = stepNear(a, x, y, sign);
        sum += step;
        ++line.columns;
        line.sameWay += sign * step > kStep / 2;
    }
    line.strength = line.columns ? sum / line.columns : 0;
    return line;
}

// Where the line's edge lies in each column. A horizon need not be
// straight (a range that sags, a camera held askew), so each stretch of
// columns follows the strongest step of the line's sign within `reach`
// rows of it, where that is clearly stronger than the step on the line (a
// blurred edge, about as strong over many rows, keeps to the line), and
// the rows are evened out along the width, a sixteenth of it at a time.
std::vector<int> followEdge(const Analysis &a, const Line &line, int sign, int reach) {
    cv::Mat step;
    a.gy.convertTo(step, CV_32F, sign);
    cv::blur(step, step, cv::Size(std::max(3, a.width / 40) | 1, 1));
    std::vector<int> rows(size_t(a.width));
    for (int x = 0; x < a.width; ++x) {
        int row = line.rowAt(x, a.width), best = row;
        constexpr float kClearlyStronger = 1.5f;
        float strongest = kClearlyStronger * std::max(0.0f, step.at<float>(row, x)) + float(kStep) / 4;
        for (int y = std::max(1, row - reach); y <= std::min(a.height - 2, row + reach); ++y)
            if (step.at<float>(y, x) > strongest)
                best = y, strongest = step.at<float>(y, x);
        rows[size_t(x)] = best;
    }
    int half = std::max(1, a.width / 32);
    std::vector<int> even(rows.size()), window;
    for (int x = 0; x < a.width; ++x) {
        window.assign(rows.begin() + std::max(0, x - half), rows.begin() + std::min(a.width, x + half + 1));
        std::nth_element(window.begin(), window.begin() + long(window.size() / 2), window.end());
        even[size_t(x)] = window[window.size() / 2];
    }
    return even;
}

} // namespace

void cutSkyAtLine(Analysis &a) {
    if (a.height < 20)
        return;
    int tilt = std::max(1, a.height / 40); // rows the line may fall or rise across the width
    int away = std::max(2, a.height / kAwayDivisor);
    // Sky in each row. A column's sky runs down from the top, mostly, so a
    // line whose highest row holds too little sky cannot run through
    // enough of it: such rows are not tried.
    std::vector<int> skyInRow(size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        skyInRow[size_t(y)] = cv::countNonZero(a.sky.row(y));
    Line best;
    int bestSign = 1;
    for (int sign : {1, -1})
        for (int left = a.height / 10; left < a.height - 2; ++left) {
            if (skyInRow[size_t(std::min(a.height - 1, std::max(0, left - tilt) + kClear))] <
                kSkyColumns * a.width)
                continue;
            for (int right = std::max(1, left - tilt); right <= std::min(a.height - 2, left + tilt);
                 ++right) {
                Line line = measure(a, left, right, sign);
                if (line.columns < kSkyColumns * a.width || line.sameWay < kSameWay * line.columns ||
                    std::abs(line.strength) <= std::abs(best.strength))
                    continue;
                double above = sign * measure(a, left - away, right - away, sign).strength,
                       below = sign * measure(a, left + away, right + away, sign).strength;
                if (sign * line.strength >= kSharper * std::max({above, below, 0.0}))
                    best = line, bestSign = sign;
            }
        }
    if (std::abs(best.strength) < kStep)
        return;
    std::vector<int> rows = followEdge(a, best, bestSign, away);
    for (int x = 0; x < a.width; ++x)
        for (int y = rows[size_t(x)] + 1; y < a.height; ++y)
            a.sky.at<uint8_t>(y, x) = 0;
}
