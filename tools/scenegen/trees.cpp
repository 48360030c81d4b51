// Pines heavy with snow: a dark tiered silhouette with a cap of snow on each
// tier, lit from the moon's side.
#include "painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One tier of branches: from its top (at the trunk) out to its two tips.
struct Tier {
    double top, bottom;    // y of the tier's top and of its tips
    double left, right;    // reach of the tips from the trunk, px
    double droopL, droopR; // how far the tips hang below `bottom`
};

std::vector<Tier> tiersOf(double baseY, double height, double trunk, Random &random) {
    int count = height < 30 ? 4 : height < 90 ? 5 : height < 250 ? 7 : 9;
    double crown = baseY - height, foot = baseY - trunk;
    double halfWidth = height * rangeRandom(random, 0.2, 0.25);
    std::vector<Tier> tiers;
    for (int i = 0; i < count; ++i) {
        double from = double(i) / count, to = double(i + 1) / count;
        Tier t;
        t.bottom = crown + (foot - crown) * to;
        t.top = i == 0 ? crown : crown + (foot - crown) * (from - 0.45 / count);
        double reach = halfWidth * (0.28 + 0.72 * std::pow(to, 0.9));
        t.left = reach * rangeRandom(random, 0.82, 1.12);
        t.right = reach * rangeRandom(random, 0.82, 1.12);
        t.droopL = (t.bottom - t.top) * rangeRandom(random, 0.02, 0.15);
        t.droopR = (t.bottom - t.top) * rangeRandom(random, 0.02, 0.15);
        tiers.push_back(t);
    }
    return tiers;
}

// The outline: down the right side tier by tier, round the trunk, up the left.
void traceSilhouette(cairo_t *cr, double x, double baseY, double trunkWidth, const std::vector<Tier> &tiers) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, tiers.front().top);
    for (size_t i = 0; i < tiers.size(); ++i) {
        const Tier &t = tiers[i];
        double tipY = t.bottom + t.droopR;
        cairo_curve_to(cr, x + t.right * 0.3, t.top + (t.bottom - t.top) * 0.45, x + t.right * 0.75, t.bottom,
                       x + t.right, tipY);
        double innerY =
            i + 1 < tiers.size() ? tiers[i + 1].top + (t.bottom - tiers[i + 1].top) * 0.55 : t.bottom;
        double inner = i + 1 < tiers.size() ? t.right * 0.45 : trunkWidth / 2;
        cairo_line_to(cr, x + inner, innerY);
    }
    cairo_line_to(cr, x + trunkWidth / 2, baseY);
    cairo_line_to(cr, x - trunkWidth / 2, baseY);
    for (size_t i = tiers.size(); i-- > 0;) {
        const Tier &t = tiers[i];
        double innerY =
            i + 1 < tiers.size() ? tiers[i + 1].top + (t.bottom - tiers[i + 1].top) * 0.55 : t.bottom;
        double inner = i + 1 < tiers.size() ? t.left * 0.45 : trunkWidth / 2;
        cairo_line_to(cr, x - inner, innerY);
        cairo_line_to(cr, x - t.left, t.bottom + t.droopL);
        cairo_curve_to(cr, x - t.left * 0.75, t.bottom, x - t.left * 0.3, t.top + (t.bottom - t.top) * 0.45,
                       x, t.top);
    }
    cairo_close_path(cr);
}

// Snow lying on a tier: along its upper edges, thick at the trunk, thin at the
// tips, with a wavy lower edge where it gives way to the needles.
void traceSnowCap(cairo_t *cr, double x, const Tier &t, Random &random) {
    double h = t.bottom - t.top;
    double tipR = t.bottom + t.droopR, tipL = t.bottom + t.droopL;
    cairo_new_path(cr);
    cairo_move_to(cr, x, t.top - h * 0.02);
    cairo_curve_to(cr, x + t.right * 0.3, t.top + h * 0.43, x + t.right * 0.75, t.bottom - h * 0.02,
                   x + t.right * 1.01, tipR - h * 0.02);
    const int waves = 4;
    for (int i = waves; i >= -waves; --i) {
        double f = double(i) / waves; // +1 at the right tip, -1 at the left
        double reach = f > 0 ? t.right : t.left;
        double outer = f > 0 ? tipR : tipL;
        double along = std::abs(f);
        double edgeY = t.top + (outer - t.top) * (0.2 + 0.8 * along);
        double depthBelow = h * (0.34 - 0.26 * along) * rangeRandom(random, 0.7, 1.15);
        cairo_line_to(cr, x + reach * f * 0.98,
                      edgeY + depthBelow * (i % 2 == 0 ? 1.0 : 0.6) - (along > 0.99 ? h * 0.08 : 0.0));
    }
    cairo_line_to(cr, x - t.left * 1.01, tipL - h * 0.02);
    cairo_curve_to(cr, x - t.left * 0.75, t.bottom - h * 0.02, x - t.left * 0.3, t.top + h * 0.43, x,
                   t.top - h * 0.02);
    cairo_close_path(cr);
}

void paintShadow(Canvas &canvas, double x, double baseY, double height) {
    // The moon stands high to the right: a short shadow falls to the left.
    cairo_t *cr = canvas.picture;
    double cx = x - height * 0.22, rx = height * 0.34, ry = height * 0.045;
    cairo_save(cr);
    cairo_translate(cr, cx, baseY + ry * 0.2);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t *shade = cairo_pattern_create_radial(0.25, 0, 0, 0.25, 0, 1);
    addStop(shade, 0.0, Colour{20, 30, 70}, 0.35);
    addStop(shade, 1.0, Colour{20, 30, 70}, 0.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
}

} // namespace

void paintPine(Canvas &canvas, int depth, double x, double baseY, double height, Random &random) {
    cairo_t *cr = canvas.picture;
    double trunk = height * 0.07, trunkWidth = std::max(1.0, height * 0.055);
    std::vector<Tier> tiers = tiersOf(baseY, height, trunk, random);
    if (depth >= 8)
        paintShadow(canvas, x, baseY, height);

    traceSilhouette(cr, x, baseY, trunkWidth, tiers);
    markSolid(canvas, depth);
    double reach = tiers.back().right;
    cairo_pattern_t *needles = cairo_pattern_create_linear(x - reach, 0, x + reach, 0);
    addStop(needles, 0.0, hazed(Colour{10, 24, 30}, depth));
    addStop(needles, 1.0, hazed(Colour{28, 54, 58}, depth));
    cairo_set_source(cr, needles);
    cairo_fill(cr);
    cairo_pattern_destroy(needles);

    Colour snow = snowColour(depth);
    cairo_pattern_t *cap = cairo_pattern_create_linear(x - reach, 0, x + reach, 0);
    addStop(cap, 0.0, mix(snow, Colour{40, 56, 100}, 0.2));
    addStop(cap, 0.6, snow);
    addStop(cap, 1.0, snow);
    for (const Tier &t : tiers) {
        traceSnowCap(cr, x, t, random);
        cairo_set_source(cr, cap);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(cap);
}

void paintForestRow(Canvas &canvas, const Terrain &terrain, int depth, double treeHeight, double density,
                    uint64_t seed) {
    Random random{seed};
    // Clumps and clearings: a slow wave of density along the row.
    double wave = canvas.width * rangeRandom(random, 0.18, 0.3), phase = rangeRandom(random, 0, 2 * kPi);
    double x = -treeHeight * 0.3;
    while (x < canvas.width + treeHeight * 0.3) {
        double clump = 0.5 + 0.5 * std::sin(2 * kPi * x / wave + phase);
        double height = treeHeight * rangeRandom(random, 0.7, 1.25);
        if (clump < density)
            paintPine(canvas, depth, x, groundAt(terrain, depth, x) + height * 0.04, height, random);
        x += treeHeight * rangeRandom(random, 0.18, 0.42) * (clump < density ? 1.0 : 1.6);
    }
}
