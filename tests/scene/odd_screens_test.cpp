// The whole start-up and a few hundred frames on screens and packs far from
// the usual: every colour depth, pictures of one pixel or far larger than the
// screen, layers with no free point, tiny sprites, the narrowest and lowest
// screens, and a run across the tick count's wrap. None may crash, hang or
// leave the snow standing still.
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/frame.h"
#include "tests/scene/scene_support.h"

#include <string>
#include <vector>

namespace {

constexpr int kFrames = 300;
constexpr int kCheckEvery = 100; // frames between the screens compared

// Every layer one colour all over: no point where snow of its depth falls.
FixturePack filledPack(uint8_t r, uint8_t g, uint8_t b) {
    FixturePack pack;
    pack.editLayer = [=](int, Image &image) { image.fillRect(0, 0, image.width, image.height, r, g, b); };
    return pack;
}

FixturePack sizedPack(int width, int height, int groundRows = 4) {
    FixturePack pack;
    pack.width = width;
    pack.height = height;
    pack.groundRows = groundRows;
    return pack;
}

FixturePack tinySprites(int sleighSide, int starSide) {
    FixturePack pack;
    pack.sleighWidth = pack.sleighHeight = sleighSide;
    pack.reindeerWidth = pack.reindeerHeight = sleighSide;
    pack.starSize = starSide;
    return pack;
}

struct OddCase {
    const char *name;
    int width, height, depth; // the screen
    FixturePack pack;
    uint32_t startTicks; // the virtual clock at start-up
};

std::vector<OddCase> oddCases() {
    const uint32_t beforeWrap = 0xFFFFF000u; // 4096 ms before the tick count wraps
    return {
        {"8 bits per pixel", 200, 150, 8, winterPack(200, 150), 0},
        {"16 bits per pixel", 200, 150, 16, winterPack(200, 150), 0},
        {"24 bits per pixel", 200, 150, 24, winterPack(200, 150), 0},
        {"1 x 1 pictures, all free", 200, 150, 32, sizedPack(1, 1, 0), 0},
        {"1 x 1 pictures, all ground", 200, 150, 32, sizedPack(1, 1, 1), 0},
        {"1 x 1 pictures at 16 bits", 200, 150, 16, sizedPack(1, 1, 1), 0},
        {"pictures 4000 x 3000 on 200 x 150", 200, 150, 32, sizedPack(4000, 3000, 300), 0},
        {"pictures 7 x 1000", 200, 150, 24, sizedPack(7, 1000, 30), 0},
        {"every layer opaque all over", 200, 150, 32, filledPack(90, 120, 200), 0},
        {"every layer magenta all over", 200, 150, 32, filledPack(255, 0, 255), 0},
        {"every layer magenta at 8 bits", 200, 150, 8, filledPack(255, 0, 255), 0},
        {"a 2 x 2 sleigh and a 1 x 1 star", 200, 150, 32, tinySprites(2, 1), 0},
        {"a 1 x 1 flake picture", 200, 150, 32,
         [] {
             FixturePack pack;
             pack.flakeSize = 1;
             return pack;
         }(),
         0},
        {"11 rows high", 200, 11, 32, FixturePack(), 0},
        {"1 column wide", 1, 150, 32, FixturePack(), 0},
        {"1 column wide, 11 rows high, 16 bits", 1, 11, 16, FixturePack(), 0},
        {"across the tick wrap", 200, 150, 32, winterPack(200, 150), beforeWrap},
        {"across the tick wrap at 24 bits", 200, 150, 24, winterPack(200, 150), beforeWrap},
    };
}

class OddScreenTest : public SceneTest {};

// After every step a flake's point is on the screen: -1 < x < w, 0 <= y < h - 1.
int flakesOffScreen() {
    int off = 0;
    for (const Flake &flake : scene.flakes)
        off += !(flake.x > -1 && flake.x < scene.screenWidth && flake.y >= 0 &&
                 flake.y < scene.screenHeight - 1);
    return off;
}

TEST_F(OddScreenTest, StartsAndSnowsWithoutFault) {
    for (const OddCase &c : oddCases()) {
        SCOPED_TRACE(c.name);
        freeSceneSurfaces();
        openScreen(c.width, c.height, c.depth);
        ASSERT_EQ(scene.screen->format->BitsPerPixel, c.depth);
        useVirtualClock(c.startTicks);
        seedRandom(11);
        loadPack(c.pack, "odd");
        ASSERT_EQ(setUpFlakes(), 1);

        uint64_t lastScreen = 0;
        int offFrames = 0, stillChecks = 0, longWaits = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            uint32_t before = readTicks();
            renderFrame();
            longWaits += readTicks() - before > static_cast<uint32_t>(kFrameIntervalMs);
            offFrames += flakesOffScreen() > 0;
            if (frame % kCheckEvery == 0) {
                uint64_t screen = surfaceDigest(scene.screen);
                stillChecks += screen == lastScreen;
                lastScreen = screen;
            }
        }
        EXPECT_EQ(offFrames, 0) << "frames with a flake off the screen";
        EXPECT_EQ(stillChecks, 0) << "the screen stood still for " << kCheckEvery << " frames";
        EXPECT_EQ(longWaits, 0) << "frames that waited longer than one interval";
        // The clock went on at one frame every 33 ms, through the wrap too.
        uint32_t elapsed = readTicks() - c.startTicks;
        EXPECT_GE(elapsed, static_cast<uint32_t>((kFrames - 1) * kFrameIntervalMs));
        EXPECT_LE(elapsed, static_cast<uint32_t>(kFrames * kFrameIntervalMs));
        TearDown();
    }
}

// A run of frames across the wrap neither stalls (the deadline just past the
// wrap read as already passed, the clock never moved on) nor sleeps for days
// (a deadline just before the wrap read as far ahead).
TEST_F(OddScreenTest, FramesGoOnAtTheirPaceAcrossTheTickWrap) {
    for (uint32_t start : {0xFFFFF000u, 0xFFFFFFDEu, 0xFFFFFFFFu, 0x7FFFFFF0u}) {
        openScreen(64, 48);
        useVirtualClock(start);
        loadPack(FixturePack(), "wrap");
        ASSERT_EQ(setUpFlakes(), 1);
        scene.nextFrameTime = start + kFrameIntervalMs; // as if the frame before had just ended here
        for (int frame = 0; frame < 100; ++frame) {
            uint32_t before = readTicks();
            renderFrame();
            ASSERT_EQ(readTicks() - before, static_cast<uint32_t>(kFrameIntervalMs))
                << std::hex << "start " << start << " frame " << std::dec << frame;
        }
        EXPECT_EQ(readTicks() - start, 100u * kFrameIntervalMs) << std::hex << start;
        freeSceneSurfaces();
        TearDown();
    }
}

} // namespace
