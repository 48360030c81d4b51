// The real screensaver in a private Xvfb: window, single instance, input,
// signals and exit statuses, seen from outside as a user or host sees them.
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"
#include "tests/shell/screen.h"
#include "tests/support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 30000; // generous: the machine may be busy
constexpr int kEndMs = 15000;

// The real binary beside a small fixture pack; its path.
std::string installWithPack(const std::string &name, const FixturePack &pack = FixturePack()) {
    std::string dir = installedCopy(name);
    EXPECT_TRUE(writeFixturePack(dir + "Wintervale/", pack));
    return dir + "wintervale";
}

// Pixels that show the fixture's night sky: not black (the empty window SDL
// leaves behind) and not the colour of a test's cover window.
int skyPixels(const Screenshot &shot) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t *p = shot.at(x, y);
            bool black = p[0] + p[1] + p[2] < 30;
            bool cover = p[0] < 40 && p[1] > 200 && p[2] < 40;
            count += !black && !cover;
        }
    return count;
}

bool showsScene(const Screenshot &shot) {
    return skyPixels(shot) > shot.width * shot.height / 2;
}

// A window of another program, made directly with Xlib.
struct TestWindow {
    Display *display = nullptr;
    Window window = 0;

    TestWindow(const std::string &displayName, const char *title, bool mapped, bool overrideRedirect) {
        display = XOpenDisplay(displayName.c_str());
        if (display == nullptr)
            return;
        int screen = DefaultScreen(display);
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = overrideRedirect;
        attributes.background_pixel = 0x00FF00; // green: the "cover" colour of skyPixels
        window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                               static_cast<unsigned>(DisplayWidth(display, screen)),
                               static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        if (title != nullptr)
            XStoreName(display, window, title);
        if (mapped)
            XMapRaised(display, window);
        XSync(display, False);
    }
    ~TestWindow() {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    bool viewable() {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }
};

} // namespace

TEST(ShellEndToEnd, OneInstanceRunsFullScreenAndAKeyEndsIt) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    std::string program = installWithPack("one-instance");
    pid_t first = x.start(program, {"/S"});
    ASSERT_TRUE(x.waitForWindow(first, kStartMs));

    std::vector<unsigned long> windows = x.windowsNamed();
    ASSERT_EQ(windows.size(), 1u);
    std::string geometry = x.tool({"xdotool", "getwindowgeometry", std::to_string(windows[0])});
    EXPECT_NE(geometry.find("Geometry: 320x240"), std::string::npos) << geometry;
    EXPECT_EQ(x.tool({"xdotool", "getwindowname", std::to_string(windows[0])}), "Wintervale \n");
    ASSERT_TRUE(x.waitForScreen(kStartMs, showsScene));

    // Starts that ask for no run never look for the running one: 0, not 255.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"/c"}, {"/p", "1234"}, {"x", "/s"}}) {
        pid_t other = x.start(program, args);
        int status = -1;
        ASSERT_TRUE(x.wait(other, kEndMs, &status));
        EXPECT_EQ(status, 0) << (args.empty() ? "(none)" : args[0]);
    }

    // Something covers the screensaver; a second start brings it back.
    TestWindow cover(x.display(), nullptr, true, true);
    ASSERT_TRUE(x.waitForScreen(kStartMs, [](const Screenshot &s) { return skyPixels(s) == 0; }));
    pid_t second = x.start(program, {"/S"});
    int status = -1;
    ASSERT_TRUE(x.wait(second, kEndMs, &status));
    EXPECT_EQ(status, 255);
    EXPECT_EQ(x.stderrOf(second), "");
    EXPECT_EQ(x.windowsNamed().size(), 1u);
    EXPECT_TRUE(x.waitForScreen(kStartMs, showsScene)) << "the running instance is not in front";

    ASSERT_TRUE(x.key("space"));
    ASSERT_TRUE(x.wait(first, kEndMs, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(first), "");
}

TEST(ShellEndToEnd, TenMotionsAreToleratedAndTheEleventhEndsTheRun) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start(installWithPack("motion"), {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    ASSERT_TRUE(x.waitForScreen(kStartMs, showsScene));

    // Every motion event counts, whatever caused it: SDL warps the pointer to
    // the middle when it enters full screen, and that is the first event.
    // Nine moves of the user make ten events, and the run goes on.
    int status = -1;
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(x.moveMouse(20 + 7 * i, 30 + 5 * i));
    // Long enough for several frames to read the queue.
    EXPECT_FALSE(x.wait(saver, 2000, &status)) << "ended after ten motion events, status " << status;
    ASSERT_TRUE(x.moveMouse(200, 200));
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
}

TEST(ShellEndToEnd, SigtermEndsTheRunWithZeroOnEightSixteenAndTwentyFourBitScreens) {
    std::string binary = installWithPack("sigterm");
    for (const char *screen : {"320x240x8", "320x240x16", "320x240x24"}) {
        SCOPED_TRACE(screen);
        XvfbServer x(screen);
        ASSERT_TRUE(x.ready());
        pid_t saver = x.start(binary, {"/S"});
        ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
        ASSERT_TRUE(x.waitForScreen(kStartMs, showsScene));
        int status = -1;
        EXPECT_FALSE(x.wait(saver, 1000, &status)) << "ended by itself with " << status;
        kill(saver, SIGTERM);
        ASSERT_TRUE(x.wait(saver, kEndMs, &status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(x.stderrOf(saver), "");
    }
}

TEST(ShellEndToEnd, ATitleMustMatchExactlyToCountAsARunningInstance) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    std::string program = installWithPack("titles");
    // Near misses of another program: the screensaver starts regardless.
    TestWindow noSpace(x.display(), "Wintervale", false, false);
    TestWindow twoSpaces(x.display(), "Wintervale  ", false, false);
    TestWindow lower(x.display(), "wintervale ", false, false);
    pid_t saver = x.start(program, {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    kill(saver, SIGTERM);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);

    // Whatever program owns a window titled exactly so, it is shown.
    TestWindow exact(x.display(), "Wintervale ", false, false);
    ASSERT_FALSE(exact.viewable());
    pid_t second = x.start(program, {"/S"});
    ASSERT_TRUE(x.wait(second, kEndMs, &status));
    EXPECT_EQ(status, 255);
    EXPECT_TRUE(exact.viewable());
}

TEST(ShellEndToEnd, WithoutADisplayOnlyARunIsAttemptedAndItReportsWhy) {
    std::string program = installWithPack("no-display");
    EnvChanges noDisplay{"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    int status = -1;
    std::string err;
    // No run asked for: nothing is opened, so a missing display does not matter.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"/c"}, {"/c:1234"}, {"/p", "1234"}}) {
        ASSERT_TRUE(runProgram(program, args, noDisplay, kEndMs, &status, &err));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(err, "");
    }
    ASSERT_TRUE(runProgram(program, {"/S"}, noDisplay, kEndMs, &status, &err));
    EXPECT_EQ(status, 254);
    EXPECT_EQ(err.rfind("Unable to initialize SDL: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_GT(err.size(), std::string("Unable to initialize SDL: \n").size()) << "SDL's reason is missing";

    // A display that is named but not there.
    ASSERT_TRUE(runProgram(program, {"/S"}, {"DISPLAY=:4093", "SDL_VIDEODRIVER"}, kEndMs, &status, &err));
    EXPECT_EQ(status, 254);
    EXPECT_EQ(err.rfind("Unable to initialize SDL: ", 0), 0u) << err;
}

TEST(ShellEndToEnd, EveryBrokenPackEndsStartUpWith254AndOneLineNamingThePicture) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    std::string dir = installedCopy("broken-packs");
    for (const PackBreakage &breakage : failingPackBreakages()) {
        SCOPED_TRACE(breakage.name);
        std::filesystem::remove_all(dir + "Wintervale");
        std::filesystem::remove(dir + "Wintervale");
        ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
        ASSERT_TRUE(breakage.apply(dir + "Wintervale/"));
        pid_t saver = x.start(dir + "wintervale", {"/S"});
        int status = -1;
        ASSERT_TRUE(x.wait(saver, kStartMs, &status)) << "still running";
        EXPECT_EQ(status, 254);
        EXPECT_EQ(x.stderrOf(saver), "wintervale: " + dir + "Wintervale/" + breakage.fault + "\n");
    }
}

TEST(ShellEndToEnd, AMissingFlakePictureEndsWith253) {
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    std::string dir = installedCopy("no-flake");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    std::filesystem::remove(dir + "Wintervale/Flake4.png");
    pid_t saver = x.start(dir + "wintervale", {"/S"});
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kStartMs, &status));
    EXPECT_EQ(status, 253);
    EXPECT_EQ(x.stderrOf(saver), "wintervale: " + dir + "Wintervale/Flake4.png: cannot be read\n");
}

namespace {

// A loading-screen cell read from a screenshot.
char shotCell(const Screenshot &shot, int x, int y) {
    return classifyCell(x, y, [&](int px, int py) { return shot.isColour(px, py, 64, 64, 64); });
}

std::string shotCells(const Screenshot &shot, int x, int y, int count) {
    std::string cells;
    for (int i = 0; i < count; ++i)
        cells += shotCell(shot, x + 8 * i, y);
    return cells;
}

// Loading waits on a named pipe put where Flake1.png should be, so the
// loading screen stays up until the test writes into it.
void holdAtFlakes(const std::string &folder) {
    std::filesystem::remove(folder + "Flake1.png");
    ASSERT_EQ(mkfifo((folder + "Flake1.png").c_str(), 0600), 0);
}

// Opening and closing the pipe's other end gives the reader an empty file.
void releaseFlakes(const std::string &folder) {
    long long deadline = steadyMs() + kStartMs;
    int fd;
    // Fails with ENXIO until the program has opened the pipe for reading.
    while ((fd = open((folder + "Flake1.png").c_str(), O_WRONLY | O_NONBLOCK)) < 0 && steadyMs() < deadline)
        sleepMs(20);
    ASSERT_GE(fd, 0) << "nobody opened the pipe";
    close(fd);
}

void expectLoadingScreen(XvfbServer &x, pid_t saver) {
    // The flake line appears last, with its empty bar, once loading waits.
    Screenshot shot;
    ASSERT_TRUE(x.waitForScreen(kStartMs, [&](const Screenshot &s) {
        return shotCells(s, 10 + 8 * 21, 145, 10) == "__________";
    })) << "the loading screen did not reach the flake pictures";
    ASSERT_TRUE(x.screenshot(&shot));
    std::vector<unsigned long> windows = x.windowsNamed("^Wintervale $", saver);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(x.tool({"xdotool", "getwindowname", std::to_string(windows[0])}), "Wintervale \n");

    for (int y : {10, 25, 40, 70})
        EXPECT_NE(shotCell(shot, 10, y), ' ') << "no text at row " << y;
    const struct { int y, textLength; } bars[] = {{85, 24}, {100, 24}, {115, 19}, {130, 12}};
    for (const auto &bar : bars)
        EXPECT_EQ(shotCells(shot, 10 + 8 * (bar.textLength + 1), bar.y, 11), "########## ") << bar.y;
    for (int y : {55, 160, 175})
        EXPECT_EQ(shotCells(shot, 10, y, 20), std::string(20, ' ')) << "a line at row " << y;
}

} // namespace

TEST(ShellEndToEnd, TheLoadingScreenShowsEveryStep) {
    XvfbServer x("640x200x24");
    ASSERT_TRUE(x.ready());
    std::string dir = installedCopy("loading-screen");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    holdAtFlakes(dir + "Wintervale/");
    pid_t saver = x.start(dir + "wintervale", {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    expectLoadingScreen(x, saver);
    releaseFlakes(dir + "Wintervale/");
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 253);
    // A pipe is no file to read a picture from, even once it gave its bytes.
    EXPECT_EQ(x.stderrOf(saver), "wintervale: " + dir + "Wintervale/Flake1.png: cannot be read\n");
}

TEST(ShellEndToEnd, TheDefaultSceneLoadsAndRuns) {
    const std::string pack = std::string(WINTERVALE_BUILD_DIR) + "/Wintervale/";
    if (!std::filesystem::exists(pack + "BG.jpg"))
        GTEST_SKIP() << "no default scene in " << pack;
    XvfbServer x("640x200x24");
    ASSERT_TRUE(x.ready());
    std::string dir = installedCopy("default-scene");
    std::filesystem::create_directory(dir + "Wintervale");
    for (const auto &entry : std::filesystem::directory_iterator(pack))
        std::filesystem::create_symlink(entry.path(), dir + "Wintervale/" + entry.path().filename().string());
    holdAtFlakes(dir + "Wintervale/");
    pid_t saver = x.start(dir + "wintervale", {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    expectLoadingScreen(x, saver);
    releaseFlakes(dir + "Wintervale/");
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 253);

    // With the real flake picture back it runs until a key is pressed.
    std::filesystem::remove(dir + "Wintervale/Flake1.png");
    std::filesystem::create_symlink(pack + "Flake1.png", dir + "Wintervale/Flake1.png");
    saver = x.start(dir + "wintervale", {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    EXPECT_FALSE(x.wait(saver, 3000, &status)) << "ended by itself with " << status;
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), "");
}

TEST(ShellEndToEnd, RunsFromADirectoryWithALongPath) {
    // Longer than the 259 characters a fixed path buffer would hold.
    std::string name = "long-path";
    for (int i = 0; i < 6; ++i)
        name += "/" + std::string(60, static_cast<char>('a' + i));
    std::string dir = installedCopy(name);
    ASSERT_GT(dir.size(), 300u);
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start(dir + "wintervale", {"/S"});
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    ASSERT_TRUE(x.waitForScreen(kStartMs, showsScene));
    ASSERT_TRUE(x.key("a"));
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
}

TEST(ShellEndToEnd, SigtermDuringStartUpOnAFullHdScreenEndsWithZero) {
    XvfbServer x("1920x1080x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start(installWithPack("sigterm-loading"), {"/S"});
    // The window is there as soon as the mode is open, well before the
    // pictures are scaled and the flakes are built.
    ASSERT_TRUE(x.waitForWindow(saver, kStartMs));
    long long sent = steadyMs();
    kill(saver, SIGTERM);
    int status = -1;
    ASSERT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    RecordProperty("stop_ms", static_cast<int>(steadyMs() - sent));
}
