// wintervale-photo-score: how well wintervale-photo's layers match the truth.
//
//   wintervale-photo-score [--bottom ROWS] [--view FILE] TRUE_PACK DERIVED_PACK
//       Scores the ledges of DERIVED_PACK (made by wintervale-photo from
//       TRUE_PACK's BG.jpg) against TRUE_PACK's own layers: recall and
//       precision within 3 px, and the rank correlation of their depths.
//       Both forms also count the derived ledge pieces of each depth, and the
//       short ones (narrower than 3% of the width): where snow grows lone cones.
//   wintervale-photo-score --skyline MARKS [--snow DUMPDIR] [--bottom ROWS] [--view FILE] DERIVED_PACK
//       Against a skyline marked by hand: the share of the sky above it that
//       is solid in any layer, and of the sky more than 15 px above it (what
//       counts as ground standing in the sky), and the share of columns with
//       a ledge above the bottom tenth. With DUMPDIR holding
//       wintervale-render's --dump of the pack after a run: the share of
//       columns where new snow lies within 15 px of the skyline, and of the
//       main ledges marked with it; the piles of new snow above the bottom
//       rows, all of them and the short ones (narrower than 3% of the width),
//       which stand on the picture as lone cones; how tall new snow stands
//       on its layer's solid top (99th percentile and largest over columns,
//       of the height); and how bright the piled snow is against the photo
//       just beneath it.
//
// A ledge is the top edge of a layer's solid area that no nearer layer
// covers: where snow of that depth piles up. The bottom ROWS rows (default:
// 6% of the height), ground at every depth, are left out. --view writes the
// pack's picture, darkened, with its ledges coloured by depth (blue far, red
// near) and the marked skyline or true ledges in white.
//
// MARKS is a text file: "# comments", then lines of "x y" points of the
// skyline as fractions (0..1) of the fitted picture's width and height, from
// left to right; the skyline runs straight between them. A line
// "ledge x y x y ..." marks one main ledge the same way. Other lines (the
// "photo PATH" that bench/photo.sh reads, "sky none") are skipped. Columns
// whose skyline is the top row have no sky, and columns whose skyline is the
// bottom row have no ground under their sky: both are left out of the
// skyline's snow share.
#include "photo_input.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLayers = 16;
constexpr int kNear = 3;        // px: a ledge this close to a true one matches it
constexpr int kSkylineNear = 15; // px: snow this close to the skyline counts
constexpr int kPileRows = 3;      // px: new snow at least this tall is a pile, not a dusting
constexpr double kShortPile = 0.03; // of the width: a narrower pile is a lone cone

struct Pack {
    cv::Mat background;     // CV_8UC3
    std::vector<cv::Mat> solid; // CV_8U per layer, 255 where solid
};

bool loadPack(const std::string &folder, Pack &pack) {
    std::string reason;
    if (!readPhoto(folder + "/BG.jpg", pack.background, reason)) {
        std::fprintf(stderr, "wintervale-photo-score: %s/BG.jpg: %s\n", folder.c_str(), reason.c_str());
        return false;
    }
    for (int k = 0; k < kLayers; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/COL%02d.gif", k + 1);
        cv::Mat rgb;
        if (!readPhoto(folder + name, rgb, reason)) {
            std::fprintf(stderr, "wintervale-photo-score: %s%s: %s\n", folder.c_str(), name, reason.c_str());
            return false;
        }
        // Black is free; every other colour (magenta too) stops snow.
        cv::Mat any;
        cv::transform(rgb, any, cv::Matx13f(1, 1, 1));
        pack.solid.push_back(any > 0);
    }
    return true;
}

// Per pixel the depth of the ledge whose top edge lies there, or -1.
cv::Mat ledgeDepths(const Pack &pack, int bottomRows) {
    int width = pack.solid[0].cols, height = pack.solid[0].rows;
    cv::Mat depths(height, width, CV_8S, cv::Scalar(-1));
    for (int y = 1; y < height - bottomRows; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = kLayers - 1; k >= 0; --k) {
                if (!pack.solid[size_t(k)].at<uint8_t>(y, x))
                    continue;
                // The nearest solid layer here is k: it covers every farther one.
                if (!pack.solid[size_t(k)].at<uint8_t>(y - 1, x))
                    depths.at<int8_t>(y, x) = int8_t(k);
                break;
            }
    return depths;
}

// The ledges of each depth, as connected pieces: all of them, and the short
// ones (narrower than kShortPile of the width), where snow grows lone cones.
// A ledge's top edge may step by a few rows from one column to the next (a
// jagged ridge): pixels reach kNear rows up and down, so steps of up to
// 2 * kNear + 1 rows join.
void countLedges(const cv::Mat &ledges) {
    int pieces = 0, shortPieces = 0;
    cv::Mat reach = cv::Mat::ones(2 * kNear + 1, 1, CV_8U);
    for (int k = 0; k < kLayers; ++k) {
        cv::Mat joined, labels, stats, centres;
        cv::dilate(ledges == k, joined, reach);
        int count = cv::connectedComponentsWithStats(joined, labels, stats, centres, 8, CV_32S);
        pieces += count - 1;
        for (int i = 1; i < count; ++i)
            shortPieces += stats.at<int>(i, cv::CC_STAT_WIDTH) < kShortPile * ledges.cols;
    }
    std::printf("ledges\t%d\nshort_ledges\t%d\n", pieces, shortPieces);
}

// Share of the ledge pixels of `from` that have one of `to` within kNear px.
double matchedShare(const cv::Mat &from, const cv::Mat &to) {
    cv::Mat target = to >= 0, near;
    cv::dilate(target, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * kNear + 1, 2 * kNear + 1)));
    cv::Mat source = from >= 0;
    int total = cv::countNonZero(source);
    return total == 0 ? 0 : double(cv::countNonZero(source & near)) / total;
}

std::vector<double> ranks(const std::vector<double> &values) {
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j < order.size() && values[order[j]] == values[order[i]])
            ++j;
        for (size_t t = i; t < j; ++t)
            rank[order[t]] = (i + j - 1) / 2.0; // ties share their mean rank
        i = j;
    }
    return rank;
}

double pearson(const std::vector<double> &a, const std::vector<double> &b) {
    double n = double(a.size()), ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
        ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// Spearman's rank correlation between each derived ledge pixel's depth and
// the depth of the nearest true ledge pixel within kNear px.
double depthCorrelation(const cv::Mat &truth, const cv::Mat &derived) {
    std::vector<double> trueDepths, derivedDepths;
    for (int y = 0; y < derived.rows; ++y)
        for (int x = 0; x < derived.cols; ++x) {
            if (derived.at<int8_t>(y, x) < 0)
                continue;
            int best = -1, bestDistance = 1 << 30;
            for (int dy = -kNear; dy <= kNear; ++dy)
                for (int dx = -kNear; dx <= kNear; ++dx) {
                    int tx = x + dx, ty = y + dy, distance = dx * dx + dy * dy;
                    if (tx < 0 || ty < 0 || tx >= truth.cols || ty >= truth.rows || distance > kNear * kNear)
                        continue;
                    if (truth.at<int8_t>(ty, tx) >= 0 && distance < bestDistance)
                        best = truth.at<int8_t>(ty, tx), bestDistance = distance;
                }
            if (best >= 0) {
                trueDepths.push_back(best);
                derivedDepths.push_back(derived.at<int8_t>(y, x));
            }
        }
    return pearson(ranks(trueDepths), ranks(derivedDepths));
}

cv::Vec3b depthColour(int k) {
    double t = k / double(kLayers - 1);
    return cv::Vec3b(uint8_t(40 + 215 * t), uint8_t(60 + 120 * (1 - std::abs(2 * t - 1))), uint8_t(255 - 215 * t));
}

bool writeView(const std::string &path, const Pack &pack, const cv::Mat &ledges, const cv::Mat &marks) {
    cv::Mat view = pack.background * 0.45;
    for (int y = 0; y < view.rows; ++y)
        for (int x = 0; x < view.cols; ++x) {
            if (!marks.empty() && marks.at<uint8_t>(y, x))
                view.at<cv::Vec3b>(y, x) = cv::Vec3b(255, 255, 255);
            if (ledges.at<int8_t>(y, x) >= 0)
                view.at<cv::Vec3b>(y, x) = depthColour(ledges.at<int8_t>(y, x));
        }
    // PPM keeps this tool free of an encoder library; convert it as needed.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << view.cols << " " << view.rows << "\n255\n";
    for (int y = 0; y < view.rows; ++y)
        out.write(reinterpret_cast<const char *>(view.ptr<uint8_t>(y)), std::streamsize(view.cols) * 3);
    return bool(out);
}

// Per column the row of a line through `points` (fractions, left to right),
// straight between them; -1 outside the line's columns.
std::vector<int> polylineRows(std::vector<cv::Point2d> points, int width, int height) {
    for (cv::Point2d &p : points)
        p = cv::Point2d(p.x * (width - 1), p.y * (height - 1));
    std::vector<int> rows(size_t(width), -1);
    for (int x = 0; x < width; ++x) {
        if (x < std::floor(points.front().x) || x > std::ceil(points.back().x))
            continue;
        size_t i = 1;
        while (i + 1 < points.size() && points[i].x < x)
            ++i;
        const cv::Point2d &a = points[i - 1], &b = points[i];
        double t = b.x == a.x ? 0 : std::clamp((x - a.x) / (b.x - a.x), 0.0, 1.0);
        rows[size_t(x)] = std::clamp(int(std::lround(a.y + t * (b.y - a.y))), 0, height - 1);
    }
    return rows;
}

// The hand-marked skyline, per column its row, and the main ledges marked
// with it, each per column its row or -1.
bool readSkyline(const std::string &path, int width, int height, std::vector<int> &rows,
                 std::vector<std::vector<int>> &ledges) {
    std::ifstream in(path);
    std::vector<cv::Point2d> points;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string word;
        cv::Point2d p;
        if (line.compare(0, 6, "ledge ") == 0) {
            fields >> word;
            std::vector<cv::Point2d> ledge;
            while (fields >> p.x >> p.y)
                ledge.push_back(p);
            if (ledge.size() >= 2)
                ledges.push_back(polylineRows(ledge, width, height));
        } else if (fields >> p.x >> p.y) {
            points.push_back(p);
        }
    }
    if (points.size() < 2)
        return false;
    rows = polylineRows(points, width, height);
    for (int &row : rows)
        row = std::max(row, 0);
    return true;
}

// The solid pixels of one layer dumped by wintervale-render (layer-NN.png).
bool loadDumpedLayer(const std::string &folder, int k, cv::Mat &solid) {
    char name[32];
    std::snprintf(name, sizeof name, "/layer-%02d.png", k);
    cv::Mat rgb;
    std::string reason;
    if (!readPhoto(folder + name, rgb, reason))
        return false;
    cv::transform(rgb, solid, cv::Matx13f(1, 1, 1));
    solid = solid > 0;
    return true;
}

// The piles of new snow above the bottom rows (ground at every depth), and
// how many of them are short: what a lone short ledge grows into.
void countPiles(const cv::Mat &snow, int bottomRows) {
    cv::Mat above = snow.rowRange(0, std::max(0, snow.rows - bottomRows)), labels, stats, centres;
    int count = cv::connectedComponentsWithStats(above, labels, stats, centres, 8, CV_32S);
    int piles = 0, shortPiles = 0;
    for (int i = 1; i < count; ++i) {
        if (stats.at<int>(i, cv::CC_STAT_HEIGHT) < kPileRows)
            continue;
        ++piles;
        shortPiles += stats.at<int>(i, cv::CC_STAT_WIDTH) < kShortPile * snow.cols;
    }
    std::printf("piles\t%d\nshort_piles\t%d\n", piles, shortPiles);
}

// Whether new snow lies within kSkylineNear px of (x, row).
bool snowNear(const cv::Mat &snow, int x, int row) {
    for (int dx = -kSkylineNear; dx <= kSkylineNear; ++dx)
        for (int dy = -kSkylineNear; dy <= kSkylineNear; ++dy) {
            int sx = x + dx, sy = row + dy;
            if (sx >= 0 && sx < snow.cols && sy >= 0 && sy < snow.rows &&
                dx * dx + dy * dy <= kSkylineNear * kSkylineNear && snow.at<uint8_t>(sy, sx))
                return true;
        }
    return false;
}

double luminance(const cv::Vec3b &rgb) {
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How bright the piled snow is against what it lies on. In every column,
// each run of new snow that rests on solid ground above the bottom rows
// (a dusting counts: a flake's pixel has the snow's colour): its luminance in the picture after the run, and the
// photo's luminance in the kBeneathRows rows just under it. Snow is seen
// where it is at least kBrighter times as bright as what it covers, or
// kNearWhite where that would be brighter still. Prints the medians over the
// piles: snow against beneath, and snow against that goal (>= 1 meets it).
void pileBrightness(const cv::Mat &snow, const cv::Mat &solid, const cv::Mat &after, const cv::Mat &photo,
                    int bottomRows) {
    constexpr int kBeneathRows = 3;
    constexpr double kBrighter = 1.25, kNearWhite = 235;
    std::vector<double> ratios, goals;
    int limit = snow.rows - bottomRows;
    for (int x = 0; x < snow.cols; ++x)
        for (int y = 0; y < limit;) {
            if (!snow.at<uint8_t>(y, x)) {
                ++y;
                continue;
            }
            int top = y;
            double sum = 0;
            for (; y < limit && snow.at<uint8_t>(y, x); ++y)
                sum += luminance(after.at<cv::Vec3b>(y, x));
            if (y + kBeneathRows > snow.rows || !solid.at<uint8_t>(y, x))
                continue;
            double beneath = 0;
            for (int b = 0; b < kBeneathRows; ++b)
                beneath += luminance(photo.at<cv::Vec3b>(y + b, x)) / kBeneathRows;
            double lit = sum / (y - top);
            ratios.push_back(lit / std::max(beneath, 1.0));
            goals.push_back(lit / std::min(kBrighter * beneath, kNearWhite));
        }
    std::printf("snow_piles_measured\t%zu\n", ratios.size());
    std::printf("snow_luminance_ratio\t%.3f\n", median(ratios));
    std::printf("snow_luminance_goal\t%.3f\n", median(goals));
}

// How tall new snow stands: per column the tallest run of new snow in one
// layer resting on that layer's own solid top (the bottom rows too: a band
// along the bottom edge is a pile like any other). A flat ledge W px wide
// fills towards a mound W/2 tall, so this is where long flat runs show.
// Prints the 99th percentile and the largest over columns, as shares of the
// picture's height.
void pileHeights(const std::vector<cv::Mat> &after, const std::vector<cv::Mat> &solid) {
    int width = solid[0].cols, height = solid[0].rows;
    std::vector<int> tallest(size_t(width), 0);
    for (size_t k = 0; k < solid.size(); ++k) {
        cv::Mat fresh = after[k] & ~solid[k];
        for (int x = 0; x < width; ++x)
            for (int y = 0, run = 0; y < height; ++y) {
                if (fresh.at<uint8_t>(y, x)) {
                    ++run;
                    continue;
                }
                if (run > 0 && solid[k].at<uint8_t>(y, x))
                    tallest[size_t(x)] = std::max(tallest[size_t(x)], run);
                run = 0;
            }
    }
    std::sort(tallest.begin(), tallest.end());
    size_t p99 = std::min(tallest.size() - 1, size_t(std::ceil(0.99 * double(tallest.size()))) - 1);
    std::printf("pile_height_p99\t%.4f\n", double(tallest[p99]) / height);
    std::printf("pile_height_max\t%.4f\n", double(tallest.back()) / height);
}

int scoreSkyline(const std::string &marksPath, const std::string &snowDir, const std::string &viewPath,
                 const Pack &pack, int bottomRows) {
    int width = pack.background.cols, height = pack.background.rows;
    std::vector<int> skyline;
    std::vector<std::vector<int>> markedLedges;
    if (!readSkyline(marksPath, width, height, skyline, markedLedges)) {
        std::fprintf(stderr, "wintervale-photo-score: %s: no skyline in it\n", marksPath.c_str());
        return 1;
    }
    cv::Mat anySolid(height, width, CV_8U, cv::Scalar(0)), marks(height, width, CV_8U, cv::Scalar(0));
    for (const cv::Mat &layer : pack.solid)
        anySolid |= layer;
    long long sky = 0, solidSky = 0, highSky = 0, solidHighSky = 0;
    for (int x = 0; x < width; ++x) {
        marks.at<uint8_t>(skyline[size_t(x)], x) = 255;
        for (const std::vector<int> &ledge : markedLedges)
            if (ledge[size_t(x)] >= 0)
                marks.at<uint8_t>(ledge[size_t(x)], x) = 255;
        for (int y = 0; y < skyline[size_t(x)]; ++y) {
            bool solid = anySolid.at<uint8_t>(y, x) != 0;
            ++sky;
            solidSky += solid;
            // Ground drawn a little above the marked line is the marks' own
            // tolerance; further up it stands in the sky.
            if (y < skyline[size_t(x)] - kSkylineNear) {
                ++highSky;
                solidHighSky += solid;
            }
        }
    }
    std::printf("sky_solid_share\t%.4f\n", sky ? double(solidSky) / sky : 0.0);
    std::printf("sky_solid_share_15px\t%.4f\n", highSky ? double(solidHighSky) / highSky : 0.0);
    cv::Mat ledges = ledgeDepths(pack, bottomRows);
    countLedges(ledges);
    // Ledges that hold snow where it shows, not along the bottom edge.
    cv::Mat highLedges = ledgeDepths(pack, height / 10);
    int ledgeColumns = 0;
    for (int x = 0; x < width; ++x) {
        bool any = false;
        for (int y = 0; y < height && !any; ++y)
            any = highLedges.at<int8_t>(y, x) >= 0;
        ledgeColumns += any;
    }
    std::printf("ledge_columns_above_bottom_tenth\t%.4f\n", double(ledgeColumns) / width);
    if (!snowDir.empty()) {
        cv::Mat snow(height, width, CV_8U, cv::Scalar(0));
        std::vector<cv::Mat> layersAfter(kLayers);
        for (int k = 0; k < kLayers; ++k) {
            cv::Mat &after = layersAfter[size_t(k)];
            if (!loadDumpedLayer(snowDir, k, after) || after.size() != snow.size()) {
                std::fprintf(stderr, "wintervale-photo-score: %s: no layer-%02d.png of this size\n",
                             snowDir.c_str(), k);
                return 1;
            }
            snow |= after & ~pack.solid[size_t(k)];
        }
        // Columns whose skyline is the top row show no sky, and no skyline to
        // snow on; columns whose sky reaches the bottom row have no ground.
        int covered = 0, columns = 0;
        for (int x = 0; x < width; ++x) {
            int row = skyline[size_t(x)];
            if (row == 0 || row == height - 1)
                continue;
            ++columns;
            covered += snowNear(snow, x, row);
        }
        std::printf("skyline_columns\t%d\n", columns);
        std::printf("skyline_snow_share\t%.4f\n", columns ? double(covered) / columns : 0.0);
        if (!markedLedges.empty()) {
            int ledgeCovered = 0, ledgeTotal = 0;
            for (const std::vector<int> &ledge : markedLedges)
                for (int x = 0; x < width; ++x)
                    if (ledge[size_t(x)] >= 0) {
                        ++ledgeTotal;
                        ledgeCovered += snowNear(snow, x, ledge[size_t(x)]);
                    }
            std::printf("marked_ledge_snow_share\t%.4f\n", ledgeTotal ? double(ledgeCovered) / ledgeTotal : 0.0);
        }
        countPiles(snow, bottomRows);
        pileHeights(layersAfter, pack.solid);
        cv::Mat after;
        std::string reason;
        if (!readPhoto(snowDir + "/background.png", after, reason) || after.size() != snow.size()) {
            std::fprintf(stderr, "wintervale-photo-score: %s/background.png: %s\n", snowDir.c_str(),
                         reason.empty() ? "not of this size" : reason.c_str());
            return 1;
        }
        pileBrightness(snow, anySolid, after, pack.background, bottomRows);
    }
    if (!viewPath.empty() && !writeView(viewPath, pack, ledgeDepths(pack, 0), marks))
        return 1;
    return 0;
}

int scoreAgainstTruth(const Pack &truth, const Pack &derived, int bottomRows, const std::string &viewPath) {
    if (truth.background.size() != derived.background.size()) {
        std::fprintf(stderr, "wintervale-photo-score: the two packs differ in size\n");
        return 1;
    }
    cv::Mat trueLedges = ledgeDepths(truth, bottomRows), derivedLedges = ledgeDepths(derived, bottomRows);
    std::printf("recall_3px\t%.4f\n", matchedShare(trueLedges, derivedLedges));
    std::printf("precision_3px\t%.4f\n", matchedShare(derivedLedges, trueLedges));
    std::printf("depth_rank_correlation\t%.4f\n", depthCorrelation(trueLedges, derivedLedges));
    countLedges(derivedLedges);
    std::printf("recall_by_true_depth");
    for (int k = 0; k < kLayers; ++k) {
        cv::Mat one(trueLedges.size(), CV_8S, cv::Scalar(-1));
        one.setTo(k, trueLedges == k);
        std::printf("\t%d:%.2f/%d", k, matchedShare(one, derivedLedges), cv::countNonZero(trueLedges == k));
    }
    std::printf("\n");
    if (!viewPath.empty() && !writeView(viewPath, derived, derivedLedges, trueLedges >= 0))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::string marks, snowDir, viewPath;
    int bottomRows = -1; // default: 6% of the height
    std::vector<std::string> packs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--skyline" && i + 1 < argc)
            marks = argv[++i];
        else if (arg == "--snow" && i + 1 < argc)
            snowDir = argv[++i];
        else if (arg == "--view" && i + 1 < argc)
            viewPath = argv[++i];
        else if (arg == "--bottom" && i + 1 < argc)
            bottomRows = std::max(0, std::atoi(argv[++i]));
        else
            packs.push_back(arg);
    }
    if (packs.size() != (marks.empty() ? 2u : 1u)) {
        std::fprintf(stderr, "usage: wintervale-photo-score [--bottom ROWS] [--view FILE] TRUE_PACK DERIVED_PACK\n"
                             "       wintervale-photo-score --skyline MARKS [--snow DUMPDIR] [--bottom ROWS] [--view FILE] PACK\n");
        return 2;
    }
    std::vector<Pack> loaded(packs.size());
    for (size_t i = 0; i < packs.size(); ++i)
        if (!loadPack(packs[i], loaded[i]))
            return 1;
    if (bottomRows < 0)
        bottomRows = int(std::lround(0.06 * loaded[0].background.rows));
    if (!marks.empty())
        return scoreSkyline(marks, snowDir, viewPath, loaded[0], bottomRows);
    return scoreAgainstTruth(loaded[0], loaded[1], bottomRows, viewPath);
}
