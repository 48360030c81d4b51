// The program's aalineRGBA against SDL_gfx's at each screen depth: random,
// steep, flat, one-pixel, straight, clipped and off-screen lines, each kind
// drawn one after another on one canvas, at opaque and translucent alphas.
#include "tests/standins/gfx_support.h"
#include "toolkit/standins/gfx.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <functional>
#include <memory>

namespace {

using gfxtest::Depth;
using Surface = std::unique_ptr<SDL_Surface, gfxtest::SurfaceFree>;

constexpr int kWidth = 61, kHeight = 47; // canvas, in pixels; odd on purpose

struct Line {
    int x1, y1, x2, y2;
};

using Pick = std::function<int(int, int)>; // a whole number in [low, high]

// A kind of line and how to draw one at random.
struct LineKind {
    const char *name;
    // Each end is drawn through the pick passed in, so one generator decides the whole run. The
    // makers' braced lists evaluate left to right, which fixes the order of the draws.
    std::function<Line(const Pick &)> make;
};

const LineKind kKinds[] = {
    {"anywhere near the canvas",
     [](const Pick &n) {
         return Line{n(-20, 80), n(-20, 66), n(-20, 80), n(-20, 66)};
     }},
    {"steep",
     [](const Pick &n) {
         // The row changes by at least 20 and the column by at most 9, so y is the long axis. The
         // lowest end is row 10 + 36 = 46, the last one, while x may run up to 9 columns past
         // either side.
         int x = n(0, kWidth - 1), y = n(0, 10);
         return Line{x, y, x + n(-9, 9), y + n(20, 36)};
     }},
    {"flat",
     [](const Pick &n) {
         // The mirror case: x is the long axis and ends at column 15 + 45 = 60 at most, while y
         // may leave the canvas by up to 7 rows.
         int x = n(0, 15), y = n(0, kHeight - 1);
         return Line{x, y, x + n(20, 45), y + n(-7, 7)};
     }},
    {"one pixel",
     [](const Pick &n) {
         int x = n(-2, kWidth + 1), y = n(-2, kHeight + 1);
         return Line{x, y, x, y};
     }},
    {"vertical, horizontal or diagonal",
     [](const Pick &n) {
         // One length serves both axes, so a diagonal is exactly 45 degrees. When both directions
         // come out 0 the line shrinks to a single point.
         int x = n(-10, 70), y = n(-10, 56), length = n(1, 50), dirX = n(-1, 1), dirY = n(-1, 1);
         return Line{x, y, x + dirX * length, y + dirY * length};
     }},
    {"through the clip edges",
     [](const Pick &n) {
         // The ends lie on or beyond opposite sides, so x spans both clip rectangles; y may still
         // miss them.
         return Line{n(-300, 0), n(-200, 100), n(kWidth, 400), n(-100, 250)};
     }},
    {"off the canvas",
     [](const Pick &n) {
         // Both ends lie beyond the same edge, so the segment between them cannot cross the
         // canvas.
         int side = n(0, 3);
         int along1 = n(-50, 110), along2 = n(-50, 110);
         switch (side) {
         case 0:
             return Line{along1, n(-60, -1), along2, n(-60, -1)};
         case 1:
             return Line{along1, n(kHeight, 120), along2, n(kHeight, 120)};
         case 2:
             return Line{n(-60, -1), along1, n(-60, -1), along2};
         default:
             return Line{n(kWidth, 120), along1, n(kWidth, 120), along2};
         }
     }},
    {"long, ends far out",
     [](const Pick &n) {
         // These ends fit in Sint16, so the casts in the test lose nothing, but the distance
         // between two of them can reach 64000, which does not fit.
         return Line{n(-32000, 32000), n(-32000, 32000), n(-32000, 32000), n(-32000, 32000)};
     }},
};

// Clip rectangles: the whole canvas, and an inner one.
const SDL_Rect kClips[] = {{0, 0, kWidth, kHeight}, {7, 5, 40, 31}};

class GfxAalineTest : public ::testing::TestWithParam<Depth> {};

TEST_P(GfxAalineTest, EveryKindOfLineMatchesTheLibrary) {
    // A fixed seed makes a failure repeat on the next run.
    std::mt19937 random(1427);
    const Pick pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (const LineKind &kind : kKinds) {
        for (SDL_Rect clip : kClips) {
            for (Uint8 a : {Uint8(255), Uint8(196), Uint8(48), Uint8(1)}) {
                Surface library(gfxtest::makeCanvas(GetParam(), kWidth, kHeight, random));
                ASSERT_TRUE(library);
                SDL_SetClipRect(library.get(), &clip);
                // Copied before the first line is drawn, so a later difference comes from the
                // drawing.
                Surface ours(gfxtest::copyOf(library.get()));
                const Uint8 r = static_cast<Uint8>(pick(0, 255)), g = static_cast<Uint8>(pick(0, 255)),
                            b = static_cast<Uint8>(pick(0, 255));
                // The canvas is not reset between lines, so translucent ones also blend over
                // earlier results.
                for (int k = 0; k < 40; ++k) {
                    const Line l = kind.make(pick);
                    const Sint16 x1 = static_cast<Sint16>(l.x1), y1 = static_cast<Sint16>(l.y1),
                                 x2 = static_cast<Sint16>(l.x2), y2 = static_cast<Sint16>(l.y2);
                    const int expected = ::aalineRGBA(library.get(), x1, y1, x2, y2, r, g, b, a);
                    ASSERT_EQ(standin::aalineRGBA(ours.get(), x1, y1, x2, y2, r, g, b, a), expected);
                    // Checked after each line, so the message names the first one that differs.
                    ASSERT_TRUE(gfxtest::sameSurfaces(library.get(), ours.get()))
                        << kind.name << ": " << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2
                        << " alpha " << int(a) << " clip " << clip.x << "," << clip.y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, GfxAalineTest, ::testing::ValuesIn(gfxtest::screenDepths()),
                         gfxtest::depthName);

} // namespace
