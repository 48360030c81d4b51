#include "tests/install_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unordered_set>

namespace {

constexpr int kStartMs = 60000; // the default scene at full size is scaled down first
constexpr int kEndMs = 15000;

// Distinct colours on the screen. The loading screen has two (black, and the
// dark grey of its text and bars); the painted scene has thousands.
size_t distinctColours(const Screenshot &shot) {
    std::unordered_set<uint32_t> colours;
    for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
        colours.insert(uint32_t{shot.rgb[i]} << 16 | uint32_t{shot.rgb[i + 1]} << 8 | shot.rgb[i + 2]);
    return colours.size();
}

} // namespace

std::string shellOutput(const std::string &command, int *status, int timeoutMs) {
    std::string output;
    if (!runProgram("/bin/sh", {"-c", "exec 1>&2; " + command}, {}, timeoutMs, status, &output))
        *status = -1;
    return output;
}

std::string shellQuoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> dataFolderFiles() {
    std::vector<std::string> names{"BG.jpg",         "Snowcrest.png",     "SANTA_LEFT.png", "SANTA_RIGHT.png",
                                   "REINDEER_LEFT.png", "REINDEER_RIGHT.png", "STAR.png"};
    for (int i = 1; i <= 16; ++i)
        names.push_back((i < 10 ? "COL0" : "COL") + std::to_string(i) + ".gif");
    for (int i = 1; i <= 6; ++i)
        names.push_back("Flake" + std::to_string(i) + ".png");
    return names;
}

void expectSceneUntilSigterm(const std::string &program, const std::vector<std::string> &args,
                             const EnvChanges &env) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    // Run as a full-screen saver of its own, whatever the test's environment holds.
    EnvChanges all{"XSCREENSAVER_WINDOW"};
    all.insert(all.end(), env.begin(), env.end());
    pid_t saver = x.start(program, args, all);
    ASSERT_GT(saver, 0);
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs)) << x.stderrOf(saver);
    size_t colours = 0;
    bool scene = x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
        colours = distinctColours(shot);
        return colours > 256;
    });
    EXPECT_TRUE(scene) << "only " << colours << " colours on the screen: the scene was not drawn";
    ::testing::Test::RecordProperty("scene_colours", static_cast<int>(colours));
    kill(saver, SIGTERM);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status)) << "SIGTERM did not end it";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), "");
}
