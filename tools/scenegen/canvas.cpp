/*
 * Keeps a colour picture and, for each depth, a mask of the same size that records where a layer
 * is solid or glass. Painters trace a path on the picture, call a mark function to copy it into
 * the mask of their depth, and then fill or stroke it, in that order, because cairo drops the path
 * once it is drawn. Afterwards layerIndexesInto turns a mask into palette indexes and imageOf
 * turns a colour surface into RGBA. openCanvas has to come first and closeCanvas last. The colour
 * helpers and the repeatable random source serve the painters.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

// On false the surfaces and contexts made so far still belong to canvas, so closeCanvas is needed
// then as well.
bool openCanvas(Canvas &canvas, int width, int height) {
    canvas.width = width;
    canvas.height = height;
    // 1 at a height of 1080 and 2 at 2160.
    canvas.unit = height / 1080.0;
    canvas.pictureSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    canvas.picture = cairo_create(canvas.pictureSurface);
    bool ok = cairo_status(canvas.picture) == CAIRO_STATUS_SUCCESS;
    for (int k = 0; k < kDepthCount; ++k) {
        // One byte a pixel (kMaskFree, kMaskPane, kMaskSolid): a quarter of
        // the memory of colour masks, which at 3840x2160 is half a gigabyte.
        canvas.layerSurfaces[k] = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        canvas.layers[k] = cairo_create(canvas.layerSurfaces[k]);
        // A new surface is all zero, kMaskFree: the pages nothing is drawn
        // on are never touched.
        setUpMask(canvas.layers[k]);
        ok = ok && cairo_status(canvas.layers[k]) == CAIRO_STATUS_SUCCESS;
    }
    return ok;
}

void setUpMask(cairo_t *mask) {
    // Masks are compared value by value: no blended edge pixels at all, and
    // a mark replaces what was there.
    cairo_set_antialias(mask, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(mask, CAIRO_OPERATOR_SOURCE);
}

void closeCanvas(Canvas &canvas) {
    for (int k = 0; k < kDepthCount; ++k) {
        cairo_destroy(canvas.layers[k]);
        cairo_surface_destroy(canvas.layerSurfaces[k]);
    }
    cairo_destroy(canvas.picture);
    cairo_surface_destroy(canvas.pictureSurface);
    // Puts the default state back, so the released handles can no longer be reached through
    // canvas.
    canvas = Canvas();
}

Colour snowColour(int depth) {
    // Whole numbers, so the mask colour and the settled snow are one value.
    static const Colour kFar{84, 100, 144};
    static const Colour kNear{208, 220, 244};
    // 0 for the farthest depth and 1 for the nearest. The exponent below 1 brightens the middle:
    // halfway, 0.5 becomes about 0.57.
    double t = std::pow(depth / double(kDepthCount - 1), 0.8);
    Colour c = mix(kFar, kNear, t);
    return Colour{std::round(c.r), std::round(c.g), std::round(c.b)};
}

namespace {

void setMaskValue(cairo_t *mask, uint8_t value) {
    // An A8 surface stores nothing but alpha, so the value travels there and the colour does not
    // matter.
    cairo_set_source_rgba(mask, 0, 0, 0, value / 255.0);
}

// The path is copied, not taken, so the picture can still fill it afterwards. It is copied in user
// coordinates: a transform set on the picture does not reach the mask, so do not mark while one is
// active.
void markPath(Canvas &canvas, int depth, uint8_t value) {
    cairo_path_t *path = cairo_copy_path(canvas.picture);
    cairo_t *mask = canvas.layers[depth];
    cairo_new_path(mask);
    cairo_append_path(mask, path);
    cairo_set_fill_rule(mask, cairo_get_fill_rule(canvas.picture));
    setMaskValue(mask, value);
    cairo_fill(mask);
    cairo_path_destroy(path);
}

} // namespace

void markSolid(Canvas &canvas, int depth) {
    markPath(canvas, depth, kMaskSolid);
}
void markPane(Canvas &canvas, int depth) {
    markPath(canvas, depth, kMaskPane);
}

// Nothing checks x, y or depth, so they must lie inside the canvas. Rows are stride bytes apart,
// which may be more than the width.
uint8_t maskAt(const Canvas &canvas, int depth, int x, int y) {
    cairo_surface_t *surface = canvas.layerSurfaces[depth];
    return cairo_image_surface_get_data(surface)[static_cast<size_t>(y) * cairo_image_surface_get_stride(surface) + x];
}

void layerIndexesInto(const Canvas &canvas, int depth, std::vector<uint8_t> &indexes, GifPalette &palette) {
    cairo_surface_t *surface = canvas.layerSurfaces[depth];
    cairo_surface_flush(surface);
    const uint8_t *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Which mask values occur; each stands for one colour of the layer.
    bool seen[256] = {};
    for (int y = 0; y < canvas.height; ++y) {
        const uint8_t *row = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < canvas.width; ++x)
            seen[row[x]] = true;
    }
    // Packs red, green and blue from the top down, so sorting the keys orders the colours by red,
    // then green, then blue. Values other than solid and pane get key 0, black.
    auto keyOf = [](Colour c) { return uint32_t(uint8_t(c.r)) << 16 | uint32_t(uint8_t(c.g)) << 8 | uint8_t(c.b); };
    const uint32_t solid = keyOf(snowColour(depth)), pane = keyOf(kPaneColour);
    uint32_t keyOfValue[256];
    for (int value = 0; value < 256; ++value)
        keyOfValue[value] = value == kMaskSolid ? solid : value == kMaskPane ? pane : 0;
    // The colours in order of value, as a GIF of the layer's picture lists them.
    std::vector<uint32_t> keys;
    for (int value = 0; value < 256; ++value)
        if (seen[value])
            keys.push_back(keyOfValue[value]);
    // Sorted and without duplicates, as the binary search below needs; two mask values with the
    // same colour share one palette entry. A layer with just free and solid pixels gets black as 0
    // and snow as 1.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    palette.clear();
    for (uint32_t key : keys)
        palette.push_back({uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
    // Mask values that do not occur may get a meaningless index here, but the loop below looks up
    // only values that do.
    uint8_t indexOfValue[256];
    for (int value = 0; value < 256; ++value)
        indexOfValue[value] =
            uint8_t(std::lower_bound(keys.begin(), keys.end(), keyOfValue[value]) - keys.begin());
    indexes.resize(static_cast<size_t>(canvas.width) * canvas.height);
    for (int y = 0; y < canvas.height; ++y) {
        const uint8_t *row = data + static_cast<size_t>(y) * stride;
        uint8_t *out = &indexes[static_cast<size_t>(y) * canvas.width];
        for (int x = 0; x < canvas.width; ++x)
            out[x] = indexOfValue[row[x]];
    }
}

// Takes width, cap and join from the picture, so set them before the call; a dash pattern is not
// carried over.
void markStroke(Canvas &canvas, int depth) {
    cairo_path_t *path = cairo_copy_path(canvas.picture);
    cairo_t *mask = canvas.layers[depth];
    cairo_new_path(mask);
    cairo_append_path(mask, path);
    // Masks have no antialiasing, so a line thinner than a pixel could break up; 1 px is the
    // least.
    cairo_set_line_width(mask, std::max(1.0, cairo_get_line_width(canvas.picture)));
    cairo_set_line_cap(mask, cairo_get_line_cap(canvas.picture));
    cairo_set_line_join(mask, cairo_get_line_join(canvas.picture));
    setMaskValue(mask, kMaskSolid);
    cairo_stroke(mask);
    cairo_path_destroy(path);
}

void setColour(cairo_t *cr, Colour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, alpha);
}

void addStop(cairo_pattern_t *pattern, double offset, Colour colour, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0,
                                      alpha);
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range overshoot.
Colour mix(Colour a, Colour b, double t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, double factor) {
    return Colour{std::min(255.0, c.r * factor), std::min(255.0, c.g * factor),
                  std::min(255.0, c.b * factor)};
}

Colour hazed(Colour c, int depth) {
    static const Colour kHaze{58, 74, 118};
    // The farthest depth gets 0.7 of the haze and the nearest none. The exponent clears it
    // quickly: halfway it is down to about 0.23.
    double t = std::pow(1.0 - depth / double(kDepthCount - 1), 1.6) * 0.7;
    return mix(c, kHaze, t);
}

// Reads 32-bit pixels, so it suits RGB24 and ARGB32 surfaces but not the one-byte masks.
Image imageOf(cairo_surface_t *surface) {
    Image image;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    bool withAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char *data = cairo_image_surface_get_data(surface);
    image.width = width;
    image.height = height;
    // Every byte is written below, so the buffer is not filled first.
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
        uint8_t *out = image.at(0, y);
        for (int x = 0; x < width; ++x, out += 4) {
            uint32_t p = row[x];
            // The top byte of an RGB24 pixel is undefined, so alpha is set to 255 instead of read.
            int a = withAlpha ? int(p >> 24) : 255;
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a > 0 && a < 255) { // cairo keeps colours premultiplied
                // Divides the alpha back out, with a / 2 added to round: a stored 64 at alpha 128
                // gives (16320 + 64) / 128 = 128. Alpha 0 is left out, as it would divide by zero.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[0] = uint8_t(std::min(r, 255));
            out[1] = uint8_t(std::min(g, 255));
            out[2] = uint8_t(std::min(b, 255));
            out[3] = uint8_t(a);
        }
    }
    return image;
}

double unitRandom(Random &random) {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // always below 1.
    return double(z >> 11) / double(1ull << 53);
}

// Uses exactly one draw, so adding or removing a call shifts all later values from the same
// Random.
double rangeRandom(Random &random, double low, double high) {
    return low + (high - low) * unitRandom(random);
}
