// `wintervale /S --desktop` on a real desktop: Xvfb with Debian's openbox,
// which publishes the stacking list and the frames, and xclock windows at
// known places. Openbox's title bars are light, so the screen is compared
// with a screenshot taken before the saver started, never with brightness
// alone. Then the same without a window manager, and under Debian's
// xscreensaver daemon with the user's grabDesktopImages on and off.
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"
#include "tests/support/xscreensaver.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kStartMs = 60000;
constexpr int kSnowMs = 120000;                // a loaded machine draws few frames a second
constexpr const char *kRootColour = "#6a4a30"; // far from the fixture valley's dark blue

// A window's frame on the screen, as X tools other than the saver see it.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
};

std::vector<int> numbersIn(const std::string &text) {
    std::vector<int> numbers;
    std::regex number("-?[0-9]+");
    for (std::sregex_iterator i(text.begin(), text.end(), number), end; i != end; ++i)
        numbers.push_back(std::stoi(i->str()));
    return numbers;
}

// xwininfo's absolute corner and size of the client, widened by the frame
// openbox draws around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
Frame frameOf(XvfbServer &x, unsigned long window) {
    std::string id = std::to_string(window), info = x.tool({"xwininfo", "-id", id});
    std::smatch m;
    Frame frame;
    auto field = [&](const char *name) {
        std::regex pattern(std::string(name) + ":\\s*(-?[0-9]+)");
        return std::regex_search(info, m, pattern) ? std::stoi(m[1].str()) : 0;
    };
    int x0 = field("Absolute upper-left X"), y0 = field("Absolute upper-left Y");
    int w = field("Width"), h = field("Height");
    std::vector<int> extents = numbersIn(x.tool({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}));
    extents.resize(4, 0);
    frame.left = x0 - extents[0];
    frame.right = x0 + w + extents[1];
    frame.top = y0 - extents[2];
    frame.bottom = y0 + h + extents[3];
    return frame;
}

// Per pixel the median of five screenshots: flakes, the sleigh and the star
// move on, the desktop and settled snow stay.
Screenshot steadyScreen(XvfbServer &x) {
    std::vector<Screenshot> shots;
    for (int i = 0; i < 5; ++i) {
        Screenshot shot;
        if (!x.screenshot(&shot))
            return Screenshot();
        shots.push_back(shot);
        sleepMs(250);
    }
    Screenshot steady = shots[0];
    for (size_t p = 0; p < steady.rgb.size(); ++p) {
        uint8_t v[5];
        for (size_t i = 0; i < 5; ++i)
            v[i] = shots[i].rgb[p];
        std::nth_element(v, v + 2, v + 5);
        steady.rgb[p] = v[2];
    }
    return steady;
}

// The share of pixels that differ from `before` by more than 40 in a channel.
double changedShare(const Screenshot &before, const Screenshot &after) {
    if (before.rgb.size() != after.rgb.size() || before.rgb.empty())
        return 1;
    size_t changed = 0;
    for (size_t p = 0; p < before.rgb.size(); p += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(before.rgb[p + c] - after.rgb[p + c]) > 40) {
                ++changed;
                break;
            }
    return double(changed) / double(before.rgb.size() / 3);
}

bool brightened(const Screenshot &before, const Screenshot &after, int x, int y) {
    const uint8_t *b = before.at(x, y), *a = after.at(x, y);
    return a[0] > b[0] + 40 && a[1] > b[1] + 40 && a[2] > b[2] + 40;
}

// Columns of [left, right) with snow in the 3 rows above `top`.
struct Band {
    int columns = 0; // with snow
    int width = 0;   // looked at
    double blue = 0; // mean blue of the snow found
};

Band snowAbove(const Screenshot &before, const Screenshot &after, int left, int right, int top) {
    Band band;
    long long blue = 0, pixels = 0;
    for (int x = std::max(left, 0); x < std::min(right, after.width); ++x) {
        ++band.width;
        bool found = false;
        for (int y = std::max(top - 3, 0); y < top; ++y)
            if (brightened(before, after, x, y)) {
                found = true;
                blue += after.at(x, y)[2];
                ++pixels;
            }
        band.columns += found;
    }
    band.blue = pixels > 0 ? double(blue) / double(pixels) : 0;
    return band;
}

int brightenedIn(const Screenshot &before, const Screenshot &after, int left, int right, int top,
                 int bottom) {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, after.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, after.width); ++x)
            count += brightened(before, after, x, y);
    return count;
}

// A saver beside a small fixture pack (the valley a failed grab shows).
std::string saverWithPack(const std::string &name, bool photoTool, const std::string &photoLog = "") {
    std::string dir = installedCopy(name);
    EXPECT_TRUE(writeFixturePack(dir + "Wintervale/"));
    if (photoTool) {
        // The real tool behind a script that notes how it was called; a copy,
        // so that the daemon's user may run it too.
        fs::copy_file(WINTERVALE_BUILD_DIR "/wintervale-photo", dir + "wintervale-photo.real");
        std::ofstream script(dir + "wintervale-photo");
        script << "#!/bin/sh\necho \"$@\" >> '" << photoLog << "'\nexec '" << dir
               << "wintervale-photo.real' \"$@\"\n";
        script.close();
        fs::permissions(dir + "wintervale-photo", fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);
    }
    return dir;
}

// Starts xclock at geometry and waits for its window: its id, 0 if none.
unsigned long openClock(XvfbServer &x, const std::string &geometry) {
    pid_t clock = x.start(which("xclock"), {"-geometry", geometry});
    if (!x.waitForWindow(clock, 20000, "^xclock$"))
        return 0;
    std::vector<unsigned long> windows = x.windowsNamed("^xclock$", clock);
    return windows.empty() ? 0 : windows[0];
}

bool waitForWindowManager(XvfbServer &x) {
    for (long long deadline = steadyMs() + 20000; steadyMs() < deadline; sleepMs(100))
        if (x.tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).find("window id") != std::string::npos)
            return true;
    return false;
}

// The desktop of the tests: A at (40, 150) under B at (200, 100), which hides
// A's right part and that part of its top edge, and C apart at (460, 300).
struct TestDesktop {
    unsigned long a = 0, b = 0, c = 0;
    Frame frameA, frameB, frameC;
};

bool setUpDesktop(XvfbServer &x, bool windowManager, TestDesktop &desktop) {
    x.tool({"xsetroot", "-solid", kRootColour});
    if (windowManager && (x.start(which("openbox"), {}) <= 0 || !waitForWindowManager(x)))
        return false;
    desktop.a = openClock(x, "240x150+40+150");
    desktop.b = openClock(x, "200x200+200+100");
    desktop.c = openClock(x, "120x80+460+300");
    if (desktop.a == 0 || desktop.b == 0 || desktop.c == 0)
        return false;
    sleepMs(1000); // the frames drawn, the clocks' faces painted
    desktop.frameA = frameOf(x, desktop.a);
    desktop.frameB = frameOf(x, desktop.b);
    desktop.frameC = frameOf(x, desktop.c);
    return true;
}

} // namespace

TEST(DesktopScene, SnowLiesOnEachWindowsVisibleTopEdgeAtItsOwnDepth) {
    XvfbServer x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    ASSERT_TRUE(x.ready());
    TestDesktop desktop;
    ASSERT_TRUE(setUpDesktop(x, true, desktop));
    const Frame &a = desktop.frameA, &b = desktop.frameB, &c = desktop.frameC;
    // B hides A's top edge from B's left edge on, and C stands apart.
    ASSERT_LT(a.left, b.left);
    ASSERT_GT(a.right, b.left);
    ASSERT_LT(b.top, a.top);
    ASSERT_GT(b.bottom, a.top);
    ASSERT_GE(c.left, b.right);
    Screenshot before = steadyScreen(x);
    ASSERT_FALSE(before.rgb.empty());

    std::string dir = saverWithPack("desktop-openbox", false);
    pid_t saver = x.start(dir + "wintervale", {"/S", "--desktop"});
    // The desktop shows, not the valley: a steady screen close to the one before.
    double changed = 1;
    for (long long deadline = steadyMs() + kStartMs; changed > 0.05 && steadyMs() < deadline;)
        changed = changedShare(before, steadyScreen(x));
    EXPECT_LE(changed, 0.05) << "the screen does not show the desktop";

    // Snow settles within 3 px above every top edge that is seen.
    Band onA, onB, onC;
    Screenshot after;
    for (long long deadline = steadyMs() + kSnowMs; steadyMs() < deadline;) {
        after = steadyScreen(x);
        if (after.rgb.empty())
            break;
        onA = snowAbove(before, after, a.left, b.left, a.top);
        onB = snowAbove(before, after, b.left, b.right, b.top);
        onC = snowAbove(before, after, c.left, c.right, c.top);
        if (onA.columns * 4 >= onA.width && onB.columns * 4 >= onB.width && onC.columns * 4 >= onC.width)
            break;
    }
    EXPECT_GE(onA.columns * 4, onA.width) << "little snow on the lower window's visible edge";
    EXPECT_GE(onB.columns * 4, onB.width) << "little snow on the upper window's edge";
    EXPECT_GE(onC.columns * 4, onC.width) << "little snow on the window apart";
    // None where A's top edge lies hidden behind B, inside B's frame.
    EXPECT_EQ(brightenedIn(before, after, b.left + 2, a.right, a.top - 3, a.top + 3), 0)
        << "snow on the part of a window that another hides";
    // A, lowest of the three, stands farthest: its snow is the dimmest, B's
    // and C's nearer snow brighter (each depth has its own shade).
    EXPECT_LT(onA.blue + 10, onB.blue);
    EXPECT_LT(onB.blue, onC.blue + 1);

    EXPECT_TRUE(x.key("space"));
    int status = -1;
    EXPECT_TRUE(x.wait(saver, 20000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), "");
}

// Without a window manager no stacking list is published: the ledges come
// from the picture through wintervale-photo, or, without it, from the
// screen's bottom edge alone. Either way the desktop shows.
TEST(DesktopScene, WithoutAWindowManagerThePictureGivesTheLedges) {
    const struct {
        bool photoTool;
        std::string line;
    } cases[] = {
        {true, "wintervale: --desktop: no window manager lists the windows; finding ledges in the picture\n"},
        {false, "wintervale: --desktop: no window manager lists the windows, and wintervale-photo is not "
                "installed; snow gathers along the bottom only\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.photoTool ? "with the photo tool" : "without it");
        XvfbServer x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
        ASSERT_TRUE(x.ready());
        TestDesktop desktop;
        ASSERT_TRUE(setUpDesktop(x, false, desktop));
        Screenshot before = steadyScreen(x);
#ifndef WINTERVALE_PHOTO_BUILT
        if (c.photoTool)
            continue; // the tool builds only where OpenCV is found
#endif
        std::string log = makeTempDir("desktop-photo-calls") + "calls";
        std::string dir =
            saverWithPack(c.photoTool ? "desktop-no-wm-photo" : "desktop-no-wm", c.photoTool, log);
        pid_t saver = x.start(dir + "wintervale", {"/S", "--desktop"});
        double changed = 1;
        for (long long deadline = steadyMs() + kStartMs; changed > 0.08 && steadyMs() < deadline;)
            changed = changedShare(before, steadyScreen(x));
        // The photo tool's pack holds the picture as a JPEG: a little looser.
        EXPECT_LE(changed, 0.08) << "the screen does not show the desktop";
        EXPECT_TRUE(x.key("space"));
        int status = -1;
        EXPECT_TRUE(x.wait(saver, 20000, &status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(x.stderrOf(saver), c.line);
        if (c.photoTool) {
            // The tool got a picture of the screen's size, in a folder gone since.
            std::string calls = readFile(log);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(calls, m, std::regex("--size 640x480 -- (/\\S+\\.png) (/\\S+)")))
                << calls;
            EXPECT_FALSE(fs::exists(m[1].str())) << "the picture of the desktop was left on disk";
        }
    }
}

// Debian's xscreensaver daemon runs the saver with the command line of
// ~/.xscreensaver; the user's grabDesktopImages decides whether the desktop
// may be shown.
TEST(DesktopScene, UnderXscreensaverTheUsersGrabSettingDecides) {
    std::string reason = XscreensaverDaemon::unavailable();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    const struct {
        bool grab;
        bool desktopShown;
        std::string line;
    } cases[] = {
        {true, true, ""},
        {false, false,
         "wintervale: --desktop: xscreensaver's settings do not allow grabbing the desktop; showing the "
         "default scene\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grab ? "grabDesktopImages: True" : "grabDesktopImages: False");
        XvfbServer x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", {"-ac"});
        ASSERT_TRUE(x.ready());
        TestDesktop desktop;
        ASSERT_TRUE(setUpDesktop(x, true, desktop));
        Screenshot before = steadyScreen(x);
        std::string dir =
            saverWithPack(c.grab ? "desktop-xscreensaver-on" : "desktop-xscreensaver-off", false);
        openToAllUsers(dir);
        XscreensaverDaemon daemon(x);
        ASSERT_TRUE(daemon.start(dir + "home/", dir + "wintervale /S --desktop", kStartMs,
                                 std::string("grabDesktopImages: ") + (c.grab ? "True" : "False") +
                                     "\nchooseRandomImages: False\ngrabVideoFrames: False\n"));
        ASSERT_EQ(daemon.command("-activate"), 0);
        const pid_t saver = waitForProcessOf(dir + "wintervale", kStartMs);
        ASSERT_GT(saver, 0) << "the daemon started no saver";
        // The settings' command line reaches the program as it is.
        EXPECT_EQ(readFile("/proc/" + std::to_string(saver) + "/cmdline"),
                  dir + "wintervale" + '\0' + "/S" + '\0' + "--desktop" + '\0');
        double changed = 1;
        long long deadline = steadyMs() + kStartMs;
        do
            changed = changedShare(before, steadyScreen(x));
        while ((c.desktopShown ? changed > 0.05 : changed < 0.5) && steadyMs() < deadline);
        if (c.desktopShown)
            EXPECT_LE(changed, 0.05) << "the desktop is not shown";
        else
            EXPECT_GE(changed, 0.5) << "the valley is not shown";
        ASSERT_EQ(daemon.command("-deactivate"), 0);
        std::string log = daemon.stop(20000);
        // The saver's stderr goes to the daemon's.
        std::string lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("wintervale:", 0) == 0)
                lines += line + "\n";
        EXPECT_EQ(lines, c.line) << log;
    }
}

// Two monitors side by side: the daemon starts a saver for each, in a window
// that does not stand at the screen's corner. Each must show its own part of
// the desktop and place the windows on it where they stand.
TEST(DesktopScene, UnderXscreensaverOnTwoMonitorsEachWindowGetsItsSnow) {
    std::string reason = XscreensaverDaemon::unavailable();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    XvfbServer x(std::to_string(2 * kWidth) + "x" + std::to_string(kHeight) + "x24", {"-ac"});
    ASSERT_TRUE(x.ready());
    const std::string half = std::to_string(kWidth) + "/169x" + std::to_string(kHeight) + "/127";
    int status = -1;
    x.tool({"xrandr", "--setmonitor", "left", half + "+0+0", "screen"}, &status);
    ASSERT_EQ(status, 0);
    x.tool({"xrandr", "--setmonitor", "right", half + "+" + std::to_string(kWidth) + "+0", "none"}, &status);
    ASSERT_EQ(status, 0);
    x.tool({"xsetroot", "-solid", kRootColour});
    ASSERT_GT(x.start(which("openbox"), {}), 0);
    ASSERT_TRUE(waitForWindowManager(x));
    const unsigned long left = openClock(x, "200x150+100+200"), right = openClock(x, "200x150+840+150");
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    sleepMs(1000);
    const Frame onLeft = frameOf(x, left), onRight = frameOf(x, right);
    ASSERT_LE(onLeft.right, kWidth);
    ASSERT_GE(onRight.left, kWidth);
    Screenshot before = steadyScreen(x);
    ASSERT_FALSE(before.rgb.empty());

    std::string dir = saverWithPack("desktop-two-monitors", false);
    openToAllUsers(dir);
    XscreensaverDaemon daemon(x);
    ASSERT_TRUE(daemon.start(dir + "home/", dir + "wintervale /S --desktop", kStartMs,
                             "grabDesktopImages: True\nchooseRandomImages: False\ngrabVideoFrames: False\n"));
    ASSERT_EQ(daemon.command("-activate"), 0);
    ASSERT_GT(waitForProcessOf(dir + "wintervale", kStartMs), 0) << "the daemon started no saver";
    for (long long deadline = steadyMs() + kStartMs;
         processesOf(dir + "wintervale").size() < 2 && steadyMs() < deadline;)
        sleepMs(200);
    EXPECT_EQ(processesOf(dir + "wintervale").size(), 2u) << "not one saver per monitor";

    Band snowLeft, snowRight;
    Screenshot after;
    for (long long deadline = steadyMs() + kSnowMs; steadyMs() < deadline;) {
        after = steadyScreen(x);
        ASSERT_FALSE(after.rgb.empty());
        snowLeft = snowAbove(before, after, onLeft.left, onLeft.right, onLeft.top);
        snowRight = snowAbove(before, after, onRight.left, onRight.right, onRight.top);
        if (snowLeft.columns * 4 >= snowLeft.width && snowRight.columns * 4 >= snowRight.width)
            break;
    }
    EXPECT_LE(changedShare(before, after), 0.05) << "the monitors do not show the desktop";
    EXPECT_GE(snowLeft.columns * 4, snowLeft.width) << "little snow on the left monitor's window";
    EXPECT_GE(snowRight.columns * 4, snowRight.width) << "little snow on the right monitor's window";
    ASSERT_EQ(daemon.command("-deactivate"), 0);
    daemon.stop(20000);
}

// --host-images under the daemon, with the user's settings choosing a random
// file from a folder and no desktop: the picture the helper loads goes
// through wintervale-photo, for this run only, and is shown.
TEST(DesktopScene, UnderXscreensaverHostImagesSnowOnTheFileTheSettingsChoose) {
#ifndef WINTERVALE_PHOTO_BUILT
    GTEST_SKIP() << "wintervale-photo builds only where OpenCV is found";
#endif
    std::string reason = XscreensaverDaemon::unavailable();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    XvfbServer x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", {"-ac"});
    ASSERT_TRUE(x.ready());
    TestDesktop desktop;
    ASSERT_TRUE(setUpDesktop(x, true, desktop));
    Screenshot before = steadyScreen(x);
    std::string calls = makeTempDir("host-images-calls") + "calls";
    std::string dir = saverWithPack("host-images", true, calls);
    // An orange sky over a green field, wider than the screen as photos are.
    Image photo(960, 540);
    for (int y = 0; y < 540; ++y)
        for (int px = 0; px < 960; ++px) {
            uint8_t grain = uint8_t((unsigned(px) * 73856093u ^ unsigned(y) * 19349663u) >> 7) % 16;
            if (y < 300)
                photo.set(px, y, uint8_t(220 + grain), uint8_t(120 + grain), uint8_t(40 + grain));
            else
                photo.set(px, y, uint8_t(60 + grain), uint8_t(130 + grain), uint8_t(50 + grain));
        }
    fs::create_directories(dir + "pictures");
    ASSERT_TRUE(writeJpeg(dir + "pictures/field.jpg", photo, 92));
    { std::ofstream(calls).flush(); }
    // Written by the daemon's user.
    fs::permissions(calls, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    openToAllUsers(dir);
    openToAllUsers(fs::path(calls).parent_path().string() + "/");
    XscreensaverDaemon daemon(x);
    ASSERT_TRUE(daemon.start(dir + "home/", dir + "wintervale /S --host-images", kStartMs,
                             "grabDesktopImages: False\ngrabVideoFrames: False\nchooseRandomImages: True\n"
                             "imageDirectory: " +
                                 dir + "pictures\n"));
    ASSERT_EQ(daemon.command("-activate"), 0);
    // The sky's orange at the top of the screen, where neither the desktop
    // nor the valley has it.
    auto orangeSky = [](const Screenshot &shot) {
        int orange = 0;
        for (int y = 10; y < 120; y += 5)
            for (int px = 0; px < kWidth; px += 5) {
                const uint8_t *p = shot.at(px, y);
                orange += p[0] > 180 && p[1] > 80 && p[1] < 170 && p[2] < 100;
            }
        return orange;
    };
    int shown = 0;
    for (long long deadline = steadyMs() + kStartMs * 2; shown < 500 && steadyMs() < deadline;) {
        Screenshot now = steadyScreen(x);
        shown = now.rgb.empty() ? 0 : orangeSky(now);
    }
    EXPECT_EQ(orangeSky(before), 0);
    EXPECT_GE(shown, 500) << "the chosen picture is not shown"; // of 22 x 128 points
    ASSERT_EQ(daemon.command("-deactivate"), 0);
    std::string log = daemon.stop(20000);
    EXPECT_EQ(log.find("wintervale:"), std::string::npos) << log;
    // The tool had the picture at the window's size, in a folder gone since.
    std::string called = readFile(calls);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(called, m, std::regex("--size 640x480 -- (/\\S+\\.png) (/\\S+)")))
        << called;
    EXPECT_FALSE(fs::exists(m[1].str()));
}
