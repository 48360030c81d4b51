/*
 * Composes one image from a canvas, whose picture and masks it only reads. The masks are first
 * turned into a full-size false-colour view, then the picture and that view are drawn side by side
 * at half scale. View and legend take their colours from the same tint function, so a swatch
 * matches its depth. The finished surface is encoded as a PNG, and the result of that write is
 * what the caller gets.
 */
#include "preview.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Blue for the far ridges through green to red for the foreground.
Colour depthTint(int depth) {
    // Depth 15 gives angle 0 and the colour (220, 85, 85); depth 0 gives 4.2 radians and about
    // (86, 84, 220).
    double angle = (1.0 - depth / double(kDepthCount - 1)) * 4.2; // radians of hue, red .. blue
    double r = 0.5 + 0.5 * std::cos(angle), g = 0.5 + 0.5 * std::cos(angle - 2 * kPi / 3),
           b = 0.5 + 0.5 * std::cos(angle + 2 * kPi / 3);
    return Colour{40 + 180 * r, 40 + 180 * g, 40 + 180 * b};
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t *depthView(const Canvas &canvas) {
    cairo_surface_t *view = cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.width, canvas.height);
    unsigned char *data = cairo_image_surface_get_data(view);
    int stride = cairo_image_surface_get_stride(view);
    for (int k = 0; k < kDepthCount; ++k)
        cairo_surface_flush(canvas.layerSurfaces[k]);
    for (int y = 0; y < canvas.height; ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.width; ++x) {
            int nearest = kDepthCount - 1;
            // Searches from the nearest depth backwards; -1 means no mask covers the pixel, which
            // then keeps the dark background colour.
            while (nearest >= 0 && maskAt(canvas, nearest, x, y) == kMaskFree)
                --nearest;
            Colour c{8, 10, 20};
            if (nearest >= 0) {
                uint8_t value = maskAt(canvas, nearest, x, y);
                // An edge has a free pixel above it in the same mask. Testing y == 0 first keeps
                // the lookup from reaching row -1.
                bool edge = y == 0 || maskAt(canvas, nearest, x, y - 1) == kMaskFree;
                c = value == kMaskPane ? kPaneColour : depthTint(nearest);
                if (edge)
                    c = mix(c, Colour{255, 255, 255}, 0.7);
            }
            row[x] = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        }
    }
    // Cairo must be told that the pixels were written directly, before the view is used as a
    // source.
    cairo_surface_mark_dirty(view);
    return view;
}

void placeHalf(cairo_t *cr, cairo_surface_t *source, double x) {
    cairo_save(cr);
    cairo_translate(cr, x, 0);
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the current source pattern, so it can only be set once the source is.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintLegend(cairo_t *cr, double x, double y, double width, double height) {
    double cell = width / kDepthCount;
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height * 0.55);
    for (int k = 0; k < kDepthCount; ++k) {
        setColour(cr, depthTint(k));
        cairo_rectangle(cr, x + k * cell + 1, y, cell - 2, height);
        cairo_fill(cr);
        char label[8];
        std::snprintf(label, sizeof label, "%d", k);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + k * cell + cell * 0.35, y + height * 0.72);
        cairo_show_text(cr, label);
    }
}

} // namespace

bool writePreview(const std::string &path, const Canvas &canvas) {
    // For 1920x1080, half is 960 and legend 27, so the output is 1928x575, with the legend on rows
    // 544 to 570.
    int half = canvas.width / 2, legend = std::max(14, canvas.height / 40);
    cairo_surface_t *out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, half * 2 + 8, canvas.height / 2 + legend + 8);
    cairo_t *cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_paint(cr);
    placeHalf(cr, canvas.pictureSurface, 0);
    cairo_surface_t *view = depthView(canvas);
    placeHalf(cr, view, half + 8);
    paintLegend(cr, half + 8, canvas.height / 2 + 4, half, legend);
    cairo_destroy(cr);
    cairo_surface_destroy(view);
    bool ok = writePng(path, imageOf(out));
    cairo_surface_destroy(out);
    return ok;
}
