#include "ledges.h"

#include "chains.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Sobel strength of a ledge's brightness step (0 .. 1020): about 10 grey
// levels. Faint steps count, since the short ones that texture makes are
// dropped once the ledges are joined into chains (chains.h).
constexpr int kStepEdge = 40;
constexpr int kOutlineEdge = 40;   // weaker boundaries between segments are shading, not outlines
constexpr int kSpreadReach = 3;    // depths a stacked ledge may move by
constexpr int kSpeck = 4;          // working pixels: smaller pieces of ledge are dropped

// The depth of a ledge at a pixel: a flat segment's own row, an upright
// segment's band.
int depthAt(const Analysis &a, int x, int y) {
    const Segment &s = a.segments[size_t(a.segment.at<int>(y, x))];
    return s.flat ? depthOfRow(a, y) : s.depth;
}

// The skyline's first rows are often a thin seam of blended pixels that the
// segmentation keeps apart; what stands there is the segment a little below.
int skylineDepth(const Analysis &a, int x, int y) {
    constexpr int kBelowSeam = 3; // px
    int below = std::min(a.height - 1, y + kBelowSeam);
    return a.segment.at<int>(below, x) == kSkySegment ? depthAt(a, x, y) : depthAt(a, x, below);
}

// The depth of a whole segment: for a flat one, its middle row.
int segmentDepth(const Analysis &a, int id) {
    const Segment &s = a.segments[size_t(id)];
    return s.flat ? depthOfRow(a, (s.top + s.bottom) / 2.0) : s.depth;
}

// Marks the pieces of `found` (255) that run at least minLength columns and
// rise at most `slope` rows per column over their extent, at the depth of
// their pixels and as `kind`, where no ledge is yet.
void markLongPieces(const Analysis &a, const cv::Mat &found, int minLength, double slope, LedgeKind kind,
                    cv::Mat &ledges, cv::Mat &kinds) {
    cv::Mat labels, stats, centres;
    int count = cv::connectedComponentsWithStats(found, labels, stats, centres, 8, CV_32S);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int label = labels.at<int>(y, x);
            if (label <= 0 || label >= count || ledges.at<uint8_t>(y, x) != kNoLedge)
                continue;
            int width = stats.at<int>(label, cv::CC_STAT_WIDTH), height = stats.at<int>(label, cv::CC_STAT_HEIGHT);
            if (width >= minLength && height <= width * slope) {
                ledges.at<uint8_t>(y, x) = uint8_t(depthAt(a, x, y));
                kinds.at<uint8_t>(y, x) = kind;
            }
        }
}

int longLedge(const Analysis &a) {
    return std::max(6, a.width / 50);
}

// Where two segments meet, the lower in front: one lies in the ground when
// both are ground (a crest, or the edge of a patch of the field's own
// texture), or when one stands on the other (the foot of a tuft, a stone).
bool liesInTheGround(const Analysis &a, int here, int above) {
    const Segment &front = a.segments[size_t(here)], &back = a.segments[size_t(above)];
    return (front.flat && back.flat) || front.holder == above || back.holder == here;
}

// The skyline, whole; and the tops of segments in front of something
// farther, where they run long enough to be more than texture.
void markOutlines(const Analysis &a, cv::Mat &ledges, cv::Mat &kinds) {
    cv::Mat tops(a.height, a.width, CV_8U, cv::Scalar(0)), inGround = tops.clone();
    for (int y = 1; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int here = a.segment.at<int>(y, x), above = a.segment.at<int>(y - 1, x);
            if (here == kSkySegment || here == above)
                continue;
            if (above == kSkySegment) { // the skyline
                ledges.at<uint8_t>(y, x) = uint8_t(skylineDepth(a, x, y));
                kinds.at<uint8_t>(y, x) = kSkylineKind;
            } else if (std::max(a.edge.at<uint16_t>(y, x), a.edge.at<uint16_t>(y - 1, x)) > kOutlineEdge &&
                       segmentDepth(a, above) < segmentDepth(a, here)) {
                (liesInTheGround(a, here, above) ? inGround : tops).at<uint8_t>(y, x) = 255;
            }
        }
    // Edges in the ground must run as long as steps (chains.h).
    markLongPieces(a, tops, longLedge(a) / 2, 2.0, kOutlineKind, ledges, kinds);
    markLongPieces(a, inGround, longLedge(a) / 2, 2.0, kStepKind, ledges, kinds);
}

// Long, near-horizontal brightness steps. On upright things a step brighter
// above is a lit top over a shaded face: a sill, a wall top, a fence rail.
// On flat ground a step brighter below is a crest, its lit near slope in
// front of the shaded foot of the farther ground; the other way round it is
// a shadow lying across the field, and no ledge.
void markSteps(const Analysis &a, cv::Mat &ledges, cv::Mat &kinds) {
    cv::Mat steps(a.height, a.width, CV_8U, cv::Scalar(0));
    for (int y = 1; y + 1 < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int s = a.segment.at<int>(y, x);
            if (s == kSkySegment)
                continue;
            int sign = a.segments[size_t(s)].flat ? 1 : -1; // the side that must be brighter
            int step = sign * a.gy.at<int16_t>(y, x);
            if (step > kStepEdge && step > 2 * std::abs(a.gx.at<int16_t>(y, x)) &&
                step >= sign * a.gy.at<int16_t>(y - 1, x) && step > sign * a.gy.at<int16_t>(y + 1, x))
                steps.at<uint8_t>(y, x) = 255;
        }
    markLongPieces(a, steps, longLedge(a), 0.25, kStepKind, ledges, kinds);
}

// What makes a band a cap when read at one scale (below).
struct CapRule {
    int scale;     // pixels of the picture read per working pixel
    int evenRows;  // rows of even surface over the band, above the row that may blend with it
    int even;      // grey levels between neighbouring rows of that surface
    int overBase;  // grey levels the band stands above what it lies on
};

// Where a thin bright band's top edge lies in `g` (read at rule.scale times
// the working size): in a column, an even surface (open space: the field or
// the wall behind), a sharp step up into the band, and within a few rows a
// sharp step down into what it lies on, clearly darker.
cv::Mat capEdges(const Analysis &a, const cv::Mat &g, const CapRule &rule) {
    constexpr int kEdgeStep = 14; // grey levels between neighbouring rows at the band's edges
    constexpr int kOverOpen = 8;  // grey levels the band stands above the open space over it
    const int thickest = std::max(2, g.rows / 36);
    auto at = [&](int y, int x) { return int(g.at<uint8_t>(y, x)); };
    cv::Mat caps(g.size(), CV_8U, cv::Scalar(0));
    for (int y = rule.evenRows + 2; y + 1 < g.rows; ++y)
        for (int x = 0; x < g.cols; ++x) {
            if (a.sky.at<uint8_t>(y / rule.scale, x / rule.scale) || at(y, x) - at(y - 1, x) < kEdgeStep)
                continue;
            // The row just above may blend the band with what is over it.
            bool even = true;
            for (int row = y - 2; row > y - 2 - rule.evenRows && even; --row)
                even = std::abs(at(row, x) - at(row - 1, x)) <= rule.even;
            if (!even)
                continue;
            int sum = 0;
            for (int t = 1; t <= thickest && y + t < g.rows; ++t) {
                sum += at(y + t - 1, x);
                if (at(y + t - 1, x) - at(y + t, x) < kEdgeStep)
                    continue;
                int band = sum / t;
                if (band >= at(y - 1, x) + kOverOpen && band >= at(y + t, x) + rule.overBase)
                    caps.at<uint8_t>(y, x) = 255;
                break;
            }
        }
    return caps;
}

// Rows within which a ledge already found in the column is the same surface.
constexpr int kSameSurface = 3;

// The row of the ledge within kSameSurface rows of (x, y), or -1.
int ledgeNear(const cv::Mat &ledges, int x, int y) {
    for (int dy = 0; dy <= kSameSurface; ++dy)
        for (int row : {y - dy, y + dy})
            if (row >= 0 && row < ledges.rows && ledges.at<uint8_t>(row, x) != kNoLedge)
                return row;
    return -1;
}

// Thin bright bands lying on something darker, read from the picture before
// the median (which wipes out a rail a pixel or two thick): snow or light on
// a fence rail, on a pine's tier, on a post's cap or a sill. The band's top
// edge is the ledge, however it slopes: such a band ends where its object
// ends, so it holds a small cap of snow rather than a mound. Under busy
// surroundings (foliage, grass, rock) bright bands are mostly texture, and
// none is taken.
void markCaps(const Analysis &a, cv::Mat &ledges, cv::Mat &kinds) {
    const CapRule rule{1, 2, 8, 32};
    cv::Mat caps = capEdges(a, a.fineGrey, rule);
    // Pieces as a slope makes them, up to two rows down from one column to
    // the next: a pine's tier; steeper bright lines are stems and wires.
    cv::Mat labels, reach;
    cv::dilate(caps, reach, cv::Mat::ones(3, 1, CV_8U));
    std::vector<int> area(size_t(cv::connectedComponents(reach, labels, 8, CV_32S)), 0);
    labels.setTo(0, caps == 0);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ++area[size_t(labels.at<int>(y, x))];
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int label = labels.at<int>(y, x);
            if (label <= 0 || area[size_t(label)] < kSpeck)
                continue;
            // A ledge found beside it in the column (an outline, a step) is
            // the same surface: it keeps its row and depth and counts as a
            // cap. The skyline stays the skyline.
            int near = ledgeNear(ledges, x, y);
            if (near < 0) {
                ledges.at<uint8_t>(y, x) = uint8_t(depthAt(a, x, y));
                kinds.at<uint8_t>(y, x) = kCapKind;
            } else if (kinds.at<uint8_t>(near, x) != kSkylineKind) {
                kinds.at<uint8_t>(near, x) = kCapKind;
            }
        }
}

// The snow on the tiers of small trees, a roof's snowy slope, a spire's
// cap: at the working size such a band is a pixel or less and blends into
// its tree, but at twice that size it is still a band. Read there under a
// longer and calmer open space and on a clearly darker base, since fine
// detail is mostly texture; each top counts alone, however small, where no
// ledge lies in its column yet.
void markFineCaps(const Analysis &a, cv::Mat &ledges, cv::Mat &kinds) {
    const CapRule rule{2, 6, 4, 40};
    cv::Mat caps = capEdges(a, a.doubleGrey, rule);
    for (int y2 = 0; y2 < caps.rows; ++y2)
        for (int x2 = 0; x2 < caps.cols; ++x2) {
            int y = y2 / rule.scale, x = x2 / rule.scale;
            if (caps.at<uint8_t>(y2, x2) && ledgeNear(ledges, x, y) < 0) {
                ledges.at<uint8_t>(y, x) = uint8_t(depthAt(a, x, y));
                kinds.at<uint8_t>(y, x) = kCapKind;
            }
        }
}

// One piece of ledge at one depth, its top edge stepping at most a few rows
// between neighbouring columns (a jagged ridge stays one piece).
struct Piece {
    int depth;
    int top, left;
    std::vector<cv::Point> points;
};

std::vector<Piece> piecesOf(const cv::Mat &ledges) {
    std::vector<Piece> pieces;
    for (int k = 0; k < kDepthLayers; ++k) {
        cv::Mat labels;
        int count = jaggedPieces(ledges == k, labels);
        size_t first = pieces.size();
        for (int i = 1; i < count; ++i)
            pieces.push_back(Piece{k, ledges.rows, ledges.cols, {}});
        for (int y = 0; y < ledges.rows; ++y)
            for (int x = 0; x < ledges.cols; ++x) {
                int label = labels.at<int>(y, x);
                if (label == 0)
                    continue;
                Piece &p = pieces[first + size_t(label - 1)];
                p.points.push_back(cv::Point(x, y));
                p.top = std::min(p.top, y);
                p.left = std::min(p.left, x);
            }
    }
    return pieces;
}

// Snow of one depth lands only on the first ledge of that depth in its
// column: a lower ledge of the same depth (a sill under its roof) moves to
// the nearest depth that is still open over all its columns. Specks go.
void spreadStacked(cv::Mat &ledges) {
    std::vector<Piece> pieces = piecesOf(ledges);
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &p, const Piece &q) {
        return p.top != q.top ? p.top < q.top : p.left != q.left ? p.left < q.left : p.depth < q.depth;
    });
    // Lowest ledge row so far per depth and column; -1 where none.
    std::vector<int> lowest(size_t(kDepthLayers) * size_t(ledges.cols), -1);
    auto at = [&](int k, int x) -> int & { return lowest[size_t(k) * size_t(ledges.cols) + size_t(x)]; };
    const int order[] = {0, 1, -1, 2, -2, 3, -3};
    ledges.setTo(kNoLedge);
    for (const Piece &piece : pieces) {
        if (piece.points.size() < size_t(kSpeck))
            continue;
        int best = piece.depth, fewest = -1;
        for (int shift : order) {
            int k = piece.depth + shift;
            if (k < 0 || k >= kDepthLayers || std::abs(shift) > kSpreadReach)
                continue;
            int clashes = 0;
            // Any other ledge of depth k in the column, above or below, is a clash.
            for (const cv::Point &p : piece.points)
                clashes += at(k, p.x) >= 0 && std::abs(at(k, p.x) - p.y) > 2;
            if (fewest < 0 || clashes < fewest)
                best = k, fewest = clashes;
            if (clashes == 0)
                break;
        }
        for (const cv::Point &p : piece.points) {
            ledges.at<uint8_t>(p) = uint8_t(best);
            at(best, p.x) = std::max(at(best, p.x), p.y);
        }
    }
}

} // namespace

double ledgeCover(const cv::Mat &ledges) {
    int lowest = ledges.rows * 9 / 10, covered = 0;
    for (int x = 0; x < ledges.cols; ++x) {
        int y = 0;
        while (y < lowest && ledges.at<uint8_t>(y, x) == kNoLedge)
            ++y;
        covered += y < lowest;
    }
    return ledges.cols > 0 ? double(covered) / ledges.cols : 0;
}

double addStrongEdges(const Analysis &a, cv::Mat &ledges, double wanted) {
    // The vertical brightness step, either way, averaged along a run of
    // columns: a long near-horizontal edge (a roof line, a tree line, a
    // crest) keeps its strength, the short edges of texture average out.
    cv::Mat step;
    cv::Mat(cv::abs(a.gy)).convertTo(step, CV_32F);
    step.setTo(0, a.sky);
    cv::blur(step, step, cv::Size(std::max(3, a.width / 30) | 1, 1));
    int lowest = a.height * 9 / 10;
    std::vector<float> strengths;
    for (int y = 1; y < lowest; y += 2)
        for (int x = 0; x < a.width; x += 2)
            if (!a.sky.at<uint8_t>(y, x))
                strengths.push_back(step.at<float>(y, x));
    if (strengths.empty())
        return ledgeCover(ledges);
    std::sort(strengths.begin(), strengths.end());
    // Ever fainter edges, from the strongest 3% down to the strongest 30%,
    // until the ledges cover the wanted share of the columns.
    for (double share : {0.03, 0.06, 0.12, 0.2, 0.3}) {
        float threshold = std::max<float>(kStepEdge / 2, strengths[size_t(double(strengths.size() - 1) * (1 - share))]);
        cv::Mat edges(a.height, a.width, CV_8U, cv::Scalar(0));
        for (int y = 1; y < lowest; ++y)
            for (int x = 0; x < a.width; ++x) {
                float v = step.at<float>(y, x);
                if (v > threshold && v >= step.at<float>(y - 1, x) && v > step.at<float>(y + 1, x) &&
                    !a.sky.at<uint8_t>(y, x))
                    edges.at<uint8_t>(y, x) = 255;
            }
        cv::Mat labels;
        int count = jaggedPieces(edges, labels);
        std::vector<int> left(size_t(count), a.width), right(size_t(count), -1);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                int label = labels.at<int>(y, x);
                left[size_t(label)] = std::min(left[size_t(label)], x);
                right[size_t(label)] = std::max(right[size_t(label)], x);
            }
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                int label = labels.at<int>(y, x);
                if (label > 0 && right[size_t(label)] - left[size_t(label)] + 1 >= shortestStep(a) &&
                    ledges.at<uint8_t>(y, x) == kNoLedge)
                    ledges.at<uint8_t>(y, x) = uint8_t(depthAt(a, x, y));
            }
        spreadStacked(ledges);
        if (ledgeCover(ledges) >= wanted)
            break;
    }
    return ledgeCover(ledges);
}

cv::Mat findLedges(const Analysis &a) {
    cv::Mat ledges(a.height, a.width, CV_8U, cv::Scalar(kNoLedge));
    cv::Mat kinds(ledges.size(), CV_8U, cv::Scalar(kNoKind));
    markOutlines(a, ledges, kinds);
    markSteps(a, ledges, kinds);
    markCaps(a, ledges, kinds);
    markFineCaps(a, ledges, kinds);
    joinChains(a, kinds, ledges);
    spreadStacked(ledges);
    return ledges;
}
