// A frozen pond on the open snow. Its ice is glass in the mask of its depth,
// with a flat top edge under open sky and a bank of snow at each end, so the
// flakes of that depth come to rest on it instead of sliding off, and the
// faint frost they leave builds up over the minutes.
#include "painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ground within this many columns of the pond's ends eases back from the
// pond's level to the rolling snowfield, as a fraction of the width.
constexpr double kShoreEase = 0.012;

double smoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// How far the ice reaches down below its far edge at the middle: a thin lens,
// as a pond looks from a viewpoint just above the snow.
double iceDepth(const Canvas &canvas) {
    return std::max(4.0, 24 * canvas.unit);
}

// The low banks of snow at both ends, domes sitting on the pond's level.
void paintBanks(Canvas &canvas, const Pond &pond) {
    cairo_t *cr = canvas.picture;
    double reach = std::max(3.0, 15 * canvas.unit), rise = std::max(2.0, 7 * canvas.unit);
    cairo_new_path(cr);
    for (int end : {pond.left, pond.right}) {
        cairo_save(cr);
        cairo_translate(cr, end, pond.level);
        cairo_scale(cr, reach, rise);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    markSolid(canvas, pond.depth);
    cairo_pattern_t *shade = cairo_pattern_create_linear(0, pond.level - rise, 0, pond.level);
    addStop(shade, 0.0, snowColour(pond.depth));
    addStop(shade, 1.0, mix(snowColour(pond.depth), hazed(Colour{44, 58, 104}, pond.depth), 0.3));
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// The ice's outline: the near shore, closed by the straight far edge on top
// when `closed`.
void traceIce(cairo_t *cr, const Pond &pond, double depth, bool closed) {
    double half = (pond.right - pond.left) / 2.0;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, pond.left + half, pond.level);
    cairo_scale(cr, half, depth);
    cairo_arc(cr, 0, 0, 1, 0, kPi); // through the bottom, from the right end to the left
    cairo_restore(cr);
    if (closed)
        cairo_close_path(cr);
}

// Moonlight (the moon stands high to the right) caught on the ice: a soft
// sheen right of the middle with a brighter streak along it, and a few faint
// scratches left by the wind.
void paintSheen(Canvas &canvas, const Pond &pond, double depth) {
    cairo_t *cr = canvas.picture;
    double width = pond.right - pond.left;
    double x = pond.left + width * 0.62, y = pond.level + depth * 0.42;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width * 0.3, depth * 0.4);
    cairo_pattern_t *sheen = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStop(sheen, 0.0, Colour{214, 226, 252}, 0.5);
    addStop(sheen, 1.0, Colour{170, 186, 224}, 0.0);
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(0.8, 1.6 * canvas.unit));
    setColour(cr, Colour{236, 242, 255}, 0.55);
    cairo_move_to(cr, x - width * 0.16, y + depth * 0.04);
    cairo_line_to(cr, x + width * 0.2, y - depth * 0.06);
    cairo_stroke(cr);

    Random random{0x1CEull};
    cairo_set_line_width(cr, std::max(0.6, 1.0 * canvas.unit));
    setColour(cr, Colour{190, 204, 236}, 0.18);
    for (int i = 0; i < 5; ++i) {
        double sx = pond.left + width * rangeRandom(random, 0.1, 0.8);
        double sy = pond.level + depth * rangeRandom(random, 0.2, 0.7),
               run = width * rangeRandom(random, 0.08, 0.2);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + run, sy + depth * rangeRandom(random, -0.15, 0.15));
    }
    cairo_stroke(cr);
}

} // namespace

Pond levelPond(Terrain &terrain, int depth, double fromX, double toX) {
    std::vector<double> &tops = terrain.top[depth];
    Pond pond;
    pond.depth = depth;
    pond.left = int(std::lround(fromX));
    pond.right = int(std::lround(toX));
    // The pond lies at the lowest point of the ground it covers, so the
    // snowfield rises a little around it.
    double lowest = *std::max_element(tops.begin() + pond.left, tops.begin() + pond.right + 1);
    pond.level = int(std::ceil(lowest));
    // A whole-pixel level from two columns before to two after: the aliased
    // mask then has the ice's top row, and nothing of the ground above it.
    double ease = std::max(4.0, kShoreEase * terrain.width);
    for (int x = 0; x <= terrain.width; ++x) {
        double outside = std::max(pond.left - 2 - x, x - pond.right - 2);
        double t = outside <= 0 ? 0 : smoothStep(outside / ease);
        tops[size_t(x)] = pond.level + (tops[size_t(x)] - pond.level) * t;
    }
    return pond;
}

void paintPond(Canvas &canvas, const Pond &pond) {
    cairo_t *cr = canvas.picture;
    double depth = iceDepth(canvas);
    paintBanks(canvas, pond);
    traceIce(cr, pond, depth, true);
    markPane(canvas, pond.depth);
    // Dark blue-grey ice, a little lighter along the far edge where it
    // mirrors the snow beyond.
    cairo_pattern_t *ice = cairo_pattern_create_linear(0, pond.level, 0, pond.level + depth);
    addStop(ice, 0.0, hazed(Colour{92, 106, 138}, pond.depth));
    addStop(ice, 0.3, hazed(Colour{50, 62, 88}, pond.depth));
    addStop(ice, 1.0, hazed(Colour{64, 78, 106}, pond.depth));
    cairo_set_source(cr, ice);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ice);
    cairo_save(cr);
    cairo_clip(cr);
    paintSheen(canvas, pond, depth);
    cairo_restore(cr);
    // The near shore: a crisp line of lit snow where the ice ends.
    traceIce(cr, pond, depth, false);
    cairo_set_line_width(cr, std::max(1.0, 2.0 * canvas.unit));
    setColour(cr, snowColour(pond.depth), 0.6);
    cairo_stroke(cr);
}
