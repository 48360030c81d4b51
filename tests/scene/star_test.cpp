// The star: its fade, where it may show, and its placements.
#include "scene/star.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <vector>

namespace {

constexpr int kStarX = 20, kStarY = 10; // the centre used by most cases

class StarTest : public SceneTest {
  protected:
    void load() {
        openScreen(64, 48);
        loadPack(FixturePack(), "star"); // a 9 x 9 star: opaque body, see-through rim
        useVirtualClock(0);
        scene.starX = kStarX;
        scene.starY = kStarY;
        scene.nextStarTime = 1000000; // no placement during the case
        fillRgb(scene.screen, 0, 0, 0);
    }
    int bodyAlpha() {
        uint8_t r, g, b, a;
        SDL_GetRGBA(getPixel(scene.starImage, 4, 4), scene.starImage->format, &r, &g, &b, &a);
        return a;
    }
};

TEST_F(StarTest, FadesInThenOutAndHidesFromPhase300) {
    struct FadeCase {
        int phaseBefore;
        int alpha; // of the star's opaque body this frame; -1: not drawn
    };
    const FadeCase cases[] = {{0, 255 - 246}, {130, 255 - 116}, {140, 255 - 110}, {280, 255 - 250},
                              {290, -1},      {300, -1},        {5000, -1}};
    for (const FadeCase &c : cases) {
        load();
        scene.starPhase = c.phaseBefore;
        const uint64_t screen = surfaceDigest(scene.screen), image = surfaceDigest(scene.starImage);
        stepStar();
        EXPECT_EQ(scene.starPhase, c.phaseBefore + 10);
        if (c.alpha < 0) {
            EXPECT_EQ(surfaceDigest(scene.screen), screen) << "phase " << c.phaseBefore + 10;
            EXPECT_EQ(surfaceDigest(scene.starImage), image) << "phase " << c.phaseBefore + 10;
        } else {
            EXPECT_EQ(bodyAlpha(), c.alpha) << "phase " << c.phaseBefore + 10;
            EXPECT_NE(getPixel(scene.screen, kStarX, kStarY), 0u) << "phase " << c.phaseBefore + 10;
            EXPECT_EQ(getPixel(scene.screen, kStarX - 5, kStarY), 0u) << "left of the picture";
            EXPECT_EQ(getPixel(scene.screen, kStarX + 3, kStarY + 3), getPixel(scene.screen, kStarX, kStarY));
        }
        TearDown();
    }
}

// Turned off, the star is never placed, even when one is due, and the step
// draws no number and nothing on the screen.
TEST_F(StarTest, TurnedOffItNeverShowsNorDrawsANumber) {
    load();
    scene.starShows = false;
    scene.nextStarTime = 0;
    scene.starPhase = 0;
    const uint64_t screen = surfaceDigest(scene.screen);
    const uint64_t draws = randomDrawCount();
    for (int frame = 0; frame < 2000; ++frame) {
        useVirtualClock(static_cast<uint32_t>(frame) * 33);
        stepStar();
    }
    EXPECT_EQ(randomDrawCount(), draws);
    EXPECT_EQ(scene.starPhase, 0);
    EXPECT_EQ(scene.starX, kStarX);
    EXPECT_EQ(surfaceDigest(scene.screen), screen);
    EXPECT_TRUE(scene.markedAreas.empty());
}

TEST_F(StarTest, EveryFrameFadesTheUntouchedStarAfresh) {
    load();
    scene.starPhase = 0;
    stepStar();
    stepStar();
    EXPECT_EQ(bodyAlpha(), 255 - 236); // phase 20 from the original, not twice faded
}

TEST_F(StarTest, ShowsOnlyWhereCollisionLayerZeroIsFree) {
    struct FreeCase {
        int layer; // set at the star's centre; -1: none
        int dx;    // offset of that pixel from the centre
        bool drawn;
    };
    const FreeCase cases[] = {{-1, 0, true}, {0, 0, false}, {5, 0, true}, {15, 0, true}, {0, 1, true}};
    for (const FreeCase &c : cases) {
        load();
        if (c.layer >= 0)
            setPixelRgb(scene.collisionLayers[c.layer], kStarX + c.dx, kStarY, 100, 100, 100);
        scene.starPhase = 40;
        const uint64_t screen = surfaceDigest(scene.screen);
        stepStar();
        EXPECT_EQ(scene.starPhase, 50);
        EXPECT_EQ(surfaceDigest(scene.screen) != screen, c.drawn) << "layer " << c.layer << " dx " << c.dx;
        TearDown();
    }
}

TEST_F(StarTest, APlacementComesOnlyAfterItsTimeAndRestartsTheFade) {
    load();
    scene.starPhase = 70;
    scene.nextStarTime = 500;
    useVirtualClock(500);
    seedRandom(1);
    stepStar();
    EXPECT_EQ(randomDrawCount(), 0u);
    EXPECT_EQ(scene.starPhase, 80);
    for (uint32_t seed : {2u, 99u, 12345u}) {
        useVirtualClock(501);
        scene.nextStarTime = 500;
        seedRandom(seed);
        std::vector<int> d = drawsAfterSeed(seed, 3);
        stepStar();
        EXPECT_EQ(randomDrawCount(), 3u);
        EXPECT_EQ(scene.starX, d[0] % (64 - 9));
        EXPECT_EQ(scene.starY, d[1] % (48 - 16 + 1));
        EXPECT_EQ(scene.nextStarTime, 501u + static_cast<uint32_t>(d[2] % 15001));
        EXPECT_EQ(scene.starPhase, 10);
    }
}

// Tick counts wrap after 2^32 ms: a placement due just before the wrap comes
// after it, and one due just after it does not come early.
TEST_F(StarTest, PlacementsAreDueAcrossTheTickWrap) {
    struct WrapCase {
        uint32_t due, now;
        bool placed;
    };
    const WrapCase cases[] = {
        {0xFFFFFFF0u, 0xFFFFFFF0u, false}, {0xFFFFFFF0u, 0xFFFFFFF1u, true}, {0xFFFFFFF0u, 2, true},
        {0xFFFFFFF0u, 15000, true},        {40, 0xFFFFFFF0u, false},         {40, 41, true},
    };
    for (const WrapCase &c : cases) {
        load();
        scene.starPhase = 500;
        scene.nextStarTime = c.due;
        useVirtualClock(c.now);
        seedRandom(3);
        stepStar();
        EXPECT_EQ(scene.starPhase == 10, c.placed) << std::hex << "due " << c.due << " now " << c.now;
        if (c.placed) {
            EXPECT_EQ(scene.nextStarTime, c.now + static_cast<uint32_t>(drawsAfterSeed(3, 3)[2] % 15001));
        }
        TearDown();
    }
}

// A screen no wider than the star: no division by zero, the centre stays on
// the screen and the picture is clipped.
TEST_F(StarTest, NarrowScreensKeepTheStarOnTheScreen) {
    for (int width : {1, 5, 9, 10}) {
        freeSceneSurfaces();
        makeBlankScene(width, 11);
        scene.starOriginal = makeSurface(9, 9, true);
        scene.starImage = makeSurface(9, 9, true);
        SDL_FillRect(scene.starOriginal, nullptr,
                     SDL_MapRGBA(scene.starOriginal->format, 255, 255, 200, 255));
        for (uint32_t seed : {1u, 2u, 3u}) {
            seedRandom(seed);
            placeStar();
            EXPECT_GE(scene.starX, 0);
            EXPECT_LT(scene.starX, width);
            EXPECT_LE(scene.starY, 11 - 11 / 3);
            scene.starPhase = 100;
            stepStar();
        }
        if (width <= 9) {
            EXPECT_EQ(scene.starX, 0);
        }
    }
}

} // namespace
