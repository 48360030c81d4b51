// The sleigh's flights: when they start, where, how they end, the path.
#include "scene/sleigh.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <vector>

namespace {

class SleighTest : public SceneTest {
  protected:
    void loadAt(int width, int height) {
        freeSceneSurfaces();
        openScreen(width, height);
        loadPack(FixturePack(), "sleigh");
    }
    int sleighWidth() {
        return scene.sleighImages[(scene.sleighDirection > 0 ? 2 : 0) + scene.sleighSize]->w;
    }
    int reindeerWidth() {
        return scene.sleighImages[(scene.sleighDirection > 0 ? 6 : 4) + scene.sleighSize]->w;
    }
    int startX() {
        int train = 3 * (reindeerWidth() + 10);
        return scene.sleighDirection > 0 ? -sleighWidth() - train : scene.screenWidth + train;
    }
};

// The seven draws, in order, replayed from the seed.
TEST_F(SleighTest, StartDrawsSevenValuesInOrder) {
    loadAt(1920, 1080);
    for (uint32_t seed : {1u, 2u, 77u, 4096u, 31337u}) {
        std::vector<int> d = drawsAfterSeed(seed, 7);
        useVirtualClock(1234);
        seedRandom(seed);
        startSleighFlight();
        EXPECT_EQ(randomDrawCount(), 7u);
        EXPECT_EQ(scene.sleighDirection, d[0] % 101 <= 49 ? -1 : 1) << "seed " << seed;
        EXPECT_EQ(scene.sleighSize, d[1] % 101 <= 49 ? 1 : 0) << "seed " << seed;
        EXPECT_EQ(scene.sleighX, startX()) << "seed " << seed;
        EXPECT_EQ(scene.sleighAmplitude, d[2] % 101);
        EXPECT_EQ(scene.sleighWavelength, d[3] % 401 + 300);
        EXPECT_EQ(scene.sleighBaseY, d[4] % 441 - 440); // H/2 - 99 = 441 centre lines
        EXPECT_EQ(scene.sleighSpeed, d[5] % 12 + 3);
        EXPECT_EQ(scene.nextSleighTime, 1234u + 5000u + static_cast<uint32_t>(d[6] % 45001));
    }
}

TEST_F(SleighTest, FirstFlightStartsOnlyAfterItsTimeAndAtItsStartPosition) {
    for (uint32_t seed : {3u, 8u, 21u, 1000u}) {
        freeSceneSurfaces();
        openScreen(320, 240);
        seedRandom(seed);
        loadPack(FixturePack(), "first"); // draws the first flight at tick 0
        ASSERT_EQ(scene.sleighDirection, 0);
        const uint32_t due = scene.nextSleighTime;
        EXPECT_GE(due, 5000u);
        EXPECT_LE(due, 37767u);
        useVirtualClock(due); // not yet: the time must be passed
        stepSleigh();
        EXPECT_EQ(scene.sleighDirection, 0) << "seed " << seed;
        useVirtualClock(due + 1);
        seedRandom(seed);
        stepSleigh();
        ASSERT_NE(scene.sleighDirection, 0) << "seed " << seed;
        EXPECT_EQ(scene.sleighX, startX()) << "drawn at its start, not moved, seed " << seed;
        int start = scene.sleighX;
        stepSleigh();
        EXPECT_EQ(scene.sleighX, start + scene.sleighDirection * scene.sleighSpeed) << "seed " << seed;
    }
}

// Turned off, no flight starts however long the run, and the step draws no
// number and nothing on the screen.
TEST_F(SleighTest, TurnedOffItNeverFlies) {
    loadAt(320, 240);
    scene.sleighFlies = false;
    fillRgb(scene.screen, 0, 0, 0);
    const uint64_t screen = surfaceDigest(scene.screen);
    const uint64_t draws = randomDrawCount();
    for (uint32_t ticks = 0; ticks < 200000; ticks += 33) {
        useVirtualClock(ticks);
        stepSleigh();
    }
    EXPECT_EQ(scene.sleighDirection, 0);
    EXPECT_EQ(randomDrawCount(), draws);
    EXPECT_EQ(surfaceDigest(scene.screen), screen);
    EXPECT_TRUE(scene.markedAreas.empty());
}

TEST_F(SleighTest, FlightEndsPastTheFarEdgeAndTheNextWaitsForItsTime) {
    struct EndCase {
        int direction, size;
    };
    for (EndCase c : {EndCase{1, 0}, EndCase{1, 1}, EndCase{-1, 0}, EndCase{-1, 1}}) {
        loadAt(320, 240);
        useVirtualClock(100);
        scene.sleighDirection = c.direction;
        scene.sleighSize = c.size;
        scene.sleighSpeed = 5;
        scene.sleighAmplitude = 0;
        scene.sleighWavelength = 300;
        scene.sleighBaseY = 0;
        scene.nextSleighTime = 200;
        const int sw = sleighWidth();
        const int last = c.direction > 0 ? 320 + sw : -sw; // the last position that still moves
        fillRgb(scene.screen, 0, 0, 0);
        scene.sleighX = last;
        const uint64_t blank = surfaceDigest(scene.screen);
        stepSleigh();
        EXPECT_EQ(scene.sleighX, last + c.direction * 5);
        EXPECT_EQ(surfaceDigest(scene.screen), blank) << "the frame past the end draws nothing";
        stepSleigh(); // time not passed: stays where it is, draws nothing
        EXPECT_EQ(scene.sleighX, last + c.direction * 5);
        EXPECT_EQ(scene.sleighDirection, c.direction);
        EXPECT_EQ(surfaceDigest(scene.screen), blank);
        useVirtualClock(201);
        seedRandom(9);
        stepSleigh();
        EXPECT_EQ(randomDrawCount(), 7u) << "a new flight was drawn";
        EXPECT_EQ(scene.sleighX, startX());
        EXPECT_EQ(scene.nextSleighTime,
                  201u + 5000u + static_cast<uint32_t>(drawsAfterSeed(9, 7)[6] % 45001));
    }
    // One step before the end the train is still drawn.
    loadAt(320, 240);
    scene.sleighDirection = 1;
    scene.sleighSize = 0;
    scene.sleighSpeed = 5;
    scene.sleighWavelength = 300;
    scene.sleighBaseY = -20;
    scene.sleighX = 100;
    fillRgb(scene.screen, 0, 0, 0);
    const uint64_t blank = surfaceDigest(scene.screen);
    stepSleigh();
    EXPECT_NE(surfaceDigest(scene.screen), blank);
}

// Tick counts wrap after 2^32 ms. A flight due just before the wrap still
// comes once the count has wrapped past it; one due just after the wrap does
// not start early while the count is still just below it.
TEST_F(SleighTest, FlightsAreDueAcrossTheTickWrap) {
    struct WrapCase {
        uint32_t due, now;
        bool starts;
    };
    const WrapCase cases[] = {
        {0xFFFFFFF0u, 0xFFFFFFF0u, false},
        {0xFFFFFFF0u, 0xFFFFFFF1u, true},
        {0xFFFFFFF0u, 3, true},
        {0xFFFFFFF0u, 37767, true},
        {20, 0xFFFFFFF0u, false},
        {20, 21, true},
        {0xFFFFFFFFu, 0, true},
        {0, 0xFFFFFFFFu, false},
    };
    for (const WrapCase &c : cases) {
        loadAt(320, 240);
        scene.sleighDirection = 1;
        scene.sleighX = 320 + sleighWidth() + 1; // past the end of a flight
        scene.nextSleighTime = c.due;
        useVirtualClock(c.now);
        seedRandom(5);
        stepSleigh();
        EXPECT_EQ(randomDrawCount() == 7u, c.starts) << std::hex << "due " << c.due << " now " << c.now;
        if (c.starts) {
            EXPECT_EQ(scene.nextSleighTime,
                      c.now + 5000u + static_cast<uint32_t>(drawsAfterSeed(5, 7)[6] % 45001));
        }
    }
}

TEST_F(SleighTest, PathStartsOnItsCentreLineAndWavesAboveThenBelow) {
    struct PathCase {
        int height, amplitude, wavelength, baseY;
    };
    const PathCase cases[] = {
        {1080, 100, 400, -440}, {1080, 0, 300, 0}, {240, 37, 700, -15}, {48, 50, 512, 76}};
    for (const PathCase &c : cases) {
        scene.screenHeight = c.height;
        scene.sleighAmplitude = c.amplitude;
        scene.sleighWavelength = c.wavelength;
        scene.sleighBaseY = c.baseY;
        const int centre = c.height / 2 + c.baseY;
        EXPECT_EQ(sleighPathY(0), centre);
        if (c.amplitude == 0) {
            for (int x : {-500, 1, 150, 299, 1919})
                EXPECT_EQ(sleighPathY(x), centre) << "level flight at " << x;
        }
        for (int x = 1; x < c.wavelength; x += 17)
            EXPECT_LE(sleighPathY(x), centre) << "above the line at " << x;
        for (int x = c.wavelength + 1; x < 2 * c.wavelength; x += 17)
            EXPECT_GE(sleighPathY(x), centre) << "below the line at " << x;
    }
    // The crest and the trough of a full wave, a quarter and three quarters in.
    scene.screenHeight = 1080;
    scene.sleighAmplitude = 100;
    scene.sleighWavelength = 400;
    scene.sleighBaseY = -200;
    EXPECT_EQ(sleighPathY(200), 540 - 100 - 200);
    EXPECT_EQ(sleighPathY(600), 540 + 100 - 200);
}

// Screens lower than 200 px have no room for the wave's centre lines: the
// draw must not divide by zero, and the centre line stays 100 px down.
TEST_F(SleighTest, LowScreensKeepTheCentreLineAtOneHundred) {
    for (int height : {11, 48, 150, 198, 199, 200, 201}) {
        loadAt(64, height);
        for (uint32_t seed : {1u, 2u, 3u}) {
            seedRandom(seed);
            startSleighFlight();
            EXPECT_EQ(randomDrawCount(), 7u);
            EXPECT_EQ(height / 2 + scene.sleighBaseY, 100) << "height " << height;
        }
        stepSleigh(); // draws clipped, whatever the height
    }
    loadAt(64, 202);
    for (uint32_t seed = 1; seed < 20; ++seed) {
        seedRandom(seed);
        startSleighFlight();
        EXPECT_GE(101 + scene.sleighBaseY, 100);
        EXPECT_LE(101 + scene.sleighBaseY, 101);
    }
}

} // namespace
