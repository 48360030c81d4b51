// Graph segmentation of the land below the sky (Felzenszwalb and
// Huttenlocher's method): neighbouring pixels are joined in order of their
// colour difference while the difference stays within what each region
// already holds, so a roof, a wall, a tree crown and a field come out as
// separate regions.
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kScaleK = 2000;   // larger: larger regions (in doubled colour-distance units)
constexpr int kMinAreaDivisor = 3000; // regions smaller than area / this join a neighbour
constexpr int kWeightLevels = 884;    // doubled Euclidean RGB distance: 0 .. 2 * 441

struct Forest {
    std::vector<int> parent, size;
    std::vector<double> inner; // largest edge weight inside each region
    explicit Forest(int n) : parent(size_t(n)), size(size_t(n), 1), inner(size_t(n), 0) {
        std::iota(parent.begin(), parent.end(), 0);
    }
    int find(int i) {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    }
    int join(int a, int b, double weight) {
        if (size[size_t(a)] < size[size_t(b)])
            std::swap(a, b);
        parent[size_t(b)] = a;
        size[size_t(a)] += size[size_t(b)];
        inner[size_t(a)] = weight;
        return a;
    }
};

struct Edge {
    int a, b;
};

int colourDistance(const uint8_t *p, const uint8_t *q) {
    int dr = p[0] - q[0], dg = p[1] - q[1], db = p[2] - q[2];
    return std::min(kWeightLevels - 1, int(std::lround(2 * std::sqrt(double(dr * dr + dg * dg + db * db)))));
}

// Edges between land pixels, bucketed by weight: a counting sort, stable,
// so the order (and the segmentation) never depends on anything but the
// picture.
std::vector<std::vector<Edge>> landEdges(const Analysis &a) {
    std::vector<std::vector<Edge>> buckets(kWeightLevels);
    const int dx[4] = {1, 0, 1, -1}, dy[4] = {0, 1, 1, 1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.sky.at<uint8_t>(y, x))
                continue;
            for (int i = 0; i < 4; ++i) {
                int nx = x + dx[i], ny = y + dy[i];
                if (nx < 0 || nx >= a.width || ny >= a.height || a.sky.at<uint8_t>(ny, nx))
                    continue;
                int w = colourDistance(a.rgb.ptr<uint8_t>(y) + x * 3, a.rgb.ptr<uint8_t>(ny) + nx * 3);
                buckets[size_t(w)].push_back(Edge{y * a.width + x, ny * a.width + nx});
            }
        }
    return buckets;
}

void segmentLand(Analysis &a, Forest &forest) {
    std::vector<std::vector<Edge>> buckets = landEdges(a);
    for (int w = 0; w < kWeightLevels; ++w)
        for (const Edge &e : buckets[size_t(w)]) {
            int p = forest.find(e.a), q = forest.find(e.b);
            if (p != q && w <= forest.inner[size_t(p)] + kScaleK / forest.size[size_t(p)] &&
                w <= forest.inner[size_t(q)] + kScaleK / forest.size[size_t(q)])
                forest.join(p, q, w);
        }
    int minArea = std::max(20, a.width * a.height / kMinAreaDivisor);
    for (int w = 0; w < kWeightLevels; ++w)
        for (const Edge &e : buckets[size_t(w)]) {
            int p = forest.find(e.a), q = forest.find(e.b);
            if (p != q && (forest.size[size_t(p)] < minArea || forest.size[size_t(q)] < minArea))
                forest.join(p, q, std::max<double>(w, std::max(forest.inner[size_t(p)], forest.inner[size_t(q)])));
        }
}

} // namespace

void findSegments(Analysis &a) {
    Forest forest(a.width * a.height);
    segmentLand(a, forest);
    a.segment = cv::Mat(a.height, a.width, CV_32S, cv::Scalar(kSkySegment));
    a.segments.clear();
    std::vector<int> id(size_t(a.width) * a.height, -1);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.sky.at<uint8_t>(y, x))
                continue;
            int root = forest.find(y * a.width + x);
            if (id[size_t(root)] < 0) { // numbered in raster order of first pixel
                id[size_t(root)] = int(a.segments.size());
                Segment s;
                s.top = s.bottom = y;
                s.left = s.right = x;
                a.segments.push_back(s);
            }
            int k = id[size_t(root)];
            a.segment.at<int>(y, x) = k;
            Segment &s = a.segments[size_t(k)];
            ++s.area;
            s.bottom = y;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
        }
}
