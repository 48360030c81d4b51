// SDL_gfx's anti-aliased line: clipped with Cohen-Sutherland in single
// precision, then Wu's algorithm with a 32-bit error accumulator whose top
// 8 bits weigh the pair of pixels straddling the ideal line.
#include "toolkit/standins/gfx.h"
#include "toolkit/standins/gfx_pixel.h"

#include <utility>

namespace standin {

namespace {

// Outcodes of a point against the clip rectangle.
constexpr int kLeftOf = 1, kRightOf = 2, kBelow = 4, kAbove = 8;

struct Box {
    int left, top, right, bottom; // inclusive
};

int outcode(int x, int y, const Box &box) {
    int code = 0;
    if (x < box.left)
        code |= kLeftOf;
    else if (x > box.right)
        code |= kRightOf;
    if (y < box.top)
        code |= kAbove;
    else if (y > box.bottom)
        code |= kBelow;
    return code;
}

// Moves the outside end (x1, y1) onto the first edge it lies beyond, along
// the line's slope in float; the cut is truncated toward zero.
void cutToEdge(Sint16 &x1, Sint16 &y1, Sint16 x2, Sint16 y2, int code, const Box &box) {
    const float slope = x2 != x1 ? static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1) : 1.0f;
    if (code & kLeftOf) {
        y1 = static_cast<Sint16>(y1 + static_cast<Sint16>((box.left - x1) * slope));
        x1 = static_cast<Sint16>(box.left);
    } else if (code & kRightOf) {
        y1 = static_cast<Sint16>(y1 + static_cast<Sint16>((box.right - x1) * slope));
        x1 = static_cast<Sint16>(box.right);
    } else if (code & kBelow) {
        if (x2 != x1)
            x1 = static_cast<Sint16>(x1 + static_cast<Sint16>((box.bottom - y1) / slope));
        y1 = static_cast<Sint16>(box.bottom);
    } else if (code & kAbove) {
        if (x2 != x1)
            x1 = static_cast<Sint16>(x1 + static_cast<Sint16>((box.top - y1) / slope));
        y1 = static_cast<Sint16>(box.top);
    }
}

// False when no part of the line is inside; else the ends are moved inside
// (and may have swapped places).
bool clipLine(const SDL_Surface *dst, Sint16 &x1, Sint16 &y1, Sint16 &x2, Sint16 &y2) {
    const SDL_Rect &c = dst->clip_rect;
    const Box box{c.x, c.y, c.x + c.w - 1, c.y + c.h - 1};
    for (;;) {
        int code1 = outcode(x1, y1, box), code2 = outcode(x2, y2, box);
        if ((code1 | code2) == 0)
            return true;
        if ((code1 & code2) != 0)
            return false;
        if (code1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(code1, code2);
        }
        cutToEdge(x1, y1, x2, y2, code1, box);
    }
}

// A straight run of `count` pixels from (x, y) in steps of (stepX, stepY),
// each at the full colour.
void drawRun(SDL_Surface *dst, int x, int y, int stepX, int stepY, int count, Uint32 colour, Uint8 a) {
    for (int k = 0; k < count; ++k)
        blendMappedPixel(dst, x + k * stepX, y + k * stepY, colour, a);
}

int sign(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// A pixel at a's share `weight`/256 of the colour.
void drawWeighted(SDL_Surface *dst, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a, Uint32 weight) {
    const Uint8 weighted = static_cast<Uint8>((a * weight) >> 8);
    blendMappedPixel(dst, x, y, SDL_MapRGBA(dst->format, r, g, b, weighted), weighted);
}

// Wu's line between the clipped ends, neither vertical nor horizontal. The first and last pixels are drawn in full, the ones
// between as pairs across the minor axis.
void drawWuLine(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
                Uint8 a) {
    int x0 = x1, y0 = y1, xEnd = x2, yEnd = y2;
    if (y0 > yEnd) {
        std::swap(x0, xEnd);
        std::swap(y0, yEnd);
    }
    int dx = xEnd - x0, dy = yEnd - y0;
    const int xdir = dx < 0 ? -1 : 1;
    dx *= xdir;
    const Uint32 full = SDL_MapRGBA(dst->format, r, g, b, a);
    blendMappedPixel(dst, x1, y1, full, a);
    Uint32 error = 0;
    if (dy > dx) {
        // Steep: y advances every step, x when the accumulator wraps.
        const Uint32 step = ((static_cast<Uint32>(dx) << 16) / static_cast<Uint32>(dy)) << 16;
        int beside = x0 + xdir;
        for (int k = 1; k < dy; ++k) {
            const Uint32 before = error;
            error += step;
            if (error <= before) {
                x0 = beside;
                beside += xdir;
            }
            ++y0;
            const Uint32 weight = error >> 24;
            drawWeighted(dst, x0, y0, r, g, b, a, 255 - weight);
            drawWeighted(dst, beside, y0, r, g, b, a, weight);
        }
    } else {
        const Uint32 step = ((static_cast<Uint32>(dy) << 16) / static_cast<Uint32>(dx)) << 16;
        int below = y0 + 1;
        for (int k = 1; k < dx; ++k) {
            const Uint32 before = error;
            error += step;
            if (error <= before) {
                y0 = below;
                ++below;
            }
            x0 += xdir;
            const Uint32 weight = error >> 24;
            drawWeighted(dst, x0, y0, r, g, b, a, 255 - weight);
            drawWeighted(dst, x0, below, r, g, b, a, weight);
        }
    }
    blendMappedPixel(dst, x2, y2, full, a);
}

} // namespace

int aalineRGBA(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
               Uint8 a) {
    if (dst->clip_rect.w == 0 || dst->clip_rect.h == 0)
        return 0;
    if (!clipLine(dst, x1, y1, x2, y2))
        return 0;
    if (!lockForDrawing(dst))
        return -1;
    // Ordered top to bottom, (dx, dy) says which plain cases apply.
    const bool downward = y1 <= y2;
    const int dx = downward ? x2 - x1 : x1 - x2, dy = downward ? y2 - y1 : y1 - y2;
    if (dx == 0 || dy == 0 || dx == dy) {
        // Vertical, horizontal, and 45-degree lines that run down to the
        // right, are drawn plain at the full colour. A 45-degree line down to
        // the left goes through Wu's loop: its accumulator wraps at every
        // step, so the pixels between the ends get weight 255 (and their
        // neighbours weight 0).
        const int length = (dx < 0 ? -dx : dx) > dy ? (dx < 0 ? -dx : dx) : dy;
        drawRun(dst, x1, y1, sign(x2 - x1), sign(y2 - y1), length + 1, SDL_MapRGBA(dst->format, r, g, b, a), a);
    } else {
        drawWuLine(dst, x1, y1, x2, y2, r, g, b, a);
    }
    unlockAfterDrawing(dst);
    return 0;
}

} // namespace standin
