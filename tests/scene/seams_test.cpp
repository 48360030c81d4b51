// The loading-screen lines of the flake set-up, the reins of the sleigh and the
// star's probes, seen through recording stand-ins for the loading screen, SDL_gfx's
// aalineRGBA and probeCollision. This program defines them itself, so the
// linker takes these instead of the program's and the library's; the probe
// stand-in answers as the real one does.
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/probe.h"
#include "scene/sleigh.h"
#include "scene/star.h"
#include "scene/loading_lines.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <cstdio>

#include <SDL/SDL_gfxPrimitives.h>

#include <string>
#include <vector>

namespace {

struct ProgressLine {
    std::string text;
    int y;
    int percent;
};
std::vector<ProgressLine> progressLines;
std::vector<double> speedsBeforeSort; // as they stand when the sorting line starts

struct Line {
    int x1, y1, x2, y2;
    int r, g, b, a;
};
std::vector<Line> lines;

int probeCount = 0; // probeCollision calls (the snowfall and set-up use probeAt)

} // namespace

ProbeResult probeCollision(int x, int y, int layer) {
    ++probeCount;
    return probeAt(x, y, layer);
}

namespace {
// The loading screen's stand-in, put in the scene record in place of the
// real one after the pack has loaded.
void recordLine(std::string text, int y, int percent) {
    if (text == "Sorting flakes" && percent == kTextOnly)
        for (const Flake &flake : scene.flakes)
            speedsBeforeSort.push_back(flake.speed);
    progressLines.push_back({text, y, percent});
}
} // namespace

int aalineRGBA(SDL_Surface *, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
               Uint8 a) {
    lines.push_back({x1, y1, x2, y2, r, g, b, a});
    return 0;
}

namespace {

std::vector<int> percentsOf(const std::string &text, int y) {
    std::vector<int> percents;
    for (const ProgressLine &line : progressLines)
        if (line.text == text) {
            EXPECT_EQ(line.y, y) << text;
            percents.push_back(line.percent);
        }
    return percents;
}

// The sorting line's values worked out from the speeds before the sort: one
// line per tenth pass, with the exchanges of that pass.
std::vector<int> expectedSortingPercents(std::vector<double> speeds, int &passes) {
    std::vector<int> percents{-1};
    for (int pass = 0;; ++pass) {
        int exchanges = 0;
        for (size_t i = 0; i + 1 < speeds.size(); ++i)
            if (speeds[i] > speeds[i + 1]) {
                std::swap(speeds[i], speeds[i + 1]);
                ++exchanges;
            }
        if (pass % 10 == 0)
            percents.push_back(static_cast<int>((8096 - exchanges) * 0.01235177865612648));
        if (exchanges == 0) {
            passes = pass + 1;
            break;
        }
    }
    percents.push_back(100);
    return percents;
}

class SeamTest : public SceneTest {
  protected:
    void SetUp() override {
        progressLines.clear();
    scene.loadingLine = recordLine;
        speedsBeforeSort.clear();
        lines.clear();
        probeCount = 0;
    }
};

// Chosen so that the last sort pass (the one with no exchange) is a tenth
// pass, which shows 99 before the closing 100.
constexpr uint32_t kSortSeed = 6;

TEST_F(SeamTest, FlakeSetUpReportsItsProgressExactly) {
    openScreen(64, 48);
    loadPack(FixturePack(), "progress");
    progressLines.clear();
    scene.loadingLine = recordLine;
    seedRandom(kSortSeed);
    ASSERT_EQ(setUpFlakes(), 1);

    EXPECT_EQ(percentsOf("Loading flake images", 145), (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));

    std::vector<int> initializing{0};
    for (int n = 100; n <= 8000; n += 100)
        initializing.push_back(n * 100 / 8096);
    initializing.push_back(100);
    EXPECT_EQ(percentsOf("Initializing flakes", 160), initializing);
    EXPECT_EQ(initializing[1], 1);
    EXPECT_EQ(initializing[80], 98);

    ASSERT_EQ(speedsBeforeSort.size(), static_cast<size_t>(kDefaultFlakeCount));
    int passes = 0;
    std::vector<int> sorting = expectedSortingPercents(speedsBeforeSort, passes);
    ASSERT_EQ((passes - 1) % 10, 0) << "the seed no longer ends on a tenth pass: " << passes << " passes";
    EXPECT_EQ(sorting[sorting.size() - 2], 99); // 8096 x the multiplier falls short of 100
    EXPECT_EQ(percentsOf("Sorting flakes", 175), sorting);

    // The three lines follow each other: pictures, placement, sorting.
    ASSERT_EQ(progressLines.size(), 7 + initializing.size() + sorting.size());
    EXPECT_EQ(progressLines[7].text, "Initializing flakes");
    EXPECT_EQ(progressLines[7 + initializing.size()].text, "Sorting flakes");
}

// Another count steps its bars by its own size: a line every 100 flakes,
// each within a point below the exact share, never 100 before the closing
// line, the whole count at 99 as the default's 8096 are.
TEST_F(SeamTest, AnotherCountStepsItsBarsByItsOwnSize) {
    openScreen(64, 48);
    loadPack(FixturePack(), "progress-count");
    progressLines.clear();
    scene.loadingLine = recordLine;
    scene.flakeCount = 2000;
    seedRandom(kSortSeed);
    ASSERT_EQ(setUpFlakes(), 1);
    std::vector<int> initializing = percentsOf("Initializing flakes", 160);
    ASSERT_EQ(initializing.size(), 2u + 2000 / 100);
    EXPECT_EQ(initializing.front(), 0);
    EXPECT_EQ(initializing.back(), 100);
    for (int k = 1; k <= 20; ++k) {
        const int exact = k * 100 * 100 / 2000;
        EXPECT_GE(initializing[k], exact - 1) << k * 100 << " flakes";
        EXPECT_LE(initializing[k], exact) << k * 100 << " flakes";
        EXPECT_LT(initializing[k], 100) << k * 100 << " flakes";
    }
    EXPECT_EQ(initializing[20], 99);
    std::vector<int> sorting = percentsOf("Sorting flakes", 175);
    ASSERT_GE(sorting.size(), 3u);
    EXPECT_EQ(sorting.front(), kTextOnly);
    for (size_t i = 1; i + 1 < sorting.size(); ++i)
        EXPECT_LT(sorting[i], 100) << "line " << i;
    EXPECT_EQ(sorting.back(), 100);
}

TEST_F(SeamTest, MissingFourthFlakePictureStopsAfterFiftyPercent) {
    openScreen(32, 24);
    FixturePack pack;
    pack.width = 32;
    pack.height = 24;
    loadPack(pack, "noflake4");
    std::remove((scene.dataFolder + "Flake4.png").c_str());
    progressLines.clear();
    scene.loadingLine = recordLine;
    EXPECT_EQ(setUpFlakes(), 0);
    EXPECT_EQ(percentsOf("Loading flake images", 145), (std::vector<int>{0, 16, 33, 50}));
    EXPECT_EQ(progressLines.size(), 4u); // no "Initializing flakes" line
}

class ReinTest : public SeamTest {
  protected:
    // A flight in `direction` at `size`, at sleighX 200, drawn by one step.
    void flyOnce(int direction, int size) {
        openScreen(640, 400);
        loadPack(FixturePack(), "reins");
        scene.sleighDirection = direction;
        scene.sleighSize = size;
        scene.sleighX = 200;
        scene.sleighSpeed = 0;
        scene.sleighAmplitude = 40;
        scene.sleighWavelength = 300;
        scene.sleighBaseY = -50;
        lines.clear();
        stepSleigh();
    }
};

TEST_F(ReinTest, FullSizeFlightDrawsThreeReinsBetweenTheAnchors) {
    for (int direction : {1, -1}) {
        flyOnce(direction, 0);
        const int rw = scene.sleighImages[direction > 0 ? 6 : 4]->w;
        const int side = direction > 0 ? 1 : 0;
        const int sleighAnchorX[2] = {15, 39}, reindeerAnchorX[2] = {22, 35};
        int fromX = 200 + sleighAnchorX[side], fromY = sleighPathY(200) + 23;
        ASSERT_EQ(lines.size(), 3u) << "direction " << direction;
        for (int k = 1; k <= 3; ++k) {
            int edge = 200 + direction * k * (rw + 10);
            int toX = edge + reindeerAnchorX[side], toY = sleighPathY(edge) + 31;
            const Line &line = lines[k - 1];
            EXPECT_EQ(line.x1, fromX);
            EXPECT_EQ(line.y1, fromY);
            EXPECT_EQ(line.x2, toX);
            EXPECT_EQ(line.y2, toY);
            EXPECT_EQ(line.r, 82);
            EXPECT_EQ(line.g, 33);
            EXPECT_EQ(line.b, 0);
            EXPECT_EQ(line.a, 196);
            fromX = toX;
            fromY = toY;
        }
        TearDown();
    }
}

TEST_F(ReinTest, HalfSizeFlightDrawsNoReins) {
    for (int direction : {1, -1}) {
        flyOnce(direction, 1);
        EXPECT_TRUE(lines.empty()) << "direction " << direction;
        // The train itself is drawn: the sleigh's body colour at its place.
        uint32_t pixel = getPixel(scene.screen, 205, sleighPathY(200) + 5);
        EXPECT_EQ(pixel, mapRgb(scene.screen, 160, 30, 30)) << "direction " << direction;
        TearDown();
    }
}

// A flight drawn in the frame it starts, at its start position: the reins
// run between the anchors of the start position.
TEST_F(ReinTest, NewFlightIsDrawnAtItsStartPosition) {
    openScreen(320, 240);
    loadPack(FixturePack(), "startreins");
    uint32_t seed = findSeed(2, [](const std::vector<int> &d) { return d[1] % 101 > 49; }); // full size
    useVirtualClock(scene.nextSleighTime + 1);
    seedRandom(seed);
    lines.clear();
    stepSleigh();
    ASSERT_EQ(scene.sleighSize, 0);
    ASSERT_EQ(lines.size(), 3u);
    const int direction = scene.sleighDirection;
    const int sw = scene.sleighImages[direction > 0 ? 2 : 0]->w,
              rw = scene.sleighImages[direction > 0 ? 6 : 4]->w;
    const int start = direction > 0 ? -sw - 3 * (rw + 10) : 320 + 3 * (rw + 10);
    EXPECT_EQ(lines[0].x1, start + (direction > 0 ? 39 : 15));
    EXPECT_EQ(lines[0].y1, sleighPathY(start) + 23);
    const int third = start + direction * 3 * (rw + 10);
    EXPECT_EQ(lines[2].x2, third + (direction > 0 ? 35 : 22));
}

class StarProbeTest : public SeamTest {};

TEST_F(StarProbeTest, TheStarProbesLayerZeroOnlyWhileItFades) {
    openScreen(64, 48);
    loadPack(FixturePack(), "starprobe");
    scene.nextStarTime = 1000000;
    struct PhaseCase {
        int phaseBefore, probes;
    };
    for (PhaseCase c : {PhaseCase{0, 1}, PhaseCase{130, 1}, PhaseCase{280, 1}, PhaseCase{290, 0},
                        PhaseCase{300, 0}, PhaseCase{1000, 0}}) {
        scene.starPhase = c.phaseBefore;
        probeCount = 0;
        stepStar();
        EXPECT_EQ(probeCount, c.probes) << "phase " << c.phaseBefore + 10;
    }
}

} // namespace
