// The sky: per column, the first strong vertical-gradient edge from the top
// (the threshold chosen so sky and ground each come out as uniform as
// possible), then the regions linked to the top border that look like it,
// less pale patches that meet its own blue along a sharp edge and narrow
// notches left by columns that missed a faint crest, then everything that
// floats in it; checked by grabCut (sky_cut.h) and cut at a straight line
// across it (sky_line.h).
#include "analysis.h"
#include "sky_cut.h"
#include "sky_line.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Squared Mahalanobis distance from the sky model within which a colour is
// the sky's own.
constexpr double kNearSky = 9;

// Sums of the colour moments over a set of pixels: r, g, b, then rr, gg, bb,
// rg, rb, gb.
using Moments = std::array<double, 9>;

void addPixel(Moments &m, const uint8_t *p) {
    double r = p[0], g = p[1], b = p[2];
    m[0] += r, m[1] += g, m[2] += b;
    m[3] += r * r, m[4] += g * g, m[5] += b * b;
    m[6] += r * g, m[7] += r * b, m[8] += g * b;
}

// Covariance of the pixels summed in m (count n).
cv::Matx33d covariance(const Moments &m, double n) {
    double mr = m[0] / n, mg = m[1] / n, mb = m[2] / n;
    double rr = m[3] / n - mr * mr, gg = m[4] / n - mg * mg, bb = m[5] / n - mb * mb;
    double rg = m[6] / n - mr * mg, rb = m[7] / n - mr * mb, gb = m[8] / n - mg * mb;
    return cv::Matx33d(rr, rg, rb, rg, gg, gb, rb, gb, bb);
}

double largestEigenvalue(const cv::Matx33d &c) {
    cv::Mat values;
    cv::eigen(cv::Mat(c), values);
    return values.at<double>(0);
}

// How well a boundary splits the picture into a uniform sky above and a
// uniform ground below: larger is better. Sky counts double, as in the
// usual sky-detection energy.
double splitEnergy(const Moments &sky, double skyCount, const Moments &ground, double groundCount) {
    constexpr double kSkyWeight = 2;
    cv::Matx33d s = covariance(sky, skyCount), g = covariance(ground, groundCount);
    return 1.0 / (kSkyWeight * std::abs(cv::determinant(s)) + std::abs(cv::determinant(g)) +
                  kSkyWeight * std::abs(largestEigenvalue(s)) + std::abs(largestEigenvalue(g)) + 1e-9);
}

// Per column, the first row whose edge strength passes `threshold`.
std::vector<int> boundaryAt(const Analysis &a, int threshold) {
    std::vector<int> rows(size_t(a.width), a.height);
    std::vector<bool> found(size_t(a.width), false);
    int left = a.width;
    for (int y = 0; y < a.height && left > 0; ++y) {
        const uint16_t *edge = a.edge.ptr<uint16_t>(y);
        for (int x = 0; x < a.width; ++x)
            if (!found[size_t(x)] && edge[x] > threshold) {
                found[size_t(x)] = true;
                rows[size_t(x)] = y;
                --left;
            }
    }
    return rows;
}

// The boundary whose threshold gives the best split; columns cut off at the
// very top have no sky.
std::vector<int> columnBoundary(const Analysis &a, int &chosenThreshold) {
    // Colour moments of each column's first y rows, for every y.
    std::vector<Moments> prefix(size_t(a.width) * size_t(a.height + 1));
    for (int x = 0; x < a.width; ++x) {
        Moments m{};
        prefix[size_t(x) * size_t(a.height + 1)] = m;
        for (int y = 0; y < a.height; ++y) {
            addPixel(m, a.rgb.ptr<uint8_t>(y) + x * 3);
            prefix[size_t(x) * size_t(a.height + 1) + size_t(y + 1)] = m;
        }
    }
    Moments total{};
    for (int x = 0; x < a.width; ++x)
        for (int i = 0; i < 9; ++i)
            total[size_t(i)] += prefix[size_t(x) * size_t(a.height + 1) + size_t(a.height)][size_t(i)];
    double pixels = double(a.width) * a.height, best = -1;
    std::vector<int> bestRows(size_t(a.width), 0);
    chosenThreshold = 0;
    // Thresholds from faint to strong, spaced evenly on a log scale.
    for (int step = 0; step < 24; ++step) {
        int threshold = int(std::round(24 * std::pow(40.0, step / 23.0)));
        std::vector<int> rows = boundaryAt(a, threshold);
        Moments sky{};
        double count = 0;
        for (int x = 0; x < a.width; ++x) {
            const Moments &m = prefix[size_t(x) * size_t(a.height + 1) + size_t(rows[size_t(x)])];
            for (int i = 0; i < 9; ++i)
                sky[size_t(i)] += m[size_t(i)];
            count += rows[size_t(x)];
        }
        if (count < pixels * 0.01 || count > pixels * 0.95)
            continue;
        Moments ground;
        for (int i = 0; i < 9; ++i)
            ground[size_t(i)] = total[size_t(i)] - sky[size_t(i)];
        double energy = splitEnergy(sky, count, ground, pixels - count);
        if (energy > best) {
            best = energy;
            bestRows = rows;
            chosenThreshold = threshold;
        }
    }
    return bestRows;
}

// Mean colour and inverse covariance of the pixels marked in mask; after
// the first round, made again from the pixels near the last round's colour
// only: the sky's own blue, without the clouds and whatever pale wall the
// columns ran through.
bool skyModel(const Analysis &a, const cv::Mat &mask, int rounds, cv::Vec3d &mean, cv::Matx33d &inverse) {
    for (int round = 0; round < rounds; ++round) {
        Moments m{};
        double count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (!mask.at<uint8_t>(y, x))
                    continue;
                const uint8_t *p = a.rgb.ptr<uint8_t>(y) + x * 3;
                if (round > 0) {
                    cv::Vec3d d(p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]);
                    if (d.dot(inverse * d) > kNearSky)
                        continue;
                }
                addPixel(m, p);
                ++count;
            }
        if (count < 50)
            return round > 0;
        mean = cv::Vec3d(m[0] / count, m[1] / count, m[2] / count);
        // A floor on the spread: a flat sky would make every other shade "far".
        cv::Matx33d c = covariance(m, count) + cv::Matx33d::eye() * 60.0;
        inverse = c.inv();
    }
    return true;
}

// Pixels that could be sky: smooth, and either near the sky's colour or
// bright and colourless like a cloud.
cv::Mat skyLike(const Analysis &a, int threshold, const cv::Vec3d &mean, const cv::Matx33d &inverse) {
    cv::Mat smooth;
    cv::blur(a.edge, smooth, cv::Size(5, 5));
    double skyLight = (mean[0] + mean[1] + mean[2]) / 3;
    cv::Mat like(a.height, a.width, CV_8U, cv::Scalar(0));
    for (int y = 0; y < a.height; ++y) {
        const uint8_t *p = a.rgb.ptr<uint8_t>(y);
        const uint16_t *s = smooth.ptr<uint16_t>(y);
        for (int x = 0; x < a.width; ++x, p += 3) {
            if (s[x] > threshold)
                continue;
            cv::Vec3d d(p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]);
            double distance = d.dot(inverse * d);
            int light = (p[0] + p[1] + p[2]) / 3, spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            bool cloud = light > std::max(150.0, skyLight * 0.9) && spread < 40 && p[2] + 8 >= p[0];
            if (distance < 9 || cloud)
                like.at<uint8_t>(y, x) = 255;
        }
    }
    return like;
}

// Pixels near the colour of the model.
cv::Mat nearColour(const Analysis &a, const cv::Vec3d &mean, const cv::Matx33d &inverse) {
    cv::Mat near(a.height, a.width, CV_8U, cv::Scalar(0));
    for (int y = 0; y < a.height; ++y) {
        const uint8_t *p = a.rgb.ptr<uint8_t>(y);
        for (int x = 0; x < a.width; ++x, p += 3) {
            cv::Vec3d d(p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]);
            if (d.dot(inverse * d) < kNearSky)
                near.at<uint8_t>(y, x) = 255;
        }
    }
    return near;
}

// The edge filter sees a column's neighbours too, so a tower's side stops
// the sky one column early. Going on down each column while its own
// brightness barely changes and the colour is still the sky's puts it back.
void continueColumns(Analysis &a, const cv::Vec3d &mean, const cv::Matx33d &inverse) {
    constexpr int kStillSky = 6; // grey levels between a pixel and the one above
    for (int x = 0; x < a.width; ++x) {
        int y = 0;
        while (y < a.height && a.sky.at<uint8_t>(y, x))
            ++y;
        if (y == 0)
            continue;
        for (; y < a.height; ++y) {
            const uint8_t *p = a.rgb.ptr<uint8_t>(y) + x * 3;
            cv::Vec3d d(p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]);
            if (std::abs(a.grey.at<uint8_t>(y, x) - a.grey.at<uint8_t>(y - 1, x)) > kStillSky ||
                d.dot(inverse * d) > 9)
                break;
            a.sky.at<uint8_t>(y, x) = 255;
        }
    }
}

// Sets `mask` to `value` over each component of `labels` (0 is none) that
// `chosen` picks.
void setChosen(const cv::Mat &labels, const std::vector<uint8_t> &chosen, cv::Mat &mask, uint8_t value) {
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x) {
            int label = labels.at<int>(y, x);
            if (label > 0 && chosen[size_t(label)])
                mask.at<uint8_t>(y, x) = value;
        }
}

// Keeps the parts of `candidates` connected to a pixel of `seed`.
cv::Mat linkedTo(const cv::Mat &candidates, const cv::Mat &seed) {
    cv::Mat labels;
    int count = cv::connectedComponents(candidates | seed, labels, 4, CV_32S);
    std::vector<uint8_t> keep(size_t(count), 0);
    for (int y = 0; y < seed.rows; ++y)
        for (int x = 0; x < seed.cols; ++x)
            if (seed.at<uint8_t>(y, x))
                keep[size_t(labels.at<int>(y, x))] = 1;
    cv::Mat out(seed.size(), CV_8U, cv::Scalar(0));
    setChosen(labels, keep, out, 255);
    return out;
}

// The parts of the sky found that are not of the sky's own colour are
// clouds, haze and glow, which fade into it; or a pale tower or wall that
// the columns ran through, which meets it along a sharp edge; or the lit
// top of something standing in the sky (a bus's or a car's roof, a dome
// catching the light), which fades into it too, but is darker than the
// sky and of a hue of its own, where haze is the sky's hue gone grey and
// glow is brighter than the sky. Those last two go to the ground. (A lit
// top is also wider than the notches a faint crest leaves, which
// closeNotches sees to, and ends before the picture's sides.)
cv::Mat withoutSharpPatches(const Analysis &a, const cv::Mat &sky, const cv::Mat &core) {
    constexpr double kSharp = 90;   // mean Sobel strength along the patch's border
    constexpr double kDarker = 16;  // grey levels under the sky's own mean
    constexpr double kOtherHue = 24; // between the means of (r - g, b - g)
    constexpr int kNarrowest = 50;  // a lit top spans at least this share of the width (1 / this)
    cv::Mat patches = sky & ~core, labels, stats, centres;
    int count = cv::connectedComponentsWithStats(patches, labels, stats, centres, 8, CV_32S);
    // Per patch, and for the sky's own colour (index 0): sums of grey, r - g and b - g.
    std::vector<cv::Vec3d> sums(size_t(count), cv::Vec3d(0, 0, 0));
    std::vector<double> sum(size_t(count), 0), border(size_t(count), 0), area(size_t(count), 0);
    std::vector<uint8_t> atSide(size_t(count), 0);
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int label = labels.at<int>(y, x);
            if (label == 0 && !core.at<uint8_t>(y, x))
                continue;
            const uint8_t *p = a.rgb.ptr<uint8_t>(y) + x * 3;
            sums[size_t(label)] += cv::Vec3d(a.grey.at<uint8_t>(y, x), p[0] - p[1], p[2] - p[1]);
            ++area[size_t(label)];
            if (label == 0)
                continue;
            atSide[size_t(label)] |= x == 0 || x == a.width - 1;
            for (int i = 0; i < 4; ++i) {
                int nx = x + dx[i], ny = y + dy[i];
                if (nx >= 0 && nx < a.width && ny >= 0 && ny < a.height && core.at<uint8_t>(ny, nx)) {
                    sum[size_t(label)] += a.edge.at<uint16_t>(y, x);
                    ++border[size_t(label)];
                    break;
                }
            }
        }
    std::vector<uint8_t> land(size_t(count), 0);
    for (size_t label = 1; label < land.size(); ++label) {
        bool sharp = border[label] > 0 && sum[label] / border[label] > kSharp;
        bool litTop = false;
        if (area[0] > 0 && !atSide[label] && stats.at<int>(int(label), cv::CC_STAT_WIDTH) * kNarrowest >= a.width) {
            cv::Vec3d patch = sums[label] / area[label], own = sums[0] / area[0];
            litTop = patch[0] < own[0] - kDarker && std::hypot(patch[1] - own[1], patch[2] - own[2]) > kOtherHue;
        }
        land[label] = sharp || litTop;
    }
    cv::Mat kept = sky.clone();
    setChosen(labels, land, kept, 0);
    return kept;
}

// A cloud that touches a spire or a ridge is held up from below, and not
// sky by fillFloating's rule; but it is smooth, and the sky lies around
// most of it. Such islands of smooth land, most of whose border is sky,
// are sky.
void freeCloudsOnTheLand(const Analysis &a, cv::Mat &sky) {
    constexpr int kSmooth = 40;            // blurred Sobel strength, as in sky_cut
    constexpr double kMostlySky = 0.6;     // of an island's border pixels
    constexpr double kSmallest = 0.0005;   // of the picture: smaller islands are left
    cv::Mat smooth;
    cv::blur(a.edge, smooth, cv::Size(5, 5));
    cv::Mat islands = (sky == 0) & (smooth < kSmooth), labels, stats, centres;
    int count = cv::connectedComponentsWithStats(islands, labels, stats, centres, 4, CV_32S);
    std::vector<int> border(size_t(count), 0), bySky(size_t(count), 0);
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int label = labels.at<int>(y, x);
            if (label == 0)
                continue;
            bool edge = false, skyNext = false;
            for (int i = 0; i < 4; ++i) {
                int nx = x + dx[i], ny = y + dy[i];
                if (nx < 0 || nx >= a.width || ny < 0 || ny >= a.height) {
                    edge = true;
                    continue;
                }
                if (labels.at<int>(ny, nx) != label) {
                    edge = true;
                    skyNext = skyNext || sky.at<uint8_t>(ny, nx);
                }
            }
            border[size_t(label)] += edge;
            bySky[size_t(label)] += skyNext;
        }
    double smallest = kSmallest * a.width * a.height;
    std::vector<uint8_t> clouds(size_t(count), 0);
    for (int label = 1; label < count; ++label)
        clouds[size_t(label)] = stats.at<int>(label, cv::CC_STAT_AREA) >= smallest &&
                                bySky[size_t(label)] >= kMostlySky * border[size_t(label)];
    setChosen(labels, clouds, sky, 255);
}

// Each column finds its own first edge, so where a crest is faint (a hazy
// range, a blurred tree line) the columns whose edge fell just short run on
// down into the land, and leave narrow notches in the sky's lower edge.
// Sky narrower than a hundredth of the width with land on both sides is
// such a notch when no edge as strong as the columns' own bounds it on the
// sides: land. A gap with edges for sides, between an arch and a dome or
// between two trunks, stays sky.
void closeNotches(const Analysis &a, int threshold, cv::Mat &sky) {
    constexpr int kNotchDivisor = 100;
    int widest = std::max(3, a.width / kNotchDivisor);
    cv::Mat wide, labels;
    cv::morphologyEx(sky, wide, cv::MORPH_OPEN, cv::Mat::ones(1, widest, CV_8U));
    int count = cv::connectedComponents(sky & ~wide, labels, 8, CV_32S);
    std::vector<double> sum(size_t(count), 0), sides(size_t(count), 0);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int label = labels.at<int>(y, x);
            if (label == 0)
                continue;
            for (int nx : {x - 1, x + 1})
                if (nx >= 0 && nx < a.width && !sky.at<uint8_t>(y, nx)) {
                    sum[size_t(label)] += a.edge.at<uint16_t>(y, nx);
                    ++sides[size_t(label)];
                }
        }
    std::vector<uint8_t> faint(size_t(count), 0);
    for (size_t label = 1; label < faint.size(); ++label)
        faint[label] = sides[label] > 0 && sum[label] / sides[label] < threshold;
    setChosen(labels, faint, sky, 0);
}

// Whatever is not sky and does not reach the bottom edge floats in the sky:
// clouds, the moon, birds, a kite. Everything that stands is held up from
// below.
void fillFloating(cv::Mat &sky) {
    cv::Mat ground = sky == 0, labels;
    int count = cv::connectedComponents(ground, labels, 8, CV_32S);
    std::vector<uint8_t> floating(size_t(count), 1);
    for (int x = 0; x < sky.cols; ++x)
        floating[size_t(labels.at<int>(sky.rows - 1, x))] = 0;
    setChosen(labels, floating, sky, 255);
}

// Sky down to the bottom edge over half the width: the picture has no
// horizon to stand on (a close-up, a wall of leaves, an abstract), or the
// growth ran on through water or a smooth field.
bool floods(const cv::Mat &sky) {
    return cv::countNonZero(sky.row(sky.rows - 1)) * 2 > sky.cols;
}

} // namespace

void findSky(Analysis &a) {
    a.sky = cv::Mat(a.height, a.width, CV_8U, cv::Scalar(0));
    int threshold = 0;
    std::vector<int> rows = columnBoundary(a, threshold);
    // A column whose first edge comes within the top few rows shows no sky.
    int minimum = std::max(2, a.height / 40);
    for (int x = 0; x < a.width; ++x)
        if (rows[size_t(x)] >= minimum)
            a.sky(cv::Rect(x, 0, 1, rows[size_t(x)])).setTo(255);
    cv::Vec3d mean;
    cv::Matx33d inverse;
    if (!skyModel(a, a.sky, 1, mean, inverse)) {
        a.sky.setTo(0);
        return;
    }
    cv::Mat columns = a.sky.clone();
    continueColumns(a, mean, inverse);
    cv::Mat top(a.height, a.width, CV_8U, cv::Scalar(0));
    top.row(0).setTo(255);
    cv::Mat like = skyLike(a, threshold, mean, inverse);
    a.sky = linkedTo(like, a.sky | (top & like));
    if (skyModel(a, columns, 3, mean, inverse))
        a.sky = withoutSharpPatches(a, a.sky, a.sky & nearColour(a, mean, inverse));
    // Slivers of land one or two pixels wide are the blur of a side edge
    // (or a wire): sky.
    cv::Mat land = a.sky == 0;
    cv::morphologyEx(land, land, cv::MORPH_OPEN, cv::Mat::ones(1, 3, CV_8U));
    a.sky = land == 0;
    closeNotches(a, threshold, a.sky);
    fillFloating(a.sky);
    cutSky(a);
    freeCloudsOnTheLand(a, a.sky);
    fillFloating(a.sky);
    cutSkyAtLine(a);
    // Then only the columns' own first edges count; and when even they
    // reach the bottom, the photo shows no sky.
    if (floods(a.sky)) {
        a.sky = columns;
        if (floods(a.sky))
            a.sky.setTo(0);
    }
}
