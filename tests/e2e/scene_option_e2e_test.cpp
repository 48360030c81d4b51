// `wintervale /S --scene DIR` in Xvfb: another pack shows; a pack that cannot
// be shown gives way to the default scene with one line on stderr; options
// that are not known warn (or, from a host, say nothing) and the run goes on.
#include "tests/shell/screen.h"
#include "tests/support/broken_files.h"
#include "tests/support/fixture_pack.h"
#include "tests/support/two_scenes.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMs = 30000; // generous: the machine may be busy
constexpr int kEndMs = 15000;

// The default scene here is the fixture pack beside the program; the chosen
// one is red.
bool showsChosenScene(const Screenshot &shot) {
    return showsRedScene(shot);
}
bool showsDefaultScene(const Screenshot &shot) {
    return showsFixtureScene(shot);
}

// Runs the saver with args until `shows` holds, stops it with SIGTERM and
// returns what it wrote on stderr; the run must end with 0.
std::string runUntilShown(XvfbServer &x, const std::string &program, const std::vector<std::string> &args,
                          bool (*shows)(const Screenshot &)) {
    pid_t saver = x.start(program, args);
    EXPECT_TRUE(x.waitForWindow(saver, kStartMs));
    EXPECT_TRUE(x.waitForScreen(kStartMs, shows)) << "the expected scene did not show";
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    return x.stderrOf(saver);
}

} // namespace

TEST(SceneOption, TheChosenPackShowsFromAnAbsoluteOrARelativeFolder) {
    std::string dir = installedCopy("scene-option");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    ASSERT_TRUE(writeRedPack(dir + "red/"));
    // Relative to the working directory the test runs in, which the saver keeps.
    std::string relative = fs::relative(dir + "red", fs::current_path()).string();
    ASSERT_NE(relative[0], '/');
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    // Without the option, the pack beside the program.
    EXPECT_EQ(runUntilShown(x, dir + "wintervale", {"/S"}, showsDefaultScene), "");
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"/S", "--scene", dir + "red"},
                                               {"/s", "--scene=" + dir + "red/"},
                                               {"/S", "--scene", relative}}) {
        SCOPED_TRACE(args[1] + (args.size() > 2 ? " " + args[2] : ""));
        EXPECT_EQ(runUntilShown(x, dir + "wintervale", args, showsChosenScene), "");
    }
}

TEST(SceneOption, AnUnusablePackGivesWayToTheDefaultSceneWithOneLine) {
    std::string dir = installedCopy("scene-broken");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    const std::string pack = dir + "red/";
    const struct {
        std::function<bool(const std::string &folder)> breakPack; // folder ends with '/'
        std::string reason;
    } cases[] = {
        {[](const std::string &f) { return fs::remove_all(f) > 0; }, "no such folder"},
        {[](const std::string &f) {
             return fs::remove_all(f) > 0 && writeBytes(f.substr(0, f.size() - 1), "x");
         },
         "not a folder"},
        {[](const std::string &f) { return fs::remove(f + "BG.jpg"); }, "BG.jpg is missing or unreadable"},
        {[](const std::string &f) { return fs::remove(f + "COL07.gif"); },
         "COL07.gif is missing or unreadable"},
        {[](const std::string &f) { return truncateFile(f + "COL05.gif", 0.5); },
         "COL05.gif is not a usable picture"},
        {[](const std::string &f) {
             return writePng(f + "SANTA_RIGHT.png", Image(1, 30, 200, 100, 50, 255));
         },
         "SANTA_RIGHT.png is not a usable picture"},
        {[](const std::string &f) { return makeDirectoryAt(f + "STAR.png"); },
         "STAR.png is missing or unreadable"},
        // Found only when the flakes are set up, after every other picture was loaded.
        {[](const std::string &f) { return fs::remove(f + "Flake4.png"); },
         "Flake4.png is missing or unreadable"},
    };
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove_all(dir + "red");
        ASSERT_TRUE(writeRedPack(pack));
        ASSERT_TRUE(c.breakPack(pack));
        std::string err =
            runUntilShown(x, dir + "wintervale", {"/S", "--scene", dir + "red"}, showsDefaultScene);
        EXPECT_EQ(err, "wintervale: --scene " + dir + "red: " + c.reason + "; showing the default scene\n");
    }
}

TEST(SceneOption, ThePackBesideTheProgramKeepsItsStatuses) {
    std::string dir = installedCopy("scene-statuses");
    ASSERT_TRUE(writeRedPack(dir + "red/"));
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    ASSERT_TRUE(fs::remove(dir + "Wintervale/Flake4.png"));
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    // A good chosen pack does not read the default one.
    EXPECT_EQ(runUntilShown(x, dir + "wintervale", {"/S", "--scene", dir + "red"}, showsChosenScene), "");

    // A chosen pack that fails late, then the default one: the default's status.
    ASSERT_TRUE(writeRedPack(dir + "broken/"));
    ASSERT_TRUE(fs::remove(dir + "broken/Flake2.png"));
    const std::string line = "wintervale: --scene " + dir +
                             "broken: Flake2.png is missing or unreadable; showing the default scene\n";
    // The default pack's own failure is named last, on a line of its own.
    for (int status : {253, 254}) {
        std::string failed = "wintervale: " + dir + "Wintervale/Flake4.png: cannot be read\n";
        if (status == 254) {
            ASSERT_TRUE(writeBytes(dir + "Wintervale/COL07.gif", "GIF89a, cut short"));
            failed = "wintervale: " + dir + "Wintervale/COL07.gif: not a usable picture\n";
        }
        for (const std::vector<std::string> &args :
             std::vector<std::vector<std::string>>{{"/S"}, {"/S", "--scene", dir + "broken"}}) {
            pid_t saver = x.start(dir + "wintervale", args);
            int ended = -1;
            ASSERT_TRUE(x.wait(saver, kStartMs, &ended)) << "still running";
            EXPECT_EQ(ended, status) << args.size();
            EXPECT_EQ(x.stderrOf(saver), (args.size() == 1 ? "" : line) + failed);
        }
    }
}

TEST(SceneOption, OtherOptionsWarnOrAreLeftOutAndTheRunGoesOn) {
    std::string dir = installedCopy("scene-warnings");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"/S", "--fast"}, "wintervale: unknown option --fast; ignored\n"},
        {{"/S", "-x", "--scene"},
         "wintervale: unknown option -x; ignored\nwintervale: --scene needs a folder; ignored\n"},
        // xscreensaver-settings' preview pane adds this; the window comes in
        // XSCREENSAVER_WINDOW as well.
        {{"/S", "--window-id", "0x1a00007"}, ""},
        // A setting that is no number is left out; one out of range is clamped.
        {{"/S", "--flakes", "lots"},
         "wintervale: --flakes lots is not a whole number from 500 to 40000; ignored\n"},
        {{"/S", "--wind", "9", "--no-star"}, "wintervale: --wind 9 is out of 0 to 3; taking 3\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(runUntilShown(x, dir + "wintervale", c.args, showsDefaultScene), c.err);
    }
}

namespace {

std::string shotCells(const Screenshot &shot, int x, int y, int count) {
    std::string cells;
    for (int i = 0; i < count; ++i)
        cells +=
            classifyCell(x + 8 * i, y, [&](int px, int py) { return shot.isColour(px, py, 64, 64, 64); });
    return cells;
}

} // namespace

TEST(SceneOption, TheLoadingScreenStartsAgainBlankForTheDefaultPack) {
    std::string dir = installedCopy("scene-restart");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    // The default pack's loading waits on a pipe where Flake1.png should be.
    std::string held = dir + "Wintervale/Flake1.png";
    fs::remove(held);
    ASSERT_EQ(mkfifo(held.c_str(), 0600), 0);
    // The chosen pack fails with its flake bar at half: five full cells.
    ASSERT_TRUE(writeRedPack(dir + "red/"));
    ASSERT_TRUE(fs::remove(dir + "red/Flake4.png"));
    XvfbServer x("640x200x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start(dir + "wintervale", {"/S", "--scene", dir + "red"});
    // "Loading flake images " is 21 cells; its bar starts empty again.
    EXPECT_TRUE(x.waitForScreen(kStartMs, [](const Screenshot &s) {
        return shotCells(s, 10 + 8 * 21, 145, 10) == "__________";
    })) << "the chosen pack's bars are still on the screen";
    Screenshot shot;
    ASSERT_TRUE(x.screenshot(&shot));
    for (int y : {10, 85, 100, 115, 130})
        EXPECT_NE(shotCells(shot, 10, y, 1), " ") << "no line at row " << y;
    for (int y : {160, 175})
        EXPECT_EQ(shotCells(shot, 10, y, 20), std::string(20, ' ')) << "a line at row " << y;
    // An empty Flake1.png: the default pack ends as it always has.
    int fd = -1;
    for (long long deadline = steadyMs() + kStartMs; fd < 0 && steadyMs() < deadline; sleepMs(20))
        fd = open(held.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "nobody opened the pipe";
    close(fd);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 253);
    EXPECT_EQ(x.stderrOf(saver), "wintervale: --scene " + dir +
                                     "red: Flake4.png is missing or unreadable; showing the default scene\n"
                                     "wintervale: " +
                                     dir + "Wintervale/Flake1.png: cannot be read\n");
}
