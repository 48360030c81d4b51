// A stop signal at any moment of the loading screen: the real program on a
// 4K Xvfb screen, where stretching the pictures and building the flakes take
// long enough to be caught at several points.
#include "tests/support/fixture_pack.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kStartMs = 30000; // generous: the machine may be busy
// Far above the 0.1 s the program takes, and far below a whole loading
// screen at 4K: a run that waits for loading to end before it stops fails.
constexpr int kStopMs = 2000;

} // namespace

TEST(LoadingStop, SigtermAtAnyMomentOfLoadingEndsTheRunWithZero) {
    std::string dir = installedCopy("loading-stop");
    FixturePack pack;
    pack.width = 960; // a quarter of the screen each way: every picture is stretched
    pack.height = 540;
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/", pack));
    XvfbServer x("3840x2160x24");
    ASSERT_TRUE(x.ready());
    // Milliseconds after the window appears: at the mode, during the pictures
    // and, on a fast machine, during the flakes.
    for (int delay : {0, 50, 200, 500, 900}) {
        SCOPED_TRACE("SIGTERM " + std::to_string(delay) + " ms after the window appeared");
        pid_t saver = x.start(dir + "wintervale", {"/S"});
        ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
        sleepMs(delay);
        long long sent = steadyMs();
        ASSERT_EQ(kill(saver, SIGTERM), 0);
        int status = -1;
        ASSERT_TRUE(x.wait(saver, kStopMs, &status)) << "still running " << kStopMs << " ms after SIGTERM";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(x.stderrOf(saver), "");
        RecordProperty("stop_ms_after_" + std::to_string(delay), static_cast<int>(steadyMs() - sent));
    }
}
