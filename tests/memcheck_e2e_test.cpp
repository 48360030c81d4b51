// The real program, full screen in Xvfb, under Valgrind's memcheck from
// start-up to a SIGTERM: no invalid access, no use of uninitialised memory,
// and no block lost but libX11's own (see x11-input-method.supp).
#include "tests/support/fixture_pack.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kValgrindMs = 180000; // memcheck runs the program some 20 to 50 times slower

bool drawsMoreThanBlack(const Screenshot &shot) {
    int lit = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t *p = shot.at(x, y);
            lit += p[0] + p[1] + p[2] >= 30;
        }
    return lit > shot.width * shot.height / 2;
}

// Valgrind runs the saver in Xvfb until it draws, then stops it with SIGTERM.
void expectCleanRun(const std::string &program, const std::vector<std::string> &args) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    std::vector<std::string> command{"--tool=memcheck",
                                     "--error-exitcode=9",
                                     "--leak-check=full",
                                     "--errors-for-leak-kinds=definite",
                                     "--suppressions=" WINTERVALE_X11_SUPPRESSIONS,
                                     program};
    command.insert(command.end(), args.begin(), args.end());
    pid_t saver = x.start("/usr/bin/valgrind", command);
    ASSERT_TRUE(x.waitForScreen(kValgrindMs, drawsMoreThanBlack));
    sleepMs(2000); // some frames of snow
    kill(saver, SIGTERM);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kValgrindMs, &status));
    std::string report = x.stderrOf(saver);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

} // namespace

TEST(UnderMemcheck, TheProgramRunsAndStopsWithoutAFault) {
    if (access("/usr/bin/valgrind", X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    std::string dir = installedCopy("memcheck");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    expectCleanRun(dir + "wintervale", {"/S"});
}

// A chosen pack that fails at its last step, the flake pictures, after every
// other picture was loaded: all of it is freed before the default scene loads.
TEST(UnderMemcheck, AChosenPackThatFailsLeavesNothingBehind) {
    if (access("/usr/bin/valgrind", X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    std::string dir = installedCopy("memcheck-scene");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    ASSERT_TRUE(writeFixturePack(dir + "broken/"));
    std::filesystem::remove(dir + "broken/Flake4.png");
    expectCleanRun(dir + "wintervale", {"/S", "--scene", dir + "broken"});
}
