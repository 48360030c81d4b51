// The sleigh team, the star, the six snow crystals and the window icon, each
// painted facing right and mirrored for the left where needed.
//
// Fixed points the screensaver relies on: it draws reins from (39, 23) on the
// sleigh facing right, (15, 23) facing left, and from (35, 31) / (22, 31) on
// a reindeer; the pictures put Santa's hands and the reindeer's harness ring
// there.
#include "sprites.h"

#include "canvas.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr int kSleighWidth = 55, kSleighHeight = 40;
constexpr int kReindeerWidth = 57, kReindeerHeight = 44;
constexpr int kStarSize = 28;
constexpr int kFlakeSize = 120;
constexpr int kIconSize = 32;
const Colour kIconKey{238, 0, 100}; // the screensaver makes this colour transparent

using Painter = std::function<void(cairo_t *)>;

// Paints a transparent picture, mirrored left to right when asked.
Image paintSprite(int width, int height, bool mirrored, const Painter &paint) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cr = cairo_create(surface);
    if (mirrored) {
        cairo_translate(cr, width, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paint(cr);
    cairo_destroy(cr);
    Image image = imageOf(surface);
    cairo_surface_destroy(surface);
    return image;
}

void ellipse(cairo_t *cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void fill(cairo_t *cr, Colour colour) {
    setColour(cr, colour);
    cairo_fill(cr);
}

void stroke(cairo_t *cr, Colour colour, double width) {
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// ---- the sleigh: Santa in a red sleigh, his sack behind him ----

void paintRunners(cairo_t *cr) {
    const Colour gold{214, 170, 62};
    cairo_move_to(cr, 2, 36.5);
    cairo_line_to(cr, 46, 36.5);
    cairo_curve_to(cr, 53, 36.5, 54.5, 31, 51, 28.5);
    stroke(cr, gold, 2.2);
    for (double x : {12.0, 36.0}) { // struts from the body to the runner
        cairo_move_to(cr, x, 32);
        cairo_line_to(cr, x, 36);
    }
    stroke(cr, gold, 1.8);
}

void paintSack(cairo_t *cr) {
    cairo_move_to(cr, 5, 24);
    cairo_curve_to(cr, 2, 14, 7, 6, 13, 5);
    cairo_curve_to(cr, 19, 6, 22, 14, 20, 24);
    cairo_close_path(cr);
    fill(cr, Colour{128, 84, 48});
    cairo_move_to(cr, 10, 6);
    cairo_line_to(cr, 13, 2.5);
    cairo_line_to(cr, 16, 6);
    stroke(cr, Colour{98, 62, 34}, 1.4);
    cairo_rectangle(cr, 8, 9, 5, 4); // a parcel peeping out
    fill(cr, Colour{60, 150, 80});
}

void paintSanta(cairo_t *cr) {
    const Colour red{200, 28, 34}, white{246, 246, 246}, skin{246, 196, 164};
    ellipse(cr, 29, 19, 7.5, 8.5); // body
    fill(cr, red);
    cairo_move_to(cr, 31, 17); // arm reaching forward to the reins
    cairo_line_to(cr, 38.5, 22.5);
    stroke(cr, red, 4);
    ellipse(cr, 39.5, 23, 2.4, 2.2); // mittens on the reins
    fill(cr, Colour{40, 40, 40});
    ellipse(cr, 32, 8.5, 4.2, 4.2); // face
    fill(cr, skin);
    cairo_move_to(cr, 28.5, 9); // beard
    cairo_curve_to(cr, 28, 16, 34, 17, 36.5, 10);
    cairo_close_path(cr);
    fill(cr, white);
    cairo_move_to(cr, 27.5, 6.5); // hat, flopping backwards
    cairo_curve_to(cr, 28, 1, 35, 1, 36.5, 6);
    cairo_line_to(cr, 27.5, 6.5);
    cairo_close_path(cr);
    cairo_move_to(cr, 29, 4);
    cairo_curve_to(cr, 26, 2, 24, 3, 23, 6);
    stroke(cr, red, 2.2);
    fill(cr, red);
    ellipse(cr, 22.8, 6.5, 1.6, 1.6);
    fill(cr, white);
    cairo_move_to(cr, 27.5, 5.6);
    cairo_line_to(cr, 36.8, 5.3);
    stroke(cr, white, 1.6);
    ellipse(cr, 34.5, 8, 0.7, 0.7); // eye
    fill(cr, Colour{30, 30, 30});
}

void paintSleighBody(cairo_t *cr) {
    const Colour red{178, 20, 30}, dark{110, 10, 20}, gold{226, 184, 72};
    cairo_move_to(cr, 3, 12); // high back, low seat, curling prow
    cairo_curve_to(cr, 6, 9, 11, 10, 12, 14);
    cairo_line_to(cr, 14, 20);
    cairo_line_to(cr, 38, 21);
    cairo_curve_to(cr, 44, 21, 46, 16, 49, 13);
    cairo_curve_to(cr, 53, 10, 55, 15, 51, 18);
    cairo_curve_to(cr, 48, 22, 48, 30, 42, 33);
    cairo_line_to(cr, 8, 33);
    cairo_curve_to(cr, 3, 30, 2, 20, 3, 12);
    cairo_close_path(cr);
    cairo_pattern_t *shine = cairo_pattern_create_linear(0, 12, 0, 33);
    addStop(shine, 0.0, Colour{226, 50, 54});
    addStop(shine, 1.0, dark);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    stroke(cr, Colour{90, 8, 16}, 0.8);
    cairo_move_to(cr, 8, 27); // a gold scroll along the side
    cairo_curve_to(cr, 18, 24, 30, 30, 44, 25);
    stroke(cr, gold, 1.3);
    (void)red;
}

void paintSleigh(cairo_t *cr) {
    paintRunners(cr);
    paintSack(cr);
    paintSanta(cr);
    paintSleighBody(cr);
    // The mittens rest on the prow, in front of the body.
    ellipse(cr, 39.5, 23, 2.4, 2.2);
    fill(cr, Colour{40, 40, 40});
}

// ---- a reindeer at full gallop, harness ring at (35, 31) ----

void paintLeg(cairo_t *cr, double x0, double y0, double x1, double y1, double x2, double y2, Colour colour) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    stroke(cr, colour, 2.6);
    ellipse(cr, x2, y2, 1.4, 1.1); // hoof
    fill(cr, Colour{40, 30, 26});
}

void paintAntlers(cairo_t *cr) {
    const Colour bone{214, 190, 140};
    cairo_move_to(cr, 47, 10); // main beam sweeping back, with tines
    cairo_curve_to(cr, 44, 5, 42, 3, 38, 2);
    cairo_move_to(cr, 44.5, 5.5);
    cairo_line_to(cr, 45, 1);
    cairo_move_to(cr, 41.5, 3);
    cairo_line_to(cr, 41.5, 0.8);
    cairo_move_to(cr, 49, 9.5);
    cairo_curve_to(cr, 49, 5, 48, 3, 50, 1);
    cairo_move_to(cr, 48.8, 5);
    cairo_line_to(cr, 52, 3.5);
    stroke(cr, bone, 1.5);
}

void paintReindeer(cairo_t *cr) {
    const Colour coat{150, 98, 58}, shade{108, 68, 40}, pale{226, 208, 178};
    paintLeg(cr, 12, 28, 6, 34, 1.8, 38, shade); // far hind leg, stretched back
    paintLeg(cr, 38, 28, 45, 33, 51, 34, shade); // far fore leg, reaching
    ellipse(cr, 25, 23.5, 17, 8.2);              // body
    cairo_move_to(cr, 38, 20);                   // neck to the head
    cairo_curve_to(cr, 41, 12, 44, 9, 47, 9);
    cairo_line_to(cr, 50, 14);
    cairo_curve_to(cr, 46, 17, 44, 24, 40, 28);
    cairo_close_path(cr);
    fill(cr, coat);
    ellipse(cr, 24, 28.5, 12, 3.2); // pale belly
    fill(cr, pale);
    ellipse(cr, 50.5, 10.5, 5.5, 3.6); // head, muzzle forward
    fill(cr, coat);
    ellipse(cr, 55, 11.8, 1.6, 1.5); // nose
    fill(cr, Colour{50, 30, 24});
    ellipse(cr, 50.5, 9, 0.8, 0.8); // eye
    fill(cr, Colour{20, 16, 14});
    cairo_move_to(cr, 46, 8); // ear
    cairo_line_to(cr, 43.5, 6.5);
    stroke(cr, shade, 1.6);
    paintAntlers(cr);
    ellipse(cr, 8.5, 18, 2.5, 1.8); // tail
    fill(cr, pale);
    paintLeg(cr, 14, 28, 10, 36, 6, 41.5, coat); // near hind leg
    paintLeg(cr, 36, 29, 40, 36, 46, 40, coat);  // near fore leg
    // Harness: a red collar and belly band with a gold ring where the rein ties.
    cairo_move_to(cr, 41, 15);
    cairo_line_to(cr, 44.5, 19);
    stroke(cr, Colour{190, 30, 36}, 2.2);
    cairo_move_to(cr, 34.5, 16);
    cairo_line_to(cr, 35.5, 31);
    stroke(cr, Colour{190, 30, 36}, 2.4);
    ellipse(cr, 35.5, 31, 2.4, 2.4);
    fill(cr, Colour{232, 190, 70});
    ellipse(cr, 35.5, 31, 0.9, 0.9);
    fill(cr, Colour{150, 110, 40});
}

// ---- the star: a bright point with four long rays and a soft glow ----

void paintStarPicture(cairo_t *cr) {
    double c = kStarSize / 2.0;
    cairo_pattern_t *glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
    addStop(glow, 0.0, Colour{255, 250, 225}, 1.0);
    addStop(glow, 0.25, Colour{255, 236, 170}, 0.55);
    addStop(glow, 1.0, Colour{255, 220, 140}, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    for (int ray = 0; ray < 8; ++ray) {
        double angle = ray * kPi / 4, length = ray % 2 == 0 ? c - 0.5 : c * 0.55,
               width = ray % 2 == 0 ? 1.6 : 1.1;
        double dx = std::cos(angle), dy = std::sin(angle);
        cairo_move_to(cr, c + dx * length, c + dy * length);
        cairo_line_to(cr, c - dy * width, c + dx * width);
        cairo_line_to(cr, c, c);
        cairo_line_to(cr, c + dy * width, c - dx * width);
        cairo_close_path(cr);
    }
    setColour(cr, Colour{255, 252, 236});
    cairo_fill(cr);
    ellipse(cr, c, c, 2.6, 2.6);
    fill(cr, Colour{255, 255, 255});
}

// ---- the snow crystals: six-fold, arms bold enough to survive shrinking ----

// Draws `arm` six times around the centre, rotated by 60 degrees each time.
void sixFold(cairo_t *cr, const std::function<void(cairo_t *)> &arm) {
    double c = kFlakeSize / 2.0;
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, i * kPi / 3 - kPi / 2);
        arm(cr);
        cairo_restore(cr);
    }
}

// A branch leaving the arm at distance `at` on both sides, `length` long.
void branches(cairo_t *cr, double at, double length, double angle) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, at, 0);
        cairo_line_to(cr, at + length * std::cos(angle), side * length * std::sin(angle));
    }
}

void whiteStroke(cairo_t *cr, double width) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void hexagon(cairo_t *cr, double radius) {
    double c = kFlakeSize / 2.0;
    for (int i = 0; i < 6; ++i)
        cairo_line_to(cr, c + radius * std::cos(i * kPi / 3), c + radius * std::sin(i * kPi / 3));
    cairo_close_path(cr);
}

void paintFlake(cairo_t *cr, int kind) {
    double r = kFlakeSize / 2.0 - 6; // reach of an arm, px
    switch (kind) {
    case 0: // stellar dendrite: two pairs of side branches
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, r, 0);
            branches(c, r * 0.45, r * 0.32, kPi / 3);
            branches(c, r * 0.72, r * 0.22, kPi / 3);
            whiteStroke(c, 10);
        });
        break;
    case 1: // fern: many short branches
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, r, 0);
            for (double at = 0.3; at < 0.95; at += 0.17)
                branches(c, r * at, r * (0.3 - at * 0.22), kPi / 3.4);
            whiteStroke(c, 8);
        });
        break;
    case 2: // hexagonal plate with a ring and stubby arms
        hexagon(cr, r * 0.55);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill(cr);
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, r * 0.5, 0);
            cairo_line_to(c, r * 0.95, 0);
            whiteStroke(c, 14);
        });
        hexagon(cr, r * 0.3);
        cairo_set_source_rgba(cr, 0.8, 0.86, 1, 0.6);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        break;
    case 3: // arms ending in broad plates
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, r * 0.7, 0);
            whiteStroke(c, 13);
            cairo_move_to(c, r * 0.6, 0);
            cairo_line_to(c, r * 0.8, -r * 0.17);
            cairo_line_to(c, r, 0);
            cairo_line_to(c, r * 0.8, r * 0.17);
            cairo_close_path(c);
            cairo_set_source_rgba(c, 1, 1, 1, 1);
            cairo_fill(c);
        });
        break;
    case 4: // broad V branches near the tips
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, r, 0);
            branches(c, r * 0.62, r * 0.38, kPi / 4);
            whiteStroke(c, 11);
        });
        ellipse(cr, kFlakeSize / 2.0, kFlakeSize / 2.0, 14, 14);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        break;
    default: // sector plate: six broad blades
        sixFold(cr, [r](cairo_t *c) {
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, r * 0.7, -r * 0.24);
            cairo_line_to(c, r, 0);
            cairo_line_to(c, r * 0.7, r * 0.24);
            cairo_close_path(c);
            cairo_set_source_rgba(c, 1, 1, 1, 0.95);
            cairo_fill(c);
            cairo_move_to(c, r * 0.15, 0);
            cairo_line_to(c, r * 0.85, 0);
            cairo_set_source_rgba(c, 0.78, 0.85, 1, 0.7);
            cairo_set_line_width(c, 3);
            cairo_stroke(c);
        });
        break;
    }
}

// ---- the window icon: a crystal on a night-blue tile, hard edges ----

Image paintIcon() {
    Image image = paintSprite(kIconSize, kIconSize, false, [](cairo_t *cr) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); // the tile's edge meets the key colour
        cairo_new_path(cr);
        double r = 5, s = kIconSize;
        cairo_arc(cr, s - r - 1, r + 1, r, -kPi / 2, 0);
        cairo_arc(cr, s - r - 1, s - r - 1, r, 0, kPi / 2);
        cairo_arc(cr, r + 1, s - r - 1, r, kPi / 2, kPi);
        cairo_arc(cr, r + 1, r + 1, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
        cairo_pattern_t *night = cairo_pattern_create_linear(0, 0, 0, s);
        addStop(night, 0.0, Colour{16, 28, 70});
        addStop(night, 1.0, Colour{40, 70, 130});
        cairo_set_source(cr, night);
        cairo_fill(cr);
        cairo_pattern_destroy(night);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT); // inside the tile, smooth is fine
        double c = s / 2;
        for (int i = 0; i < 6; ++i) {
            double a = i * kPi / 3 - kPi / 2, dx = std::cos(a), dy = std::sin(a);
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + dx * 11, c + dy * 11);
            for (int side : {-1, 1}) {
                double b = a + side * kPi / 3;
                cairo_move_to(cr, c + dx * 6.5, c + dy * 6.5);
                cairo_line_to(cr, c + dx * 6.5 + std::cos(b) * 4, c + dy * 6.5 + std::sin(b) * 4);
            }
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    });
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] == 0)
                image.set(x, y, uint8_t(kIconKey.r), uint8_t(kIconKey.g), uint8_t(kIconKey.b));
    return image;
}

} // namespace

bool writeSprites(const std::string &folder) {
    bool ok =
        writePng(folder + "SANTA_RIGHT.png", paintSprite(kSleighWidth, kSleighHeight, false, paintSleigh)) &&
        writePng(folder + "SANTA_LEFT.png", paintSprite(kSleighWidth, kSleighHeight, true, paintSleigh)) &&
        writePng(folder + "REINDEER_RIGHT.png",
                 paintSprite(kReindeerWidth, kReindeerHeight, false, paintReindeer)) &&
        writePng(folder + "REINDEER_LEFT.png",
                 paintSprite(kReindeerWidth, kReindeerHeight, true, paintReindeer)) &&
        writePng(folder + "STAR.png", paintSprite(kStarSize, kStarSize, false, paintStarPicture)) &&
        writePng(folder + "Snowcrest.png", paintIcon());
    for (int kind = 0; ok && kind < 6; ++kind)
        ok = writePng(
            folder + "Flake" + std::to_string(kind + 1) + ".png",
            paintSprite(kFlakeSize, kFlakeSize, false, [kind](cairo_t *cr) { paintFlake(cr, kind); }));
    return ok;
}
