// Buildings and fences: the log cabin with its lit windows, the village
// beyond it, and split-rail fences following the ground.
#include "painting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
const Colour kLampLight{255, 196, 110};

// Marks the mask first because cairo_fill uses up the current path, and markSolid needs to copy
// it.
void fillWith(Canvas &canvas, int depth, Colour colour) {
    markSolid(canvas, depth);
    setColour(canvas.picture, colour);
    cairo_fill(canvas.picture);
}

// Drops any path left over, so that the rectangle is filled or marked alone.
void rectPath(cairo_t *cr, double x, double y, double w, double h) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
}

// Fades from alpha at the centre to nothing at radius, so the disc shows no rim. It touches the
// picture alone: light is not marked in the masks.
void paintGlow(cairo_t *cr, double x, double y, double radius, double alpha) {
    cairo_pattern_t *glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    addStop(glow, 0.0, kLampLight, alpha);
    addStop(glow, 1.0, kLampLight, 0.0);
    cairo_set_source(cr, glow);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    // Gives up our reference; the context keeps its own for as long as the pattern is its source.
    cairo_pattern_destroy(glow);
}

// A warm window: glass (a pane in the masks), frame, glazing bars and a
// little snow on the sill.
void paintWindow(Canvas &canvas, int depth, double x, double y, double w, double h, bool bars) {
    // x, y, w and h measure the glass; the frame lies outside it, 12% of the width but at least 1
    // px. The layers go down from back to front: glow, frame, glass, bars, sill snow.
    cairo_t *cr = canvas.picture;
    double frame = std::max(1.0, w * 0.12);
    paintGlow(cr, x + w / 2, y + h / 2, std::max(w, h) * 1.3, 0.35);
    rectPath(cr, x - frame, y - frame, w + 2 * frame, h + 2 * frame);
    // Marks the whole rectangle solid, glass included. The pane mark has to come after it, as the
    // later mark replaces the earlier one.
    fillWith(canvas, depth, hazed(Colour{40, 30, 26}, depth));
    rectPath(cr, x, y, w, h);
    // Copies the glass path into the mask while it still exists; the fill with the gradient below
    // uses it up.
    markPane(canvas, depth);
    cairo_pattern_t *light = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(light, 0.0, Colour{255, 214, 140});
    addStop(light, 1.0, Colour{236, 140, 60});
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // At 6 px or less the bars would hide most of the glass. They are not marked, so the mask
    // keeps the pane value beneath them.
    if (bars && w > 6) {
        double bar = std::max(1.0, w * 0.08);
        setColour(cr, Colour{60, 38, 26});
        cairo_rectangle(cr, x + w / 2 - bar / 2, y, bar, h);
        cairo_rectangle(cr, x, y + h * 0.45 - bar / 2, w, bar);
        cairo_fill(cr);
    }
    // The sill snow sticks out past the frame: for w = 10 the frame is 1.2, and the snow is 13.84
    // wide, starting 1.92 left of the glass.
    rectPath(cr, x - frame * 1.6, y + h + frame * 0.4, w + frame * 3.2, frame * 1.4);
    fillWith(canvas, depth, snowColour(depth));
}

// Snow lying on a sloped roof edge from (x0, y0) to (x1, y1), `thick` px
// deep, bulging softly and hanging a little over the eave.
void traceSnowBand(cairo_t *cr, double x0, double y0, double x1, double y1, double thick) {
    // Only traces the outline; the caller marks and fills it. The body runs from 0.9 thick above
    // the edge line to 0.2 thick below it, so it overlaps the roof and leaves no gap.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0 - thick * 0.9);
    cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3 - thick * 1.25, x0 + (x1 - x0) * 0.7,
                   y0 + (y1 - y0) * 0.7 - thick * 1.25, x1, y1 - thick * 0.9);
    cairo_curve_to(cr, x1 + thick * 0.4, y1 - thick * 0.6, x1 + thick * 0.3, y1 + thick * 0.3, x1,
                   y1 + thick * 0.2);
    cairo_line_to(cr, x0, y0 + thick * 0.2);
    cairo_curve_to(cr, x0 - thick * 0.3, y0 + thick * 0.3, x0 - thick * 0.4, y0 - thick * 0.6, x0,
                   y0 - thick * 0.9);
    cairo_close_path(cr);
}

void paintIcicles(Canvas &canvas, int depth, double x0, double x1, double y, double length, Random &random) {
    cairo_t *cr = canvas.picture;
    cairo_new_path(cr);
    // length must be above 0: the step is 0.5 to 1.1 of it, and a step of 0 would never reach x1.
    for (double x = x0; x < x1; x += length * rangeRandom(random, 0.5, 1.1)) {
        double l = length * rangeRandom(random, 0.3, 1.0), w = std::max(1.0, length * 0.14);
        cairo_move_to(cr, x - w, y);
        cairo_line_to(cr, x + w, y);
        cairo_line_to(cr, x, y + l);
        cairo_close_path(cr);
    }
    // All the icicles form one path, filled once, so where two overlap the 0.85 alpha is not laid
    // on twice.
    markSolid(canvas, depth);
    setColour(cr, Colour{200, 220, 245}, 0.85);
    cairo_fill(cr);
}

void paintSmoke(cairo_t *cr, double x, double y, double size, Random &random) {
    for (int i = 0; i < 14; ++i) {
        // t runs from 0 at the chimney to 1 at the last of the 14 puffs. On the way the column
        // climbs 3.2 sizes and drifts left, the puffs grow from 0.25 to 0.8 of size before the
        // random factor, and their alpha falls from 0.3 to 0.
        double t = i / 13.0;
        double px = x - size * (t * 2.2 + 0.25 * std::sin(t * 7)), py = y - size * t * 3.2;
        double r = size * (0.25 + 0.55 * t) * rangeRandom(random, 0.8, 1.2);
        cairo_pattern_t *puff = cairo_pattern_create_radial(px, py, 0, px, py, r);
        addStop(puff, 0.0, Colour{160, 170, 195}, 0.3 * (1 - t));
        addStop(puff, 1.0, Colour{150, 160, 185}, 0.0);
        cairo_set_source(cr, puff);
        cairo_new_path(cr);
        cairo_arc(cr, px, py, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

// Horizontal logs: dark seams over a warm brown wall.
void paintLogs(cairo_t *cr, double x, double y, double w, double h, int depth) {
    // Fills the path the caller has left in cr, so the wall shape must be traced and marked before
    // the call. The fill empties the path, and the seams then start a new one.
    cairo_pattern_t *wood = cairo_pattern_create_linear(x, 0, x + w, 0);
    addStop(wood, 0.0, hazed(Colour{70, 46, 34}, depth));
    addStop(wood, 1.0, hazed(Colour{96, 66, 46}, depth));
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    // One log for about 9 px of height, at least 3: h = 60 gives 6 logs with seams at 10, 20, 30,
    // 40 and 50 px. The 0.8 px floor keeps thin seams visible.
    int logs = std::max(3, int(h / 9));
    setColour(cr, hazed(Colour{38, 24, 20}, depth), 0.8);
    cairo_set_line_width(cr, std::max(0.8, h / logs * 0.18));
    for (int i = 1; i < logs; ++i) {
        cairo_move_to(cr, x, y + h * i / logs);
        cairo_line_to(cr, x + w, y + h * i / logs);
    }
    cairo_stroke(cr);
}

void paintCabinWalls(Canvas &canvas, int depth, const CabinShape &c) {
    cairo_t *cr = canvas.picture;
    double mid = (c.gableL + c.gableR) / 2;
    // The long wall, going back to the right.
    rectPath(cr, c.gableR, c.eave, c.sideR - c.gableR, c.base - c.eave);
    // Has to come before paintLogs, which uses the path up.
    markSolid(canvas, depth);
    paintLogs(cr, c.gableR, c.eave, c.sideR - c.gableR, c.base - c.eave, depth);
    // The gable end, in shadow: the moon lights the long side.
    cairo_new_path(cr);
    cairo_move_to(cr, c.gableL, c.base);
    cairo_line_to(cr, c.gableL, c.eave);
    cairo_line_to(cr, mid, c.apex);
    cairo_line_to(cr, c.gableR, c.eave);
    cairo_line_to(cr, c.gableR, c.base);
    cairo_close_path(cr);
    markSolid(canvas, depth);
    paintLogs(cr, c.gableL, c.apex, c.gableR - c.gableL, c.base - c.apex, depth);
    // The outline is traced again because paintLogs has consumed it. The dark tint then covers
    // wood and seams alike, and the mask already holds this shape.
    cairo_new_path(cr);
    cairo_move_to(cr, c.gableL, c.eave);
    cairo_line_to(cr, mid, c.apex);
    cairo_line_to(cr, c.gableR, c.eave);
    cairo_line_to(cr, c.gableR, c.base);
    cairo_line_to(cr, c.gableL, c.base);
    cairo_close_path(cr);
    setColour(cr, Colour{10, 14, 34}, 0.35);
    cairo_fill(cr);
}

void paintCabinRoof(Canvas &canvas, int depth, const CabinShape &c) {
    cairo_t *cr = canvas.picture;
    double mid = (c.gableL + c.gableR) / 2, over = c.s * 0.14;
    // Half the gable's width over its height, so that the overhang carries on the roof's slope.
    // With cabinShape's proportions it is 0.675 / 0.78, about 0.87. The eave must lie below the
    // apex, or this divides by zero.
    double slopeX = (c.gableR - mid) / (c.eave - c.apex); // x per y along the gable edge
    Colour snow = snowColour(depth);
    // The long roof face, seen from above the eave: snow all over.
    cairo_new_path(cr);
    cairo_move_to(cr, mid, c.apex);
    cairo_line_to(cr, c.sideR + over * 0.6, c.apex);
    cairo_line_to(cr, c.sideR + over * 1.2, c.eave + over * 0.4);
    cairo_line_to(cr, c.gableR + over * slopeX * 2, c.eave + over * 0.4);
    cairo_close_path(cr);
    markSolid(canvas, depth);
    // Full snow colour at the ridge, turning bluer and darker towards the eave.
    cairo_pattern_t *face = cairo_pattern_create_linear(0, c.apex, 0, c.eave);
    addStop(face, 0.0, snow);
    addStop(face, 1.0, mix(snow, Colour{90, 104, 150}, 0.35));
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // The barge boards over the gable, and the snow heaped on the ridge.
    cairo_new_path(cr);
    cairo_move_to(cr, c.gableL - over * slopeX * 2, c.eave + over * 0.4);
    cairo_line_to(cr, mid, c.apex - over * 0.5);
    cairo_line_to(cr, c.gableR + over * slopeX * 2, c.eave + over * 0.4);
    // Width and join are set before markStroke, which copies them from the picture to the mask;
    // set later, the mask would get a different line.
    cairo_set_line_width(cr, c.s * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    markStroke(canvas, depth);
    setColour(cr, hazed(Colour{48, 30, 24}, depth));
    cairo_stroke(cr);
    // The snow goes on after the boards so that it lies on top of them. The band up the gable is
    // mixed darker than the one along the ridge.
    traceSnowBand(cr, c.gableL - over * slopeX * 2, c.eave + over * 0.1, mid, c.apex - over * 0.6, c.s * 0.1);
    fillWith(canvas, depth, mix(snow, Colour{110, 124, 170}, 0.3));
    traceSnowBand(cr, mid, c.apex - over * 0.6, c.sideR + over * 0.6, c.apex - over * 0.6, c.s * 0.1);
    fillWith(canvas, depth, snow);
}

void paintChimney(Canvas &canvas, int depth, const CabinShape &c, Random &random) {
    cairo_t *cr = canvas.picture;
    double x = c.sideR - c.s * 0.75, w = c.s * 0.28, top = c.apex - c.s * 0.5;
    // The stack rises half a size above the ridge and goes 0.3 below it; the roof face, painted
    // afterwards, hides the foot.
    rectPath(cr, x, top, w, c.apex - top + c.s * 0.3);
    fillWith(canvas, depth, hazed(Colour{84, 70, 70}, depth));
    setColour(cr, Colour{40, 30, 34}, 0.5);
    // A shadow down the left third. It lies inside the stack, which is already solid in the mask,
    // so it needs no mark.
    cairo_rectangle(cr, x, top, w * 0.35, c.apex - top + c.s * 0.3);
    cairo_fill(cr);
    traceSnowBand(cr, x - w * 0.1, top, x + w * 1.1, top, c.s * 0.07);
    fillWith(canvas, depth, snowColour(depth));
    paintSmoke(cr, x + w / 2, top - c.s * 0.2, c.s * 0.5, random);
}

} // namespace

// Works out the cabin's outline without drawing, as multiples of size. For centreX = 500 and size
// = 100 the gable runs from x = 320 to 455 and the long wall on to 690; with the base at y = 800
// the eave is at 700 and the apex at 622.
CabinShape cabinShape(const Terrain &terrain, int depth, double centreX, double size) {
    CabinShape c;
    c.s = size;
    c.gableL = centreX - size * 1.8;
    c.gableR = centreX - size * 0.45;
    c.sideR = centreX + size * 1.9;
    // y grows downwards, so the larger value is the lower ground. Taking it, and sinking the wall
    // a little more, keeps both outer corners from hanging in the air on a slope.
    c.base = std::max(groundAt(terrain, depth, c.gableL), groundAt(terrain, depth, c.sideR)) + size * 0.08;
    c.eave = c.base - size;
    c.apex = c.eave - size * 0.78;
    double mid = (c.gableL + c.gableR) / 2, win = size * 0.36;
    // The offset above the base equals the door's height, so its foot stands exactly on the base
    // line.
    c.door = {mid - size * 0.2, c.base - size * 0.72, size * 0.4, size * 0.72};
    c.loft = {mid - win * 0.4, c.eave - size * 0.42, win * 0.8, win * 0.7};
    // The windows start at 0.22 and 0.64 of the long wall. With size = 100 and the wall from 455
    // to 690 that is about 507 and 605, each 39.6 wide, so they neither touch nor run past the
    // corner.
    for (int i = 0; i < 2; ++i)
        c.windows[i] = {c.gableR + (c.sideR - c.gableR) * (0.22 + 0.42 * i), c.eave + size * 0.28, win * 1.1,
                        win};
    return c;
}

// Paints from back to front, and the order matters: the light lies under the walls, the chimney
// goes before the roof that covers its foot, and the icicles hang in front of the finished eave.
void paintCabin(Canvas &canvas, const Terrain &terrain, int depth, double centreX, double size) {
    cairo_t *cr = canvas.picture;
    // A fixed seed gives the same cabin on each run. The smoke draws from it before the icicles,
    // so a change in the number of puffs also changes the icicles.
    Random random{0xCAB1ull};
    CabinShape c = cabinShape(terrain, depth, centreX, size);
    // Lamplight spilling onto the snow in front.
    cairo_save(cr);
    // The scale turns a circle of radius 1 into a flat ellipse, 2.6 sizes by 0.25. The save and
    // restore around it keep that transform away from the walls.
    cairo_translate(cr, centreX + size * 0.3, c.base + size * 0.12);
    cairo_scale(cr, size * 2.6, size * 0.25);
    paintGlow(cr, 0, 0, 1, 0.3);
    cairo_restore(cr);

    paintCabinWalls(canvas, depth, c);
    rectPath(cr, c.door.x, c.door.y, c.door.w, c.door.h);
    fillWith(canvas, depth, hazed(Colour{52, 32, 24}, depth));
    for (const Opening &window : {c.loft, c.windows[0], c.windows[1]})
        paintWindow(canvas, depth, window.x, window.y, window.w, window.h, true);
    paintChimney(canvas, depth, c, random);
    paintCabinRoof(canvas, depth, c);
    paintIcicles(canvas, depth, c.gableR + size * 0.2, c.sideR + size * 0.1, c.eave + size * 0.12,
                 size * 0.16, random);
}

namespace {

// A small house with its gable to us, or a chapel with a tower when `tower`.
void paintHouse(Canvas &canvas, int depth, double x, double base, double w, double h, Colour wall, bool tower,
                Random &random) {
    // base is the y of the foot, h the wall up to the eave, and the roof adds 0.55 of the width on
    // top.
    cairo_t *cr = canvas.picture;
    double roof = w * 0.55, over = w * 0.08;
    Colour snow = snowColour(depth);
    if (tower) {
        // The tower stands just right of the house and is painted first, so the overhang of the
        // house roof, reaching 0.08 w past the wall, covers the narrow gap of 0.05 w.
        double tw = w * 0.42, tx = x + w + w * 0.05, tTop = base - h * 2.3;
        rectPath(cr, tx, tTop, tw, base - tTop);
        fillWith(canvas, depth, hazed(mix(wall, Colour{200, 200, 210}, 0.2), depth));
        cairo_new_path(cr);
        cairo_move_to(cr, tx - tw * 0.12, tTop);
        cairo_line_to(cr, tx + tw / 2, tTop - h * 1.5);
        cairo_line_to(cr, tx + tw * 1.12, tTop);
        cairo_close_path(cr);
        fillWith(canvas, depth, mix(snow, Colour{60, 70, 110}, 0.3));
        paintWindow(canvas, depth, tx + tw * 0.3, tTop + h * 0.3, tw * 0.4, h * 0.45, false);
    }
    rectPath(cr, x, base - h, w, h);
    fillWith(canvas, depth, hazed(wall, depth));
    cairo_new_path(cr);
    cairo_move_to(cr, x - over, base - h + over * 0.5);
    cairo_line_to(cr, x + w / 2, base - h - roof);
    cairo_line_to(cr, x + w + over, base - h + over * 0.5);
    cairo_close_path(cr);
    markSolid(canvas, depth);
    cairo_pattern_t *face = cairo_pattern_create_linear(x, 0, x + w, 0);
    addStop(face, 0.0, mix(snow, Colour{60, 72, 120}, 0.2));
    // Two stops at the same offset make a hard edge instead of a blend: the left half of the roof
    // is in shade, the right half in full snow colour.
    addStop(face, 0.5, mix(snow, Colour{60, 72, 120}, 0.2));
    addStop(face, 0.5, snow);
    addStop(face, 1.0, snow);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // The houses in paintVillage all get two windows; the narrowest for its height is 1.0 by 0.8,
    // a ratio of 1.25.
    int windows = w > h * 1.2 ? 2 : 1;
    double ww = w * (windows == 2 ? 0.2 : 0.28);
    for (int i = 0; i < windows; ++i) {
        double wx = x + w * (windows == 2 ? 0.2 + 0.42 * i : 0.36);
        // About one window in five stays dark, except in the chapel. The random draw stands first
        // so that it happens for the chapel too; swapping the operands would shift the sequence
        // for the houses after it.
        if (unitRandom(random) < 0.8 || tower)
            paintWindow(canvas, depth, wx, base - h * 0.72, ww, h * 0.38, w > 30);
    }
}

} // namespace

void paintVillage(Canvas &canvas, const Terrain &terrain, int depth, double leftX, double size) {
    Random random{0x7111A6Eull};
    // Four colours for five houses: the index wraps with i % 4, so the last house has the colour
    // of the first.
    const Colour walls[] = {Colour{120, 56, 46}, Colour{150, 120, 80}, Colour{90, 96, 120},
                            Colour{130, 80, 60}};
    // Width, height and gap of each house, in units of `size`; the third is the chapel.
    const double houses[][3] = {
        {1.3, 0.9, 0.5}, {1.0, 0.8, 0.7}, {1.5, 1.1, 1.1}, {1.1, 0.85, 0.4}, {1.2, 0.8, 0}};
    double x = leftX;
    for (int i = 0; i < 5; ++i) {
        double w = houses[i][0] * size, h = houses[i][1] * size;
        double base = std::max(groundAt(terrain, depth, x), groundAt(terrain, depth, x + w)) + size * 0.06;
        paintHouse(canvas, depth, x, base, w, h, walls[i % 4], i == 2, random);
        // Moves on by the house's width and gap: with size = 20 the second house starts 26 + 10 =
        // 36 px after the first. The chapel gets half a size more, because its tower reaches about
        // 0.7 of size into the gap.
        x += w + houses[i][2] * size + (i == 2 ? size * 0.5 : 0);
    }
}

// Works from left to right, each post followed by the rails to the next one. The next post is
// therefore painted over the right ends of those rails.
void paintFence(Canvas &canvas, const Terrain &terrain, int depth, double fromX, double toX,
                double postHeight) {
    cairo_t *cr = canvas.picture;
    Colour wood = hazed(Colour{66, 52, 46}, depth), snow = snowColour(depth);
    double spacing = postHeight * 1.7, postWidth = std::max(1.0, postHeight * 0.12);
    double rail = std::max(1.0, postHeight * 0.09);
    // Rounds to whole posts, then stretches the spacing to end exactly at toX: 100 px with 10 px
    // posts gives 17, so 6 posts, now 20 apart. The minimum of two keeps the division below from
    // hitting zero.
    int posts = std::max(2, int((toX - fromX) / spacing) + 1);
    spacing = (toX - fromX) / (posts - 1);
    for (int i = 0; i < posts; ++i) {
        // The foot is sunk by 0.15 of the post's height, so it stays in the ground where the
        // surface slopes.
        double x = fromX + i * spacing, base = groundAt(terrain, depth, x) + postHeight * 0.15;
        rectPath(cr, x - postWidth / 2, base - postHeight, postWidth, postHeight);
        fillWith(canvas, depth, wood);
        traceSnowBand(cr, x - postWidth * 0.6, base - postHeight, x + postWidth * 0.6, base - postHeight,
                      postWidth * 0.45);
        fillWith(canvas, depth, snow);
        if (i + 1 == posts)
            break;
        // The same formula as the next post's base, so the rails meet that post at the right
        // height and follow the ground.
        double x2 = x + spacing, base2 = groundAt(terrain, depth, x2) + postHeight * 0.15;
        for (double level : {0.4, 0.75}) {
            double y1 = base - postHeight * level, y2 = base2 - postHeight * level;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y1);
            cairo_line_to(cr, x2, y2);
            cairo_line_to(cr, x2, y2 + rail);
            cairo_line_to(cr, x, y1 + rail);
            cairo_close_path(cr);
            fillWith(canvas, depth, wood);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y1 + rail * 0.2);
            cairo_line_to(cr, x2, y2 + rail * 0.2);
            // The snow line stays at least 2.5 px wide even on a 1 px rail, in the picture and in
            // the mask.
            cairo_set_line_width(cr, std::max(2.5, rail));
            markStroke(canvas, depth);
            setColour(cr, snow);
            cairo_stroke(cr);
        }
    }
}
