// The night sky: a deep gradient, the moon with its halo, and the stars.
#include "painting.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void paintGradient(Canvas &canvas) {
    cairo_t *cr = canvas.picture;
    // The gradient ends at 66% of the height; below that, cairo's default padding continues the
    // last colour.
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, canvas.height * 0.66);
    addStop(sky, 0.0, Colour{4, 7, 22});
    addStop(sky, 0.45, Colour{13, 24, 56});
    addStop(sky, 0.8, Colour{34, 52, 94});
    addStop(sky, 1.0, Colour{62, 80, 122});
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// The moon's position and radius in pixels.
struct Moon {
    double x, y, radius;
};

// Stars, glow and disc all use this one result, so the star-free ring stays centred on the moon.
Moon moonOf(const Canvas &canvas) {
    return Moon{canvas.width * 0.76, canvas.height * 0.17, 46 * canvas.unit};
}

void paintMoonLight(Canvas &canvas, const Moon &moon) {
    // A wide, faint glow lighting the sky around the moon, then a tighter halo.
    cairo_t *cr = canvas.picture;
    const double spans[2] = {moon.radius * 14, moon.radius * 4.5};
    const double alphas[2] = {0.16, 0.28};
    for (int i = 0; i < 2; ++i) {
        // The glow starts at the moon's rim and is fully transparent at its outer circle, so
        // painting the whole surface changes nothing farther out.
        cairo_pattern_t *glow =
            cairo_pattern_create_radial(moon.x, moon.y, moon.radius, moon.x, moon.y, spans[i]);
        addStop(glow, 0.0, Colour{170, 190, 230}, alphas[i]);
        addStop(glow, 0.35, Colour{120, 145, 200}, alphas[i] * 0.35);
        addStop(glow, 1.0, Colour{60, 80, 140}, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
}

void paintMoonDisc(Canvas &canvas, const Moon &moon) {
    cairo_t *cr = canvas.picture;
    // The inner circle is shifted up and right but lies wholly inside the outer one, so the
    // gradient covers the entire disc with its highlight off centre.
    cairo_pattern_t *disc =
        cairo_pattern_create_radial(moon.x + moon.radius * 0.3, moon.y - moon.radius * 0.3, moon.radius * 0.1,
                                    moon.x, moon.y, moon.radius);
    addStop(disc, 0.0, Colour{255, 253, 240});
    addStop(disc, 0.8, Colour{236, 236, 226});
    addStop(disc, 1.0, Colour{214, 218, 214});
    cairo_arc(cr, moon.x, moon.y, moon.radius, 0, 2 * kPi);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    // The dark seas, soft-edged, as the eye sees them.
    const double seas[][3] = {
        {-0.3, -0.25, 0.28}, {0.12, -0.35, 0.2}, {0.05, 0.1, 0.3}, {-0.35, 0.3, 0.18}, {0.38, 0.25, 0.14}};
    // Each row holds an x offset, a y offset and a radius, in moon radii. Offset distance plus
    // radius stays below 0.7, so no sea reaches the rim.
    for (const auto &sea : seas) {
        double x = moon.x + sea[0] * moon.radius, y = moon.y + sea[1] * moon.radius, r = sea[2] * moon.radius;
        cairo_pattern_t *shade = cairo_pattern_create_radial(x, y, 0, x, y, r);
        addStop(shade, 0.0, Colour{150, 156, 160}, 0.45);
        addStop(shade, 1.0, Colour{150, 156, 160}, 0.0);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    }
}

void paintStar(cairo_t *cr, double x, double y, double radius, double brightness, Colour tint) {
    if (radius > 1.1) { // the brighter stars get a little glow
        cairo_pattern_t *glow = cairo_pattern_create_radial(x, y, 0, x, y, radius * 4);
        addStop(glow, 0.0, tint, 0.35 * brightness);
        addStop(glow, 1.0, tint, 0.0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, x, y, radius * 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    setColour(cr, tint, brightness);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
}

void paintStars(Canvas &canvas, const Moon &moon) {
    Random random{0x5717A25ull};
    const Colour tints[3] = {Colour{255, 255, 255}, Colour{210, 225, 255}, Colour{255, 240, 210}};
    // This counts candidates, 797 at 1920x1080; those close to the moon are dropped below.
    int count = int(canvas.width * canvas.height / 2600.0);
    for (int i = 0; i < count; ++i) {
        double x = unitRandom(random) * canvas.width;
        // Denser toward the zenith, thinning into the haze of the horizon.
        double y = std::pow(unitRandom(random), 1.6) * canvas.height * 0.62;
        // The sixth power makes large stars rare: a draw of 0.5 gives about 0.016. At unit 1, only
        // draws above about 0.87 pass the 1.1 px radius that earns a glow.
        double size = std::pow(unitRandom(random), 6.0);
        double brightness = 0.25 + 0.75 * unitRandom(random) * (1.0 - y / canvas.height);
        // The remainder keeps the index in range even if the product reaches 3.
        Colour tint = tints[int(unitRandom(random) * 3) % 3];
        double fromMoon = std::hypot(x - moon.x, y - moon.y) / moon.radius;
        // All five random draws come before this test, so a skipped star uses up as many as a
        // painted one.
        if (fromMoon < 5) // washed out by the moon's light
            continue;
        double radius = (0.45 + size * 1.5) * std::max(canvas.unit, 0.5);
        // Brightness climbs from zero at 5 moon radii to full at 11, so the cleared ring has no
        // hard border.
        paintStar(canvas.picture, x, y, radius, brightness * std::min(1.0, (fromMoon - 5) / 6), tint);
    }
}

} // namespace

// The order matters: the gradient is opaque and would erase anything painted earlier, the glow
// veils the stars, and the opaque disc goes last to cover the glow's bright centre.
void paintSky(Canvas &canvas) {
    Moon moon = moonOf(canvas);
    paintGradient(canvas);
    paintStars(canvas, moon);
    paintMoonLight(canvas, moon);
    paintMoonDisc(canvas, moon);
}
