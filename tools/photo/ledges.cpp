#include "ledges.h"

#include "chains.h"
#include "pile_growth.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Sobel strength of a ledge's brightness step (0 .. 1020): about 10 grey
// levels. Faint steps count, since the short ones that texture makes are
// dropped once the ledges are joined into chains (chains.h).
constexpr int kStepEdge = 40;
constexpr int kOutlineEdge = 40;   // weaker boundaries between segments are shading, not outlines
constexpr int kSpreadReach = 3;    // depths a stacked ledge may move by
constexpr int kSpeck = 4;          // working pixels: smaller pieces of ledge are dropped
// The skyline is where snow is looked for first: it moves no farther than
// this for fear of a tall pile, so that it still gathers snow within a
// minute where the flakes are few (a small window given a density).
constexpr int kFarthestSkyline = 3;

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

// A piece's top edge: per column from its leftmost, the topmost row;
// INT_MAX in a column it skips.
std::vector<int> topEdge(const Piece &piece) {
    int right = piece.left;
    for (const cv::Point &p : piece.points)
        right = std::max(right, p.x);
    std::vector<int> top(size_t(right - piece.left + 1), INT_MAX);
    for (const cv::Point &p : piece.points)
        top[size_t(p.x - piece.left)] = std::min(top[size_t(p.x - piece.left)], p.y);
    return top;
}

// How tall snow can pile on a piece, working px: snow stays along a stretch
// where its top edge steps at most two rows from one column to the next,
// and on the longest such stretch, w columns long, it can stand about w
// tall within the hour (flakes fall further in a frame than they slide, and
// in some frames do not slide at all, so a pile stands steeper than one row
// a column). On a steeper edge every flake runs off.
double moundRoom(const std::vector<int> &top) {
    constexpr int kHoldingStep = 2; // rows
    size_t longest = 0;
    for (size_t start = 0; start < top.size();) {
        size_t end = start + 1;
        while (end < top.size() && top[end] != INT_MAX && top[end - 1] != INT_MAX &&
               std::abs(top[end] - top[end - 1]) <= kHoldingStep)
            ++end;
        longest = std::max(longest, end - start);
        start = end;
    }
    return double(longest);
}

// Whether most of a piece has sky right over it.
bool isSkyline(const Analysis &a, const Piece &piece) {
    constexpr int kOver = 2; // rows: a ledge's top edge may lie a row or two under the sky's last
    size_t under = 0;
    for (const cv::Point &p : piece.points)
        under += a.sky.at<uint8_t>(std::max(0, p.y - kOver), p.x) != 0;
    return 2 * under > piece.points.size();
}

// Per depth and column the row where that depth's flakes land: the first
// ledge of that depth placed so far, else the bottom.
class Landings {
  public:
    explicit Landings(const cv::Mat &ledges)
        : columns_(ledges.cols), rows_(size_t(kDepthLayers) * size_t(ledges.cols), ledges.rows),
          sums_(size_t(kDepthLayers), double(ledges.rows) * ledges.cols) {}

    // Working rows depth k's flakes fall on average, with a piece whose top
    // edge (topEdge) starts at column `left` placed at depth k.
    double meanFall(int k, const std::vector<int> &top, int left) const {
        double sum = sums_[size_t(k)];
        for (size_t i = 0; i < top.size(); ++i) {
            int land = rows_[index(k, left) + i];
            sum -= land - std::min(land, top[i]);
        }
        return sum / columns_;
    }

    void place(int k, const std::vector<int> &top, int left) {
        for (size_t i = 0; i < top.size(); ++i) {
            int &land = rows_[index(k, left) + i];
            sums_[size_t(k)] -= land - std::min(land, top[i]);
            land = std::min(land, top[i]);
        }
    }

  private:
    size_t index(int k, int x) const { return size_t(k) * size_t(columns_) + size_t(x); }
    int columns_;
    std::vector<int> rows_;
    std::vector<double> sums_;
};

// Snow of one depth lands only on the first ledge of that depth in its
// column: a lower ledge of the same depth (a sill under its roof) moves to
// the nearest depth that is still open over all its columns. Specks go.
// A ledge long and flat enough to hold a pile taller than kTallestPile of
// the height moves on to a farther depth (the skyline no farther than
// kFarthestSkyline) if the nearer ones would all let an hour's snow
// (pile_growth.h) grow that tall on it: the near depths' snow settles up to
// 16 times faster than the farthest's, and on a small screen an hour of it
// stands on a crest in a field, a path's edge or a wall's top as a white
// dome a tenth of the picture tall.
void spreadStacked(const Analysis &a, cv::Mat &ledges) {
    constexpr double kTallestPile = 0.05; // of the height
    const double tallest = kTallestPile * ledges.rows, width = ledges.cols / a.scale;
    std::vector<Piece> pieces = piecesOf(ledges);
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &p, const Piece &q) {
        return p.top != q.top ? p.top < q.top : p.left != q.left ? p.left < q.left : p.depth < q.depth;
    });
    // Lowest ledge row so far per depth and column; -1 where none.
    std::vector<int> lowest(size_t(kDepthLayers) * size_t(ledges.cols), -1);
    auto at = [&](int k, int x) -> int & { return lowest[size_t(k) * size_t(ledges.cols) + size_t(x)]; };
    Landings landings(ledges);
    const int order[] = {0, 1, -1, 2, -2, 3, -3};
    ledges.setTo(kNoLedge);
    for (const Piece &piece : pieces) {
        if (piece.points.size() < size_t(kSpeck))
            continue;
        std::vector<int> top = topEdge(piece);
        double room = moundRoom(top);
        // The pile an hour leaves on the piece at depth k, working px, where
        // it grows too tall; 0 where it stays low.
        auto tooTall = [&](int k) {
            if (room <= tallest)
                return 0.0;
            double fall = landings.meanFall(k, top, piece.left) / a.scale;
            double pile = std::min(room, hourPile(k, fall, width) * a.scale);
            return pile > tallest ? pile : 0.0;
        };
        const int farthest =
            isSkyline(a, piece) && tooTall(piece.depth) > 0 ? std::min(piece.depth, kFarthestSkyline) : 0;
        // The lowest pile first, then the fewest clashes.
        int best = piece.depth, fewest = -1;
        double lowestPile = -1;
        auto consider = [&](int k) {
            int clashes = 0;
            // Any other ledge of depth k in the column, above or below, is a clash.
            for (const cv::Point &p : piece.points)
                clashes += at(k, p.x) >= 0 && std::abs(at(k, p.x) - p.y) > 2;
            double pile = tooTall(k);
            if (lowestPile < 0 || pile < lowestPile || (pile == lowestPile && clashes < fewest))
                best = k, lowestPile = pile, fewest = clashes;
            return pile == 0 && clashes == 0;
        };
        bool open = false;
        for (int shift : order)
            if (!open && piece.depth + shift >= farthest && piece.depth + shift < kDepthLayers &&
                std::abs(shift) <= kSpreadReach)
                open = consider(piece.depth + shift);
        // Farther depths only when every near one would pile too tall.
        for (int k = piece.depth - kSpreadReach - 1; k >= farthest && lowestPile > 0 && !open; --k)
            open = consider(k);
        for (const cv::Point &p : piece.points) {
            ledges.at<uint8_t>(p) = uint8_t(best);
            at(best, p.x) = std::max(at(best, p.x), p.y);
        }
        landings.place(best, top, piece.left);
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
        spreadStacked(a, ledges);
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
    spreadStacked(a, ledges);
    return ledges;
}

cv::Mat ledgesOfPicture(const cv::Mat &picture, Analysis &analysis) {
    preparePicture(picture, analysis);
    findSky(analysis);
    findSegments(analysis);
    findDepths(analysis);
    return findLedges(analysis);
}
