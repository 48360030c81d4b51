// SDL_gfx's anti-aliased line: clipped with Cohen-Sutherland in single
// precision, then Wu's algorithm with a 32-bit error accumulator whose top
// 8 bits weigh the pair of pixels straddling the ideal line.
#include "toolkit/standins/gfx.h"
#include "toolkit/standins/gfx_pixel.h"

#include <algorithm>
#include <cstdlib>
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

// Wu's line between the clipped ends, neither vertical nor horizontal. The
// ends are drawn in full, the pixels between as pairs across the minor axis,
// walking from the upper end down.
void drawWuLine(SDL_Surface *dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
                Uint8 a) {
    const bool downward = y1 <= y2;
    int x = downward ? x1 : x2, y = downward ? y1 : y2;
    const int dy = std::abs(y2 - y1), dx = std::abs(x2 - x1);
    const int xdir = (downward ? x2 - x1 : x1 - x2) < 0 ? -1 : 1;
    const Uint32 full = SDL_MapRGBA(dst->format, r, g, b, a);
    blendMappedPixel(dst, x1, y1, full, a);
    // The fraction of a pixel the minor axis moves per step, as the top 16 of
    // 32 bits; the accumulator's wrap is the step to the next pixel, its top 8
    // bits the weight of the pixel beyond.
    Uint32 error = 0;
    if (dy > dx) {
        const Uint32 step = ((static_cast<Uint32>(dx) << 16) / static_cast<Uint32>(dy)) << 16;
        int beside = x + xdir;
        for (int k = 1; k < dy; ++k) {
            const Uint32 before = error;
            error += step;
            if (error <= before) {
                x = beside;
                beside += xdir;
            }
            ++y;
            const Uint32 weight = error >> 24;
            drawWeighted(dst, x, y, r, g, b, a, 255 - weight);
            drawWeighted(dst, beside, y, r, g, b, a, weight);
        }
    } else {
        // When dx equals dy the step is a whole 2^32, which wraps to 0: the
        // accumulator then "wraps" at every step and the line runs diagonal.
        const Uint32 step = ((static_cast<Uint32>(dy) << 16) / static_cast<Uint32>(dx)) << 16;
        int below = y + 1;
        for (int k = 1; k < dx; ++k) {
            const Uint32 before = error;
            error += step;
            if (error <= before) {
                y = below;
                ++below;
            }
            x += xdir;
            const Uint32 weight = error >> 24;
            drawWeighted(dst, x, y, r, g, b, a, 255 - weight);
            drawWeighted(dst, x, below, r, g, b, a, weight);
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
    // dx as seen walking down from the upper end.
    const int dy = std::abs(y2 - y1), dx = y1 <= y2 ? x2 - x1 : x1 - x2;
    if (dx == 0 || dy == 0 || dx == dy) {
        // Vertical, horizontal, and 45-degree lines that run down to the
        // right, are drawn plain at the full colour. A 45-degree line down to
        // the left goes through Wu's loop, whose pixels between the ends then
        // get weight 255 (and their neighbours weight 0).
        drawRun(dst, x1, y1, sign(x2 - x1), sign(y2 - y1), std::max(std::abs(dx), dy) + 1,
                SDL_MapRGBA(dst->format, r, g, b, a), a);
    } else {
        drawWuLine(dst, x1, y1, x2, y2, r, g, b, a);
    }
    unlockAfterDrawing(dst);
    return 0;
}

} // namespace standin
