// How far away each segment stands. A photo has no depth of its own, but
// ground seen from eye height does: a point of the ground at row y lies at a
// distance of about 1 / (y - horizon). An upright thing stands where its
// foot meets the ground; a roof or a crown stands on what holds it.
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Bands for everything that meets the ground at or above the horizon:
// distant ranges and hills, ordered by row.
constexpr int kFarBands = 2;

// The horizon: below most of the skyline (ranges and roofs stand above the
// eye), and kept to the middle rows where a hand-held camera puts it.
int estimateHorizon(const Analysis &a) {
    std::vector<int> skyline;
    for (int x = 0; x < a.width; ++x) {
        int y = 0;
        while (y < a.height && a.sky.at<uint8_t>(y, x))
            ++y;
        if (y > 0 && y < a.height)
            skyline.push_back(y);
    }
    int row = a.height / 2;
    if (!skyline.empty()) {
        std::nth_element(skyline.begin(), skyline.begin() + skyline.size() * 9 / 10, skyline.end());
        row = skyline[skyline.size() * 9 / 10];
    }
    return std::clamp(row, a.height * 3 / 10, a.height * 6 / 10);
}

// A flat segment lies on the ground like a field, a road or a snowbank: much
// wider than it is tall. Its own rows tell their distance.
bool isFlat(const Segment &s) {
    int width = s.right - s.left + 1, height = s.bottom - s.top + 1;
    double meanThickness = double(s.area) / width;
    return width >= 4 * meanThickness && width >= 2 * height / 3;
}

// The segment under each one's lower edge, counted over its columns: the
// most frequent one below is what holds it.
void findHolders(Analysis &a) {
    std::vector<std::map<int, int>> below(a.segments.size());
    for (int y = 0; y + 1 < a.height; ++y) {
        const int *row = a.segment.ptr<int>(y), *next = a.segment.ptr<int>(y + 1);
        for (int x = 0; x < a.width; ++x)
            if (row[x] != kSkySegment && next[x] != kSkySegment && next[x] != row[x])
                ++below[size_t(row[x])][next[x]];
    }
    for (size_t i = 0; i < a.segments.size(); ++i) {
        int best = kSkySegment, count = 0;
        for (const auto &[segment, n] : below[i]) // map order: ties go to the lower id
            if (n > count)
                best = segment, count = n;
        a.segments[i].holder = best;
    }
}

} // namespace

int depthOfRow(const Analysis &a, double row) {
    double horizon = a.horizon;
    if (row <= horizon)
        return std::clamp(int(kFarBands * std::max(0.0, row) / std::max(1.0, horizon)), 0, kFarBands - 1);
    // Bands even in log distance, from just below the horizon to the bottom.
    double near = a.height * 0.015;
    double t = std::log1p((row - horizon) / near) / std::log1p((a.height - horizon) / near);
    return std::clamp(kFarBands + int(t * (kDepthLayers - kFarBands)), kFarBands, kDepthLayers - 1);
}

void findDepths(Analysis &a) {
    a.horizon = estimateHorizon(a);
    findHolders(a);
    std::vector<size_t> order(a.segments.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Lowest first, so a holder (which reaches lower) is settled before what it holds.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t p, size_t q) { return a.segments[p].bottom > a.segments[q].bottom; });
    for (size_t i : order) {
        Segment &s = a.segments[i];
        s.flat = isFlat(s);
        s.contact = s.bottom;
        if (!s.flat && s.holder != kSkySegment) {
            const Segment &holder = a.segments[size_t(s.holder)];
            if (!holder.flat && holder.bottom > s.bottom)
                s.contact = holder.contact;
        }
        s.depth = depthOfRow(a, s.contact);
    }
}
