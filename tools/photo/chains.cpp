#include "chains.h"

#include "ledges.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr int kJaggedRows = 5;     // rows a top edge may step between neighbouring columns
constexpr int kGapRise = 2;        // rows a gap may rise, and kGapSlope more a column
constexpr double kGapSlope = 0.25; // rows per column a gap may rise: the steps' own slope
constexpr int kGapDepths = 1;      // depths the two ends of a gap may differ by
// Lengths as shares of the width. A lone ledge w columns wide grows a cone
// about w / 2 high within the hour, and a run of one depth along a chain
// piles apart from its neighbours, with a notch between. A cone on a short
// ledge reads as a white mound floating on the photo; the same snow along a
// long surface reads as snow lying on it. So fragments are joined across
// gaps as wide as a window or a shadow, and only what then runs as long as
// a roof, a balcony's front or a crest is kept.
constexpr double kLongestGap = 0.03;
constexpr double kTinyRun = 0.02;
constexpr double kShortestRun = 0.15;
constexpr double kShortestOutline = 0.12;
constexpr double kShortestStep = 0.12;

int columns(const Analysis &a, double share) {
    return std::max(3, int(std::lround(share * a.width)));
}

} // namespace

int shortestStep(const Analysis &a) {
    return columns(a, kShortestStep);
}

namespace {

int shortestChain(const Analysis &a, int kind) {
    switch (kind) {
    case kStepKind:
        return columns(a, kShortestStep);
    case kOutlineKind:
        return columns(a, kShortestOutline);
    default:
        return 0;
    }
}

struct Chain {
    int left = INT_MAX, right = -1;        // first and last column
    int leftRow = 0, rightRow = 0;         // the top edge's row at each end
    int kindPixels[kSkylineKind + 1] = {}; // pixels found as each kind
    std::vector<cv::Point> points;

    int kind() const {
        if (kindPixels[kSkylineKind] > 0)
            return kSkylineKind;
        int most = kStepKind;
        for (int k = kStepKind; k < kSkylineKind; ++k)
            if (kindPixels[k] > kindPixels[most])
                most = k;
        return most;
    }
};

std::vector<Chain> chainsOf(const cv::Mat &ledges, const cv::Mat &kinds) {
    cv::Mat labels;
    std::vector<Chain> chains(size_t(std::max(0, jaggedPieces(ledges != kNoLedge, labels) - 1)));
    for (int y = 0; y < ledges.rows; ++y) // raster order: each end keeps its topmost row
        for (int x = 0; x < ledges.cols; ++x) {
            int label = labels.at<int>(y, x);
            if (label == 0)
                continue;
            Chain &c = chains[size_t(label - 1)];
            c.points.push_back(cv::Point(x, y));
            ++c.kindPixels[kinds.at<uint8_t>(y, x)];
            if (x < c.left)
                c.left = x, c.leftRow = y;
            if (x > c.right)
                c.right = x, c.rightRow = y;
        }
    return chains;
}

// The gap's pixels on the straight line from one chain's end to the next
// one's start, or false when that line crosses the sky.
bool gapBetween(const Analysis &a, const Chain &from, const Chain &to, std::vector<cv::Point> &gap) {
    gap.clear();
    int width = to.left - from.right;
    for (int x = from.right + 1; x < to.left; ++x) {
        int y =
            from.rightRow + int(std::lround(double(to.leftRow - from.rightRow) * (x - from.right) / width));
        if (a.sky.at<uint8_t>(y, x))
            return false;
        gap.push_back(cv::Point(x, y));
    }
    return true;
}

int findRoot(std::vector<int> &parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// The chain starting nearest after `from` ends, within maxGap columns, at
// about its row and depth; -1 when none.
int nextChain(const std::vector<Chain> &chains, size_t from, int maxGap, const cv::Mat &ledges) {
    const Chain &a = chains[from];
    int depth = ledges.at<uint8_t>(a.rightRow, a.right), best = -1, bestGap = maxGap + 1;
    for (size_t j = 0; j < chains.size(); ++j) {
        const Chain &b = chains[j];
        int gap = b.left - a.right - 1;
        if (j != from && gap >= 0 && gap < bestGap &&
            std::abs(b.leftRow - a.rightRow) <= kGapRise + kGapSlope * gap &&
            std::abs(ledges.at<uint8_t>(b.leftRow, b.left) - depth) <= kGapDepths)
            best = int(j), bestGap = gap;
    }
    return best;
}

// Joins each chain to the next one along it, filling the gap at the depth
// of the chain it leaves; returns each chain's group (a root chain's index).
std::vector<int> joinAcrossGaps(const Analysis &a, std::vector<Chain> &chains, cv::Mat &ledges) {
    std::vector<int> parent(chains.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<cv::Point> gap;
    for (size_t i = 0; i < chains.size(); ++i) {
        int next = nextChain(chains, i, columns(a, kLongestGap), ledges);
        if (next < 0 || !gapBetween(a, chains[i], chains[size_t(next)], gap))
            continue;
        uint8_t depth = ledges.at<uint8_t>(chains[i].rightRow, chains[i].right);
        for (const cv::Point &p : gap)
            if (ledges.at<uint8_t>(p) == kNoLedge) {
                ledges.at<uint8_t>(p) = depth;
                chains[i].points.push_back(p);
            }
        parent[size_t(findRoot(parent, int(i)))] = findRoot(parent, next);
    }
    std::vector<int> group(chains.size());
    for (size_t i = 0; i < chains.size(); ++i)
        group[i] = findRoot(parent, int(i));
    return group;
}

// A stretch of columns along a chain whose top edge has one depth.
struct Run {
    int depth;
    int columns;
    int highest;           // the topmost row along it
    int leftRow, rightRow; // the top edge's row at each end
};

// Whether run i stands above the chain at both its ends, as a roof's peak
// rises over the line of a field far behind it: something of its own.
bool standsAbove(const std::vector<Run> &runs, size_t i) {
    constexpr int kRise = 3; // rows
    bool stands = true;
    if (i > 0)
        stands = stands && runs[i].highest + kRise < runs[i - 1].rightRow;
    if (i + 1 < runs.size())
        stands = stands && runs[i].highest + kRise < runs[i + 1].leftRow;
    return stands;
}

// One run out of two neighbours: the left one's start, the right one's end.
Run joined(const Run &left, const Run &right, int depth) {
    return Run{depth, left.columns + right.columns, std::min(left.highest, right.highest), left.leftRow,
               right.rightRow};
}

// Folds runs into the neighbour nearest in depth (the longer on a tie),
// shortest run first, until none is left to fold or the chain has one
// depth: every run shorter than `tiny`, and every run shorter than
// `shortest` that does not stand above the chain on both sides.
void foldShortRuns(std::vector<Run> &runs, int tiny, int shortest) {
    while (runs.size() > 1) {
        size_t i = runs.size();
        for (size_t j = 0; j < runs.size(); ++j)
            if ((runs[j].columns < tiny || (runs[j].columns < shortest && !standsAbove(runs, j))) &&
                (i == runs.size() || runs[j].columns < runs[i].columns))
                i = j;
        if (i == runs.size())
            return;
        size_t into = i == 0 ? 1 : i - 1;
        if (i > 0 && i + 1 < runs.size()) {
            int left = std::abs(runs[i - 1].depth - runs[i].depth),
                right = std::abs(runs[i + 1].depth - runs[i].depth);
            if (right < left || (right == left && runs[i + 1].columns > runs[i - 1].columns))
                into = i + 1;
        }
        size_t first = std::min(i, into);
        runs[first] = joined(runs[first], runs[first + 1], runs[into].depth);
        runs.erase(runs.begin() + long(first + 1));
        // The runs on either side may now share a depth: one run.
        for (size_t j = 0; j + 1 < runs.size();)
            if (runs[j].depth == runs[j + 1].depth) {
                runs[j] = joined(runs[j], runs[j + 1], runs[j].depth);
                runs.erase(runs.begin() + long(j + 1));
            } else {
                ++j;
            }
    }
}

// Gives a group's points the depths of their runs, the short runs folded.
void evenDepths(const Chain &group, int tiny, int shortest, cv::Mat &ledges) {
    // Per column the depth of its topmost point: where that column's snow lands.
    std::vector<int> top(size_t(group.right - group.left + 1), INT_MAX), depth(top.size(), -1);
    for (const cv::Point &p : group.points) {
        size_t column = size_t(p.x - group.left);
        if (p.y < top[column])
            top[column] = p.y, depth[column] = ledges.at<uint8_t>(p);
    }
    std::vector<Run> runs;
    for (size_t column = 0; column < depth.size(); ++column) {
        int d = depth[column], row = top[column];
        if (!runs.empty() && (d < 0 || d == runs.back().depth)) { // an empty column goes with the run it lies in
            Run &run = runs.back();
            ++run.columns;
            if (d >= 0)
                run.highest = std::min(run.highest, row), run.rightRow = row;
        } else if (d >= 0) {
            runs.push_back(Run{d, 1, row, row, row});
        }
    }
    foldShortRuns(runs, tiny, shortest);
    std::vector<int> folded;
    for (const Run &run : runs)
        folded.insert(folded.end(), size_t(run.columns), run.depth);
    // A point well under its column's top is another ledge that only
    // touches this one (a roof whose peak meets the line of a field behind
    // it): it keeps its own depth.
    for (const cv::Point &p : group.points)
        if (p.y - top[size_t(p.x - group.left)] <= kJaggedRows)
            ledges.at<uint8_t>(p) = uint8_t(folded[size_t(p.x - group.left)]);
}

} // namespace

int jaggedPieces(const cv::Mat &mask, cv::Mat &labels) {
    // Each pixel reaches kJaggedRows / 2 up and down, and 8-connected
    // neighbours touch diagonally: a step of kJaggedRows stays one piece.
    cv::Mat on = mask != 0, joined;
    cv::dilate(on, joined, cv::Mat::ones(kJaggedRows, 1, CV_8U));
    int count = cv::connectedComponents(joined, labels, 8, CV_32S);
    labels.setTo(0, ~on);
    return count;
}

void joinChains(const Analysis &a, const cv::Mat &kinds, cv::Mat &ledges) {
    std::vector<Chain> chains = chainsOf(ledges, kinds);
    std::vector<int> group = joinAcrossGaps(a, chains, ledges);
    // Each group's extent, kinds and points, gathered at its root.
    std::vector<Chain> groups(chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
        Chain &g = groups[size_t(group[i])];
        g.left = std::min(g.left, chains[i].left);
        g.right = std::max(g.right, chains[i].right);
        for (int k = kNoKind; k <= kSkylineKind; ++k)
            g.kindPixels[k] += chains[i].kindPixels[k];
        g.points.insert(g.points.end(), chains[i].points.begin(), chains[i].points.end());
    }
    for (const Chain &g : groups) {
        if (g.points.empty())
            continue;
        if (g.right - g.left + 1 < shortestChain(a, g.kind()))
            for (const cv::Point &p : g.points)
                ledges.at<uint8_t>(p) = kNoLedge;
        else
            evenDepths(g, columns(a, kTinyRun), columns(a, kShortestRun), ledges);
    }
}
