// The land: two mountain ranges, wooded hills and the snowfields that recede
// from the foreground to the hills. Every depth has ground across the whole
// width, so snow of every depth finds somewhere to pile.
#include "painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mountain crest by midpoint displacement, values 0 (lowest) .. 1 (highest).
std::vector<double> crest(int segments, double roughness, Random &random) {
    std::vector<double> h(static_cast<size_t>(segments) + 1, 0.0);
    h.front() = unitRandom(random) * 0.4;
    h.back() = unitRandom(random) * 0.4;
    double spread = 1.0;
    for (int step = segments; step > 1; step /= 2) {
        for (int i = step / 2; i < segments; i += step) {
            double middle = (h[static_cast<size_t>(i - step / 2)] + h[static_cast<size_t>(i + step / 2)]) / 2;
            h[static_cast<size_t>(i)] = middle + (unitRandom(random) - 0.5) * spread;
        }
        spread *= roughness;
    }
    auto [low, high] = std::minmax_element(h.begin(), h.end());
    double lowest = *low, range = *high - *low;
    for (double &v : h)
        v = (v - lowest) / range;
    return h;
}

// Samples a crest at every column, as y between highY (crest 1) and lowY.
std::vector<double> crestTops(const std::vector<double> &crest, int width, double highY, double lowY) {
    std::vector<double> tops(static_cast<size_t>(width) + 1);
    int segments = int(crest.size()) - 1;
    for (int x = 0; x <= width; ++x) {
        double at = double(x) / width * segments;
        int i = std::min(int(at), segments - 1);
        double t = at - i, v = crest[size_t(i)] + (crest[size_t(i) + 1] - crest[size_t(i)]) * t;
        tops[size_t(x)] = lowY + (highY - lowY) * v;
    }
    return tops;
}

// Rolling ground: a baseline with two slow swells.
std::vector<double> rollingTops(int width, double baseY, double swell, Random &random) {
    double wave1 = width * rangeRandom(random, 0.35, 0.7), phase1 = rangeRandom(random, 0, 2 * kPi);
    double wave2 = width * rangeRandom(random, 0.12, 0.25), phase2 = rangeRandom(random, 0, 2 * kPi);
    std::vector<double> tops(static_cast<size_t>(width) + 1);
    for (int x = 0; x <= width; ++x)
        tops[size_t(x)] = baseY + swell * (0.7 * std::sin(2 * kPi * x / wave1 + phase1) +
                                           0.3 * std::sin(2 * kPi * x / wave2 + phase2));
    return tops;
}

// Where each snowfield's crest lies, as a fraction of the height, and how
// much it swells: close together near the horizon, spread out in front.
const double kGroundLine[kDepthCount] = {0,     0,     0.578, 0.603, 0.624, 0.647, 0.671, 0.697,
                                         0.725, 0.755, 0.787, 0.821, 0.856, 0.891, 0.926, 0.958};

void traceTops(cairo_t *cr, const std::vector<double> &tops, int height) {
    int width = int(tops.size()) - 1;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, height);
    for (int x = 0; x <= width; x += 2)
        cairo_line_to(cr, x, tops[size_t(x)]);
    cairo_line_to(cr, width, tops[size_t(width)]);
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
}

// The piece of traceTops' outline between columns left (even, as every
// strip starts at a multiple of 4) and right: the same corners, so a strip
// filled with it covers the pixels as the whole outline does as a clip, bar
// the rounding of a few edge pixels, and cairo need not clip each strip to
// the whole outline.
void traceStrip(cairo_t *cr, const std::vector<double> &tops, int left, int right, int height) {
    int width = int(tops.size()) - 1;
    cairo_new_path(cr);
    cairo_move_to(cr, left, height);
    for (int x = left; x <= right; x += 2)
        cairo_line_to(cr, x, tops[size_t(x)]);
    if (right == width && (width & 1))
        cairo_line_to(cr, width, tops[size_t(width)]);
    cairo_line_to(cr, right, height);
    cairo_close_path(cr);
}

double highest(const std::vector<double> &tops) {
    return *std::min_element(tops.begin(), tops.end());
}

// The faces of a range turned away from the moon (which stands to the right):
// from each peak down the left flank to the valley, then back under the peak.
void paintShadowFaces(Canvas &canvas, const std::vector<double> &tops, Colour shade, double alpha) {
    cairo_t *cr = canvas.picture;
    int width = int(tops.size()) - 1;
    int reach = std::max(3, width / 120);
    cairo_new_path(cr);
    for (int x = reach; x + reach <= width; ++x) {
        double y = tops[size_t(x)];
        if (!(y <= tops[size_t(x - reach)] && y < tops[size_t(x + reach)] && y <= tops[size_t(x - 1)] &&
              y < tops[size_t(x + 1)]))
            continue;
        int valley = x;
        while (valley > 0 && tops[size_t(valley - 1)] >= tops[size_t(valley)] - 0.2)
            --valley;
        double drop = tops[size_t(valley)] - y;
        if (drop < 12 * canvas.unit)
            continue;
        // A rim of moonlit snow stays along the crest itself.
        double rim = 3 * canvas.unit;
        cairo_move_to(cr, x, y + rim);
        for (int v = x; v >= valley; v -= 2)
            cairo_line_to(cr, v, tops[size_t(v)] + rim);
        cairo_line_to(cr, valley + (x - valley) * 0.55, y + drop * 2.2);
        cairo_line_to(cr, x + drop * 0.15, y + drop * 2.0);
        cairo_close_path(cr);
    }
    setColour(cr, shade, alpha);
    cairo_fill(cr);
}

void paintSnowfield(Canvas &canvas, const std::vector<double> &tops, int depth, Colour lit, Colour shaded,
                    double fallOff) {
    // The shading follows the crest column by column, so the crest has the
    // colour of the snow that will settle on it wherever it rises or dips.
    cairo_t *cr = canvas.picture;
    traceTops(cr, tops, canvas.height);
    markSolid(canvas, depth);
    cairo_save(cr);
    if (!canvas.unclippedStrips)
        cairo_clip(cr);
    const int strip = 4;
    int width = int(tops.size()) - 1;
    double crest = highest(tops);
    for (int x = 0; x < width; x += strip) {
        double top = tops[size_t(std::min(x + strip / 2, width))];
        cairo_pattern_t *gradient = cairo_pattern_create_linear(0, top, 0, top + fallOff);
        addStop(gradient, 0.0, lit);
        addStop(gradient, 1.0, shaded);
        cairo_set_source(cr, gradient);
        if (canvas.unclippedStrips)
            traceStrip(cr, tops, x, std::min(x + strip, width), canvas.height);
        else
            cairo_rectangle(cr, x, crest - 2, strip, canvas.height);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
    }
    cairo_restore(cr);
}

} // namespace

double groundAt(const Terrain &terrain, int depth, double x) {
    int column = std::clamp(int(std::lround(x)), 0, terrain.width);
    return terrain.top[depth][size_t(column)];
}

Terrain makeTerrain(const Canvas &canvas) {
    Terrain terrain;
    terrain.width = canvas.width;
    int w = canvas.width;
    double h = canvas.height;
    Random far{0xFA5ull}, near{0x4EA5ull}, ground{0x6A0D5ull};
    terrain.top[0] = crestTops(crest(256, 0.58, far), w, h * 0.31, h * 0.56);
    terrain.top[1] = crestTops(crest(256, 0.55, near), w, h * 0.445, h * 0.585);
    for (int k = 2; k < kDepthCount; ++k)
        terrain.top[k] = rollingTops(w, h * kGroundLine[k], h * (0.004 + 0.0009 * k), ground);
    return terrain;
}

void paintRidge(Canvas &canvas, const Terrain &terrain, int depth) {
    const std::vector<double> &tops = terrain.top[depth];
    Colour lit = snowColour(depth);
    Colour shaded = hazed(Colour{30, 40, 74}, depth);
    paintSnowfield(canvas, tops, depth, lit, shaded, canvas.height * (depth == 0 ? 0.2 : 0.12));
    paintShadowFaces(canvas, tops, hazed(Colour{12, 18, 44}, depth), depth == 0 ? 0.55 : 0.65);
}

void paintHills(Canvas &canvas, const Terrain &terrain) {
    const int depth = 2;
    paintSnowfield(canvas, terrain.top[depth], depth, snowColour(depth), hazed(Colour{44, 56, 92}, depth),
                   canvas.height * 0.05);
    paintForestRow(canvas, terrain, depth, canvas.height * 0.022, 0.75, 0x2411ull);
}

void paintGround(Canvas &canvas, const Terrain &terrain, int depth) {
    Colour lit = snowColour(depth);
    Colour shaded = mix(hazed(Colour{44, 58, 104}, depth), lit, 0.2);
    double fallOff = canvas.height * (0.016 + 0.0035 * depth);
    paintSnowfield(canvas, terrain.top[depth], depth, lit, shaded, fallOff);
}

void paintForegroundDetails(Canvas &canvas, const Terrain &terrain) {
    const int depth = 15;
    cairo_t *cr = canvas.picture;
    Random random{0xF0E6ull};
    // Glints where the moon catches single crystals of the near snow.
    for (int i = 0; i < canvas.width / 6; ++i) {
        double x = unitRandom(random) * canvas.width;
        double y = groundAt(terrain, depth, x) + unitRandom(random) * canvas.height * 0.04 + 2 * canvas.unit;
        setColour(cr, Colour{255, 255, 255}, rangeRandom(random, 0.3, 0.9));
        cairo_arc(cr, x, y, rangeRandom(random, 0.6, 1.4) * canvas.unit, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Dry grass standing out of the snow, in a few tufts.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.0, 2.2 * canvas.unit));
    const double tufts[] = {0.08, 0.23, 0.31, 0.62, 0.86};
    for (double tuft : tufts) {
        double cx = tuft * canvas.width;
        for (int blade = 0; blade < 7; ++blade) {
            double x = cx + rangeRandom(random, -18, 18) * canvas.unit;
            double y = groundAt(terrain, depth, x) + 6 * canvas.unit;
            double tall = rangeRandom(random, 22, 52) * canvas.unit,
                   lean = rangeRandom(random, -14, 14) * canvas.unit;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x, y - tall * 0.5, x + lean * 0.5, y - tall * 0.8, x + lean, y - tall);
            markStroke(canvas, depth);
            setColour(cr, Colour{58, 48, 44});
            cairo_stroke(cr);
        }
    }
}
