// Frame pacing on a scripted clock. This program defines the clock itself
// (the linker takes these instead of the program's): every reading returns
// the next value of a script, and waits are recorded instead of slept.
#include "platform/clock.h"
#include "scene/frame.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<uint32_t> readings; // what the next readTicks calls return
size_t readCount = 0;
std::vector<uint32_t> delays; // every wait asked for, in ms
} // namespace

uint32_t readTicks() {
    uint32_t value = readCount < readings.size() ? readings[readCount] : readings.back();
    ++readCount;
    return value;
}
void delayTicks(uint32_t ms) {
    delays.push_back(ms);
}
void useVirtualClock(uint32_t) {}
void useRealClock() {}
bool virtualClockActive() {
    return true;
}

namespace {

struct PaceCase {
    const char *what;
    uint32_t deadline;              // nextFrameTime before the call
    std::vector<uint32_t> readings; // the clock's answers, in order
    size_t reads;                   // readings made
    std::vector<uint32_t> delays;   // waits asked for
    uint32_t nextDeadline;          // nextFrameTime after the call
};

const PaceCase kPaceCases[] = {
    {"first frame does not wait", 0, {1000, 1004}, 2, {}, 1037},
    {"a slow frame does not wait; next deadline 33 ms after it", 500, {620, 621}, 2, {}, 654},
    {"a frame on its deadline does not wait", 500, {500, 500}, 2, {}, 533},
    {"deadline passed between the readings: no sleep", 500, {499, 500, 502}, 3, {}, 535},
    {"deadline passed well between the readings: no sleep", 500, {470, 530, 531}, 3, {}, 564},
    {"an early frame sleeps the rest, counted from the second reading", 500, {480, 490, 500}, 3, {10}, 533},
    {"the next deadline counts from the end of the wait", 500, {480, 490, 507}, 3, {10}, 540},
    // The tick count wraps after 2^32 ms: a deadline just past the wrap is
    // still ahead of a reading just before it, and one just before it has passed.
    {"a deadline past the wrap waits out the rest", 10, {0xFFFFFFF0u, 0xFFFFFFF5u, 10}, 3, {21}, 43},
    {"a deadline before the wrap has passed", 0xFFFFFFF0u, {3, 4}, 2, {}, 37},
    {"the first frame's 0 once the count is past 2^31 waits at most one interval",
     0,
     {0x80000001u, 0x80000002u, 0x80000023u},
     3,
     {33},
     0x80000023u + 33u},
    {"a deadline never waits longer than one interval", 5000, {1000, 1000, 1033}, 3, {33}, 1066},
};

TEST(PaceFrameTest, WaitsOnlyForWhatIsLeftOfTheDeadline) {
    for (const PaceCase &c : kPaceCases) {
        readings = c.readings;
        readCount = 0;
        delays.clear();
        scene.nextFrameTime = c.deadline;
        paceFrame();
        EXPECT_EQ(readCount, c.reads) << c.what;
        EXPECT_EQ(delays, c.delays) << c.what;
        EXPECT_EQ(scene.nextFrameTime, c.nextDeadline) << c.what;
    }
}

} // namespace
