// The real program, full screen in Xvfb, under Valgrind's memcheck from
// start-up to a SIGTERM: no invalid access, no use of uninitialised memory,
// and no block lost but libX11's own (see x11-input-method.supp).
#include "tests/support/fixture_pack.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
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

} // namespace

TEST(UnderMemcheck, TheProgramRunsAndStopsWithoutAFault) {
    if (access("/usr/bin/valgrind", X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    std::string dir = installedCopy("memcheck");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start("/usr/bin/valgrind",
                          {"--tool=memcheck", "--error-exitcode=9", "--leak-check=full",
                           "--errors-for-leak-kinds=definite", "--suppressions=" WINTERVALE_X11_SUPPRESSIONS,
                           dir + "wintervale", "/S"});
    ASSERT_TRUE(x.waitForScreen(kValgrindMs, drawsMoreThanBlack));
    sleepMs(2000); // some frames of snow
    kill(saver, SIGTERM);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kValgrindMs, &status));
    std::string report = x.stderrOf(saver);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}
