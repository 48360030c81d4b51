// One frame of snowfall, driven flake by flake on tiny scenes: the other
// flakes are parked (still, drawing no random numbers) and the random draws
// of the frame are chosen through the seed.
#include "scene/snowfall.h"

#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "scene/layers.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kW = 16; // the tiny screen of most cases
constexpr int kH = 12;
constexpr double kPhaseScale = 0.0031415926500000003; // radians per wind phase step

double windAt(int phase) {
    return 0.5 * std::sin(phase * kPhaseScale);
}
int rollOf(int draw) {
    return draw % 100 + 1;
}

class SnowfallTest : public SceneTest {
  protected:
    // A blank kW x kH scene with every flake parked, and a wind that is 0
    // during the coming frame (phase -1 moving up to 0, no turn drawn).
    void blank(int width = kW, int height = kH) {
        freeSceneSurfaces();
        makeBlankScene(width, height);
        parkFlakes();
        scene.windPhase = -1;
        scene.windDirection = 1;
    }
    // The flake under test: the last in the array, drawn over every other.
    Flake &subject() { return scene.flakes.back(); }
    void place(double x, double y, double speed, int layer) {
        subject() = Flake{x, y, kLayerShrink[layer], speed, layer, nullptr};
    }
    void step(uint32_t seed) {
        seedRandom(seed);
        stepSnowfall();
    }
};

// ---- Wind ----------------------------------------------------------------

struct WindCase {
    int phase, direction; // before the frame
    int turnDraw;         // -1: no turn expected; 0: a draw below 50 (mod 100); 1: 50 or more
    int phaseAfter;
};

const WindCase kWindCases[] = {
    {0, 1, 0, 1},           {0, 1, 1, -1},       {0, -1, 0, 1},        {-5000, -1, 0, -4999},
    {-5000, -1, 1, -5001},  {10000, 1, 1, 9999}, {10000, 1, 0, 10001}, {4999, 1, -1, 5000},
    {-4999, -1, -1, -5000}, {123, -1, -1, 122},
};

TEST_F(SnowfallTest, WindTurnsAtMultiplesOf5000AndDriftsByTheNewPhase) {
    for (const WindCase &c : kWindCases) {
        blank();
        scene.windPhase = c.phase;
        scene.windDirection = c.direction;
        place(5.0, 3.0, 2.0, 0);
        uint32_t seed = findSeed(1, [&](const std::vector<int> &d) {
            return c.turnDraw < 0 || (d[0] % 100 < 50) == (c.turnDraw == 0);
        });
        step(seed);
        EXPECT_EQ(scene.windPhase, c.phaseAfter) << "from " << c.phase;
        EXPECT_EQ(randomDrawCount(), c.turnDraw < 0 ? 1u : 2u) << "from " << c.phase;
        EXPECT_EQ(subject().x, 5.0 + windAt(c.phaseAfter) * 2.0) << "from " << c.phase;
        EXPECT_EQ(subject().y, 5.0);
        EXPECT_DOUBLE_EQ(windValue(), windAt(c.phaseAfter));
    }
}

// The wind setting scales the drift, and only the drift: the fall and the
// draws are those of the usual wind.
TEST_F(SnowfallTest, TheWindScaleMultipliesTheDrift) {
    for (double scale : {0.0, 0.5, 1.0, 3.0}) {
        blank();
        scene.windScale = scale;
        scene.windPhase = 499; // 500 in the frame: the wind near its strongest
        place(6.0, 3.0, 2.0, 0);
        step(1);
        EXPECT_EQ(windValue(), scale * windAt(500)) << "scale " << scale;
        EXPECT_EQ(subject().x, 6.0 + scale * windAt(500) * 2.0) << "scale " << scale;
        EXPECT_EQ(subject().y, 5.0) << "scale " << scale;
        EXPECT_EQ(randomDrawCount(), 1u) << "scale " << scale;
    }
    EXPECT_GT(6.0 + 3.0 * windAt(500) * 2.0, 8.9); // three times the usual 1.5 px
}

// ---- Landing: slide, settle, mark ------------------------------------------

// A flake of `layer` at (7.5, 5) falling 1 px: it looks at (7, 7).
struct Landing {
    int layer;
    double x = 7.5;
};

TEST_F(SnowfallTest, NoFlakeSlidesInAFrameRollingOneToFour) {
    for (int roll : {1, 4, 5, 50, 96, 100}) {
        blank();
        setPixelRgb(scene.collisionLayers[15], 7, 7, 200, 100, 50); // a peak, both diagonals free
        place(7.5, 5.0, 1.0, 15);
        uint32_t seed = findSeed(4, [&](const std::vector<int> &d) { return rollOf(d[0]) == roll; });
        std::vector<int> draws = drawsAfterSeed(seed, 4);
        step(seed);
        if (roll >= 5) {
            EXPECT_EQ(subject().x, 8.5) << "roll " << roll; // to the right first
            EXPECT_EQ(subject().y, 6.0) << "roll " << roll; // a slide keeps y
            EXPECT_EQ(randomDrawCount(), 1u);
        } else {
            // Layer 15 always settles, then restarts at the top.
            EXPECT_EQ(randomDrawCount(), 4u) << "roll " << roll;
            EXPECT_EQ(subject().x, fractionOf(draws[2]) * (kW - 1)) << "roll " << roll;
            EXPECT_EQ(subject().y, draws[3] % 2) << "roll " << roll;
        }
    }
}

TEST_F(SnowfallTest, SlidesLeftWhenRightIsBlockedAndKeepsY) {
    blank();
    setPixelRgb(scene.collisionLayers[15], 7, 7, 200, 100, 50);
    setPixelRgb(scene.collisionLayers[15], 8, 7, 200, 100, 50);
    place(7.5, 5.0, 1.0, 15);
    step(findSeed(1, [](const std::vector<int> &d) { return rollOf(d[0]) == 50; }));
    EXPECT_EQ(subject().x, 6.5);
    EXPECT_EQ(subject().y, 6.0);
    // In the next frame it falls on from there, past the peak.
    scene.windPhase = -1;
    step(findSeed(1, [](const std::vector<int> &d) { return rollOf(d[0]) == 50; }));
    EXPECT_EQ(subject().x, 6.5);
    EXPECT_EQ(subject().y, 7.0);
}

struct EdgeCase {
    double x;
    std::vector<int> freeColumns; // of the row under the flake; the rest is solid
    double xAfter;                // -1: no slide, the flake settles and restarts
};

TEST_F(SnowfallTest, SlidesNeverEnterColumnZeroButMayEnterTheLastColumn) {
    const EdgeCase cases[] = {
        {1.5, {0}, -1},                 // 1.5 - 1 truncates to 0: no slide left
        {2.5, {1}, 1.5},                // column 1 may be entered
        {kW - 1.5, {kW - 1}, kW - 0.5}, // into the last column
        {kW - 0.5, {}, -1},             // no column beyond the last
        {0.5, {1}, 1.5},                // right from column 0
    };
    for (const EdgeCase &c : cases) {
        blank();
        for (int x = 0; x < kW; ++x)
            setPixelRgb(scene.collisionLayers[15], x, 7, 200, 100, 50);
        for (int x : c.freeColumns)
            setPixelRgb(scene.collisionLayers[15], x, 7, 0, 0, 0);
        place(c.x, 5.0, 1.0, 15);
        step(findSeed(1, [](const std::vector<int> &d) { return rollOf(d[0]) == 60; }));
        if (c.xAfter >= 0) {
            EXPECT_EQ(subject().x, c.xAfter) << "from " << c.x;
            EXPECT_EQ(randomDrawCount(), 1u) << "from " << c.x;
        } else {
            EXPECT_EQ(randomDrawCount(), 4u) << "from " << c.x; // settle, restart x and y
            EXPECT_LE(subject().y, 1.0) << "from " << c.x;
            int column = static_cast<int>(c.x);
            EXPECT_EQ(getPixel(scene.collisionLayers[15], column, 6), mapRgb(scene.background, 200, 100, 50));
        }
    }
}

struct SettleCase {
    int layer;
    int settleDraw; // the settle test's draw mod 16
    bool settles;
};

TEST_F(SnowfallTest, SolidLandingSettlesWithChanceLayerPlusOneIn16) {
    const SettleCase cases[] = {
        {0, 0, true},   {0, 1, false}, {6, 6, true},    {6, 7, false},
        {15, 15, true}, {15, 0, true}, {14, 15, false},
    };
    for (const SettleCase &c : cases) {
        blank();
        SDL_Surface *layer = scene.collisionLayers[c.layer];
        for (int x = 0; x < kW; ++x)
            setPixelRgb(layer, x, 7, 200, 100, 50);
        place(7.5, 5.0, 1.0, c.layer);
        uint32_t before = getPixel(scene.background, 7, 6);
        uint32_t seed = findSeed(
            2, [&](const std::vector<int> &d) { return rollOf(d[0]) == 50 && d[1] % 16 == c.settleDraw; });
        step(seed);
        EXPECT_EQ(randomDrawCount(), 4u);
        uint32_t snow = getPixel(layer, 7, 7);
        if (c.settles) {
            EXPECT_EQ(getPixel(layer, 7, 6), snow) << "layer " << c.layer;
            EXPECT_EQ(getPixel(scene.background, 7, 6), snow) << "layer " << c.layer;
        } else {
            EXPECT_EQ(getPixel(layer, 7, 6), mapRgb(layer, 0, 0, 0)) << "layer " << c.layer;
            EXPECT_EQ(getPixel(scene.background, 7, 6), before) << "layer " << c.layer;
        }
    }
}

// Flakes step one after another: snow that one flake settles is already
// there for the next flake of its layer and column, though that one comes
// from the open sky above the old snow.
TEST_F(SnowfallTest, AFlakeMeetsTheSnowThatTheFlakeBeforeItSettled) {
    blank();
    for (int x = 0; x < kW; ++x)
        setPixelRgb(scene.collisionLayers[15], x, 7, 200, 100, 50);
    Flake &first = scene.flakes[scene.flakes.size() - 2];
    first = Flake{7.5, 5.0, 1, 1.0, 15, nullptr}; // lands on the ground at (7, 7), settles at (7, 6)
    place(7.5, 4.0, 1.0, 15);                     // falls to (7, 5): above the ground, onto that snow
    // A roll of 2: no slides; layer 15 settles on any draw.
    step(findSeed(1, [](const std::vector<int> &d) { return rollOf(d[0]) == 2; }));
    const uint32_t snow = getPixel(scene.collisionLayers[15], 7, 7);
    EXPECT_EQ(getPixel(scene.collisionLayers[15], 7, 6), snow);
    EXPECT_EQ(getPixel(scene.collisionLayers[15], 7, 5), snow);
    EXPECT_EQ(layerTop(15, 7), 5);
    EXPECT_EQ(randomDrawCount(), 7u); // the roll, then a settle and a restart for each
    EXPECT_LT(subject().y, 2.0);
}

TEST_F(SnowfallTest, CoveredLandingGrowsItsLayerButNeverTheBackground) {
    for (int settleDraw : {0, 3, 4, 15}) {
        blank();
        for (int x = 0; x < kW; ++x) {
            setPixelRgb(scene.collisionLayers[3], x, 7, 200, 100, 50);
            setPixelRgb(scene.collisionLayers[9], x, 7, 30, 30, 30); // in front of layer 3
        }
        place(7.5, 5.0, 1.0, 3);
        uint64_t background = surfaceDigest(scene.background);
        uint64_t nearer = surfaceDigest(scene.collisionLayers[9]);
        step(findSeed(
            2, [&](const std::vector<int> &d) { return rollOf(d[0]) == 2 && d[1] % 16 == settleDraw; }));
        EXPECT_EQ(randomDrawCount(), 4u);
        uint32_t expected = settleDraw <= 3 ? mapRgb(scene.background, 200, 100, 50) : 0;
        EXPECT_EQ(getPixel(scene.collisionLayers[3], 7, 6), expected) << "draw " << settleDraw;
        EXPECT_EQ(surfaceDigest(scene.background), background) << "draw " << settleDraw;
        EXPECT_EQ(surfaceDigest(scene.collisionLayers[9]), nearer) << "draw " << settleDraw;
    }
}

TEST_F(SnowfallTest, MagentaLandingMarksOnlyInFramesRollingAbove96) {
    struct MarkCase {
        int layer, roll;
        bool marks;
    };
    const MarkCase cases[] = {{4, 5, false}, {4, 96, false}, {4, 97, true}, {4, 100, true},
                              {0, 97, true}, {15, 99, true}, {0, 2, false}};
    for (const MarkCase &c : cases) {
        blank();
        SDL_Surface *layer = scene.collisionLayers[c.layer];
        for (int x = 0; x < kW; ++x)
            setPixelRgb(layer, x, 7, 255, 0, 255); // glass: nowhere to slide
        setPixelRgb(scene.background, 7, 6, 40, 90, 130);
        place(7.5, 5.0, 1.0, c.layer);
        uint32_t seed = findSeed(3, [&](const std::vector<int> &d) { return rollOf(d[0]) == c.roll; });
        std::vector<int> draws = drawsAfterSeed(seed, 3);
        step(seed);
        // No settle draw for glass: the roll and the restart's two.
        EXPECT_EQ(randomDrawCount(), 3u) << "roll " << c.roll;
        EXPECT_EQ(subject().x, fractionOf(draws[1]) * (kW - 1));
        EXPECT_EQ(subject().y, draws[2] % 2);
        // The expected mark: white at alpha 48 blended by SDL_gfx onto the same colour.
        SDL_Surface *expected = makeSurface(1, 1);
        setPixelRgb(expected, 0, 0, 40, 90, 130);
        pixelRGBA(expected, 0, 0, 255, 255, 255, 48);
        if (c.marks) {
            EXPECT_EQ(getPixel(layer, 7, 6), mapRgb(layer, 255, 0, 255)) << "roll " << c.roll;
            EXPECT_EQ(getPixel(scene.background, 7, 6), getPixel(expected, 0, 0)) << "roll " << c.roll;
            EXPECT_NE(getPixel(expected, 0, 0), mapRgb(expected, 40, 90, 130));
        } else {
            EXPECT_EQ(getPixel(layer, 7, 6), mapRgb(layer, 0, 0, 0)) << "roll " << c.roll;
            EXPECT_EQ(getPixel(scene.background, 7, 6), mapRgb(layer, 40, 90, 130)) << "roll " << c.roll;
        }
        SDL_FreeSurface(expected);
    }
}

// ---- Borders ---------------------------------------------------------------

// A start x from which a drift of wind x speed ends on `target`, to the last
// bit on the side asked for: at least `target` when `atLeast`, else at most.
double startFor(double target, double wind, double speed, bool atLeast) {
    double x = target - wind * speed;
    while (atLeast ? x + wind * speed < target : x + wind * speed > target)
        x = std::nextafter(x, atLeast ? 1e9 : -1e9);
    return x;
}

TEST_F(SnowfallTest, WrapsToTheOppositeEdgeWithoutTheOvershoot) {
    struct WrapCase {
        double target; // x after the drift
        bool atLeast;  // which side of the target the drift may round to
        double xAfter; // -99: stays where the drift took it
    };
    const double stays = -99;
    const WrapCase cases[] = {
        {kW + 0.3, true, 0.0},   {double(kW), true, 0.0}, {kW - 0.01, false, stays},
        {-1.0, false, kW - 1.0}, {-0.4, true, stays},     {-1.7, false, kW - 1.0},
    };
    const double wind = windAt(500);
    for (const WrapCase &c : cases) {
        blank();
        scene.windPhase = 499; // 500 in the frame: the wind near its strongest
        const double start = startFor(c.target, wind, 2.0, c.atLeast);
        place(start, 3.0, 2.0, 0);
        step(1);
        EXPECT_EQ(subject().x, c.xAfter == stays ? start + wind * 2.0 : c.xAfter) << "drift to " << c.target;
        EXPECT_EQ(subject().y, 5.0);
        EXPECT_EQ(randomDrawCount(), 1u);
    }
    // -0.4 is drawn in column 0.
    blank();
    fillRgb(scene.screen, 0, 0, 0);
    scene.windPhase = 499;
    place(startFor(-0.4, wind, 2.0, true), 3.0, 2.0, 15);
    step(1);
    EXPECT_EQ(getPixel(scene.screen, 0, 5), mapRgb(scene.screen, 255, 255, 255));
}

TEST_F(SnowfallTest, RestartsAtTheBottomWithoutTheWrapAndProbesAtOnce) {
    for (bool solidAtTop : {false, true}) {
        blank();
        if (solidAtTop)
            for (int x = 0; x < kW; ++x)
                for (int y = 1; y <= 3; ++y)
                    setPixelRgb(scene.collisionLayers[15], x, y, 90, 90, 90);
        scene.windPhase = 499;
        place(15.8, 9.0, 2.5, 15); // drifts past the right edge as it reaches the last row
        uint32_t seed = findSeed(6, [](const std::vector<int> &d) { return rollOf(d[0]) <= 4; });
        std::vector<int> draws = drawsAfterSeed(seed, 6);
        step(seed);
        if (!solidAtTop) {
            EXPECT_EQ(randomDrawCount(), 3u);
            EXPECT_EQ(subject().x, fractionOf(draws[1]) * (kW - 1)); // not 0.0 from a wrap
            EXPECT_EQ(subject().y, fractionOf(draws[2]) * 2.5);
        } else {
            // Probed at its new place in the same frame: it lands, settles, restarts.
            EXPECT_EQ(randomDrawCount(), 6u);
            EXPECT_EQ(subject().x, fractionOf(draws[4]) * (kW - 1));
            EXPECT_EQ(subject().y, draws[5] % 3);
        }
    }
}

// ---- Drawing ---------------------------------------------------------------

TEST_F(SnowfallTest, NearFlakesAreDrawnHalfTheirShrinkUpAndLeft) {
    struct DrawCase {
        int layer;
        double x, y;
        int size; // of the flake's own picture, whatever it is
        int left, top;
    };
    const DrawCase cases[] = {
        {16, 20.7, 15.2, 3, 8, 3}, {16, 20.7, 15.2, 7, 8, 3}, {25, 30.2, 20.9, 5, 27, 17}};
    for (const DrawCase &c : cases) {
        blank(40, 30);
        fillRgb(scene.screen, 0, 0, 0);
        place(c.x, c.y, 0.0, c.layer);
        SDL_Surface *image = makeSurface(c.size, c.size, true);
        SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 255, 255, 255, 255));
        subject().image = image;
        step(1);
        SDL_Surface *s = scene.screen;
        uint32_t white = mapRgb(s, 255, 255, 255), black = mapRgb(s, 0, 0, 0);
        EXPECT_EQ(getPixel(s, c.left, c.top), white) << "layer " << c.layer;
        EXPECT_EQ(getPixel(s, c.left + c.size - 1, c.top + c.size - 1), white) << "layer " << c.layer;
        EXPECT_EQ(getPixel(s, c.left - 1, c.top), black) << "layer " << c.layer;
        EXPECT_EQ(getPixel(s, c.left, c.top - 1), black) << "layer " << c.layer;
        EXPECT_EQ(getPixel(s, c.left + c.size, c.top), black) << "layer " << c.layer;
    }
}

TEST_F(SnowfallTest, DotsDarkenAndFadeWithDepth) {
    for (int layer : {0, 7, 14, 15}) {
        blank();
        fillRgb(scene.screen, 0, 0, 0);
        place(9.2, 4.0, 1.0, layer);
        step(1);
        int shade = layer * 13 + 60;
        SDL_Surface *expected = makeSurface(1, 1);
        fillRgb(expected, 0, 0, 0);
        if (shade == 255)
            setPixelRgb(expected, 0, 0, 255, 255, 255);
        else
            pixelRGBA(expected, 0, 0, shade, shade, shade, shade);
        EXPECT_EQ(getPixel(scene.screen, 9, 5), getPixel(expected, 0, 0)) << "layer " << layer;
        SDL_FreeSurface(expected);
    }
}

// ---- Piles over many frames ----------------------------------------------

class PileTest : public SceneTest {};

TEST_F(PileTest, PilesOnlyGrowUpwardAndShowOnlyWhereSnowLies) {
    const int w = 64, h = 48;
    openScreen(w, h);
    loadPack(winterPack(w, h), "piles");
    seedRandom(2024);
    ASSERT_EQ(setUpFlakes(), 1);
    std::vector<std::vector<uint32_t>> before(kCollisionLayerCount);
    std::vector<uint32_t> background;
    auto read = [&](SDL_Surface *s, std::vector<uint32_t> &out) {
        out.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(getPixel(s, x, y));
    };
    // Layers in the display format, whatever their storage.
    auto readLayer = [&](int k, std::vector<uint32_t> &out) {
        out.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(layerPixel(k, x, y));
    };
    for (int k = 0; k < kCollisionLayerCount; ++k)
        readLayer(k, before[k]);
    read(scene.background, background);

    for (int frame = 0; frame < 1500; ++frame)
        renderFrame();

    const uint32_t black = mapRgb(scene.background, 0, 0, 0);
    const uint32_t magenta = mapRgb(scene.background, 255, 0, 255);
    std::vector<std::vector<uint32_t>> after(kCollisionLayerCount);
    for (int k = 0; k < kCollisionLayerCount; ++k)
        readLayer(k, after[k]);
    int grown = 0, layersGrown = 0;
    for (int k = 0; k < kCollisionLayerCount; ++k) {
        int grownHere = 0;
        for (int i = 0; i < w * h; ++i) {
            if (before[k][i] != black) {
                EXPECT_NE(after[k][i], black) << "layer " << k << " lost snow at " << i % w << "," << i / w;
            } else if (after[k][i] != black) {
                ++grownHere;
                ASSERT_LT(i / w, h - 1);
                EXPECT_NE(after[k][i + w], black)
                    << "layer " << k << " grew in the air at " << i % w << "," << i / w;
            }
        }
        grown += grownHere;
        layersGrown += grownHere > 0;
    }
    EXPECT_GT(grown, 100);
    EXPECT_GE(layersGrown, 10);

    int changed = 0;
    for (int i = 0; i < w * h; ++i) {
        uint32_t now = getPixel(scene.background, i % w, i / w);
        if (now == background[i])
            continue;
        ++changed;
        bool explained = false;
        for (int k = 0; k < kCollisionLayerCount && !explained; ++k)
            explained = after[k][i] != black && (after[k][i] == now || after[k][i] == magenta);
        EXPECT_TRUE(explained) << "background changed without snow at " << i % w << "," << i / w;
    }
    EXPECT_GT(changed, 20);
}

} // namespace

namespace {

// On the smallest screens start-up allows (11 rows; narrower than the star;
// lower than the sleigh's 200 px) every flake stays where the unchecked pixel
// reads of the step can reach it: -1 < x < width, 0 <= y < height - 1.
TEST_F(PileTest, TinyScreensKeepEveryFlakeInside) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{8, 11}, Size{1, 11}, Size{96, 11}, Size{3, 199}}) {
        freeSceneSurfaces();
        openScreen(size.w, size.h);
        loadPack(FixturePack(), "tiny");
        seedRandom(static_cast<uint32_t>(size.w * 1000 + size.h));
        ASSERT_EQ(setUpFlakes(), 1);
        for (int frame = 0; frame < 300; ++frame) {
            renderFrame();
            for (const Flake &f : scene.flakes) {
                ASSERT_GT(f.x, -1.0) << size.w << "x" << size.h << " frame " << frame;
                ASSERT_LT(f.x, size.w) << size.w << "x" << size.h << " frame " << frame;
                ASSERT_GE(f.y, 0.0) << size.w << "x" << size.h << " frame " << frame;
                ASSERT_LT(f.y, size.h - 1.0) << size.w << "x" << size.h << " frame " << frame;
            }
        }
    }
}

} // namespace
