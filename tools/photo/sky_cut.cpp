#include "sky_cut.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCutColumns = 320;  // grabCut works on the picture this wide: colours, not detail
constexpr int kCutIterations = 3;
// Sobel strength (|gx| + |gy|) averaged over a few pixels: a sky, even with
// clouds, stays under kSmooth; a wall with windows, tiles or leaves passes
// kTextured.
constexpr float kSmooth = 40;
constexpr float kTextured = 90;
constexpr double kSmallestRegion = 0.002; // of the picture: smaller changes are left alone
constexpr int kFewestSeeds = 50;          // px of each side grabCut needs to learn its colours

// The mean edge strength around each pixel, at the cut's size.
cv::Mat textureAt(const Analysis &a, cv::Size size) {
    cv::Mat strength, small;
    a.edge.convertTo(strength, CV_32F);
    cv::blur(strength, strength, cv::Size(9, 9));
    cv::resize(strength, small, size, 0, 0, cv::INTER_AREA);
    return small;
}

// grabCut's mask: the heart of the sky found, where smooth, is surely sky;
// the heart of the ground, where textured, surely ground; the rest is
// probably what it was found to be, except textured "sky", which is
// probably ground.
cv::Mat seeds(const cv::Mat &sky, const cv::Mat &texture) {
    int reach = std::max(2, sky.rows / 30);
    cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * reach + 1, 2 * reach + 1));
    cv::Mat heartOfSky, heartOfGround;
    cv::erode(sky, heartOfSky, disc);
    cv::erode(sky == 0, heartOfGround, disc);
    cv::Mat mask(sky.size(), CV_8U);
    for (int y = 0; y < sky.rows; ++y)
        for (int x = 0; x < sky.cols; ++x) {
            float t = texture.at<float>(y, x);
            uint8_t m;
            if (sky.at<uint8_t>(y, x))
                m = heartOfSky.at<uint8_t>(y, x) && t < kSmooth ? cv::GC_FGD : t > kTextured ? cv::GC_PR_BGD : cv::GC_PR_FGD;
            else
                m = heartOfGround.at<uint8_t>(y, x) && t > kTextured ? cv::GC_BGD : cv::GC_PR_BGD;
            mask.at<uint8_t>(y, x) = m;
        }
    return mask;
}

// The regions of `changed` large enough to count whose mean texture is
// that of ground.
cv::Mat textured(const cv::Mat &changed, const cv::Mat &texture) {
    cv::Mat labels, stats, centres;
    int count = cv::connectedComponentsWithStats(changed, labels, stats, centres, 8, CV_32S);
    std::vector<double> sum(size_t(count), 0);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            sum[size_t(labels.at<int>(y, x))] += texture.at<float>(y, x);
    double smallest = kSmallestRegion * changed.total();
    std::vector<uint8_t> keep(size_t(count), 0);
    for (int i = 1; i < count; ++i) {
        int area = stats.at<int>(i, cv::CC_STAT_AREA);
        keep[size_t(i)] = area >= smallest && sum[size_t(i)] / area > kTextured ? 255 : 0;
    }
    cv::Mat out(changed.size(), CV_8U);
    for (int y = 0; y < labels.rows; ++y)
        for (int x = 0; x < labels.cols; ++x)
            out.at<uint8_t>(y, x) = keep[size_t(labels.at<int>(y, x))];
    return out;
}

} // namespace

void cutSky(Analysis &a) {
    if (cv::countNonZero(a.sky) == 0)
        return;
    double shrink = std::min(1.0, double(kCutColumns) / a.width);
    cv::Size size(std::max(1, int(std::lround(a.width * shrink))), std::max(1, int(std::lround(a.height * shrink))));
    cv::Mat picture, sky;
    cv::resize(a.rgb, picture, size, 0, 0, cv::INTER_AREA);
    cv::resize(a.sky, sky, size, 0, 0, cv::INTER_AREA);
    sky = sky > 127;
    cv::Mat texture = textureAt(a, size);
    cv::Mat mask = seeds(sky, texture);
    int skySide = cv::countNonZero(mask & 1);
    if (skySide < kFewestSeeds || int(mask.total()) - skySide < kFewestSeeds)
        return;
    cv::Mat groundModel, skyModel;
    cv::grabCut(picture, mask, cv::Rect(), groundModel, skyModel, kCutIterations, cv::GC_INIT_WITH_MASK);
    // Only ever from sky to ground: smooth land that the cut would give the
    // sky is as often a hazy distance under it (a town seen from the air)
    // as open sky beyond a cable.
    cv::Mat cut = (mask & 1) != 0;
    cv::Mat toGround = textured(sky & (cut == 0), texture);
    // Back at the working size, with edges as smooth as the cut's pixels allow.
    cv::resize(toGround, toGround, a.sky.size(), 0, 0, cv::INTER_LINEAR);
    a.sky.setTo(0, toGround > 127);
}
