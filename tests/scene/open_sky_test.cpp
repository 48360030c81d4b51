// Far flakes stepped four at a time in open sky: each exactly as it falls on
// its own, and none stepped from the first group of four that holds a flake
// that must go one by one.
#include "scene/open_sky.h"

#include "platform/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 40, kHeight = 30, kLayer = 3, kFlakes = 14;
constexpr uint32_t kPitch = 176, kPixelBytes = 4, kShade = 99;

class OpenSkyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!hasAvx2())
            GTEST_SKIP() << "the processor has no AVX2: every flake goes one by one";
        // The layer's row between its neighbours' rows, whose tops are low
        // enough to let a flake read off its own row through.
        tops.assign(kWidth + 2, 1000);
        std::fill(tops.begin() + 1, tops.end() - 1, 20);
        tops[1 + 7] = 12; // a pile
        std::mt19937 random(5);
        std::uniform_real_distribution<double> column(1.0, kWidth - 2), row(0.0, 8.0), extra(0.0, 0.1);
        for (Flake &flake : flakes)
            flake = Flake{column(random), row(random), 1, 1.0 + extra(random), kLayer, nullptr};
        // Exactly at the edge of the open sky: its point below lands on the
        // row just above the top.
        flakes[9] = Flake{7.5, 9.25, 1, 1.5, kLayer, nullptr}; // falls to row 10, reads row 11, top 12
        std::memcpy(static_cast<void *>(before), flakes, sizeof flakes);
    }
    OpenSky sky(double wind = 0.37, int waitingColumn = -1) const {
        return OpenSky{wind, kLayer, kWidth, kHeight, tops.data() + 1, kPitch, kPixelBytes, kShade, waitingColumn, nullptr};
    }
    // Flake i moved and its dot queued as the one-by-one step does it.
    void expectStepped(int i, double wind) const {
        const double x = before[i].x + wind * before[i].speed, y = before[i].y + before[i].speed;
        EXPECT_EQ(flakes[i].x, x) << "flake " << i;
        EXPECT_EQ(flakes[i].y, y) << "flake " << i;
        EXPECT_EQ(dots[i].at, static_cast<uint32_t>(static_cast<int>(y)) * kPitch +
                                  static_cast<uint32_t>(static_cast<int>(x)) * kPixelBytes)
            << "flake " << i;
        EXPECT_EQ(dots[i].shade, kShade) << "flake " << i;
    }
    void expectUntouched(int i) const {
        EXPECT_EQ(std::memcmp(&flakes[i], &before[i], sizeof(Flake)), 0) << "flake " << i;
        EXPECT_EQ(dots[i].at, kUnwritten) << "flake " << i;
    }
    // The flakes as before stepping, and no dot written.
    void restart() {
        std::memcpy(static_cast<void *>(flakes), before, sizeof flakes);
        for (QueuedDot &dot : dots)
            dot = QueuedDot{kUnwritten, 0};
    }
    static constexpr uint32_t kUnwritten = 0xDEADBEEF;
    std::vector<uint16_t> tops;
    Flake flakes[kFlakes], before[kFlakes];
    QueuedDot dots[kFlakes] = {};
};

TEST_F(OpenSkyTest, EachFlakeFallsAsOnItsOwnAndTheLastFewAreLeft) {
    for (double wind : {0.37, -0.49, 0.0}) {
        restart();
        ASSERT_EQ(stepOpenSkyFours(flakes, kFlakes, sky(wind), dots), 12) << "wind " << wind;
        for (int i = 0; i < 12; ++i)
            expectStepped(i, wind);
        for (int i = 12; i < kFlakes; ++i)
            expectUntouched(i);
    }
}

// One flake of the second group of four is made to need the one-by-one
// step; the first group is stepped, the rest left as they were.
TEST_F(OpenSkyTest, StopsAtTheGroupOfAFlakeThatMustGoOneByOne) {
    struct Case {
        const char *what;
        Flake flake;
        double wind;
        int waitingColumn;
    } cases[] = {
        {"of another layer", Flake{5.0, 2.0, 1, 1.0, kLayer + 1, nullptr}, 0.0, -1},
        {"onto the last row", Flake{5.0, kHeight - 2.5, 1, 1.0, kLayer, nullptr}, 0.0, -1},
        // With a flake waiting elsewhere: column -1 is also "no waiting flake".
        {"past the left edge", Flake{0.0, 2.0, 1, 2.0, kLayer, nullptr}, -0.5, kWidth - 1}, // to x -1.0
        {"past the right edge", Flake{kWidth - 0.4, 2.0, 1, 1.0, kLayer, nullptr}, 0.5, -1}, // to x 40.1
        {"into the waiting column", Flake{5.0, 2.0, 1, 1.0, kLayer, nullptr}, 0.0, 5},
        {"onto its layer's snow", Flake{7.5, 9.25, 1, 1.75, kLayer, nullptr}, 0.0, -1}, // reads row 12, the top
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double wind = c.wind;
        before[5] = c.flake;
        restart();
        ASSERT_EQ(stepOpenSkyFours(flakes, kFlakes, sky(wind, c.waitingColumn), dots), 4);
        for (int i = 0; i < 4; ++i)
            expectStepped(i, wind);
        for (int i = 4; i < kFlakes; ++i)
            expectUntouched(i);
    }
}

} // namespace
