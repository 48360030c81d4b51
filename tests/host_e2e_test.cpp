// The screensaver in a window a host gives it, as xscreensaver runs it: the
// window's id comes in XSCREENSAVER_WINDOW, no input arrives, and SIGTERM
// ends the run. Run for real in Xvfb, once under Debian's xscreensaver daemon.
#include "tests/support/fixture_pack.h"
#include "tests/support/xscreensaver.h"
#include "tests/support/xvfb.h"

// gtest before Xlib, whose None macro breaks gtest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr int kStartMs = 30000; // generous: the machine may be busy
constexpr int kEndMs = 15000;

struct Rect {
    int x, y, width, height;
};

// The real binary beside a small fixture pack, in a folder every user can
// read (the daemon test runs it as another user); its path.
std::string installWithPack(const std::string &name) {
    std::string dir = installedCopy(name);
    EXPECT_TRUE(writeFixturePack(dir + "Wintervale/"));
    openToAllUsers(dir);
    return dir + "wintervale";
}

std::string hexId(unsigned long window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// Plain black windows, as xscreensaver makes them for its savers.
struct HostWindows {
    Display *display = nullptr;

    explicit HostWindows(const std::string &displayName) : display(XOpenDisplay(displayName.c_str())) {}
    ~HostWindows() {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Window add(const Rect &r, const char *name) {
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
        Window window = XCreateWindow(display, DefaultRootWindow(display), r.x, r.y,
                                      static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
        XStoreName(display, window, name);
        XMapRaised(display, window);
        XSync(display, False);
        return window;
    }
    std::string name(Window window) {
        char *text = nullptr;
        std::string result;
        if (XFetchName(display, window, &text) && text != nullptr) {
            result = text;
            XFree(text);
        }
        return result;
    }
};

bool isBlack(const Screenshot &shot, int x, int y) {
    const uint8_t *p = shot.at(x, y);
    return p[0] + p[1] + p[2] < 30;
}

// Most of the rectangle shows the scene rather than the host's black, and
// its far corner is covered: the scene has the window's size.
bool showsSceneIn(const Screenshot &shot, const Rect &r) {
    int lit = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            lit += !isBlack(shot, x, y);
    return lit > r.width * r.height / 2 && !isBlack(shot, r.x + r.width - 1, r.y + r.height - 1);
}

int differingPixels(const Screenshot &a, const Screenshot &b, const Rect &r) {
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            count += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
    return count;
}

} // namespace

TEST(HostedRun, EachHostWindowGetsASceneOfItsOwnSizeAndSigtermEndsIt) {
    XvfbServer x("640x400x24");
    ASSERT_TRUE(x.ready());
    HostWindows host(x.display());
    ASSERT_NE(host.display, nullptr);
    // A monitor's window, and a settings dialog's small preview pane.
    const Rect monitor{0, 0, 400, 300}, pane{440, 20, 160, 120};
    Window monitorWindow = host.add(monitor, "XScreenSaver");
    Window paneWindow = host.add(pane, "preview");
    std::string binary = installWithPack("hosted");

    // xscreensaver writes the id in hex; other hosts have used decimal.
    pid_t first = x.start(binary, {"/S"}, {"XSCREENSAVER_WINDOW=" + hexId(monitorWindow)});
    pid_t second = x.start(binary, {"/S"}, {"XSCREENSAVER_WINDOW=" + std::to_string(paneWindow)});
    ASSERT_TRUE(x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
        return showsSceneIn(shot, monitor) && showsSceneIn(shot, pane);
    }));
    int status = -1;
    EXPECT_FALSE(x.wait(first, 500, &status)) << "ended by itself with " << status;
    EXPECT_FALSE(x.wait(second, 500, &status)) << "ended by itself with " << status;

    Screenshot before, after;
    ASSERT_TRUE(x.screenshot(&before));
    sleepMs(300);
    ASSERT_TRUE(x.screenshot(&after));
    EXPECT_GT(differingPixels(before, after, monitor), 0) << "the snow does not move";
    EXPECT_GT(differingPixels(before, after, pane), 0) << "the snow does not move in the pane";
    // Nothing drawn outside the host's windows, no window of our own, and
    // the host's windows keep their names.
    for (auto [px, py] : {std::pair{639, 399}, std::pair{420, 200}, std::pair{620, 10}})
        EXPECT_TRUE(isBlack(after, px, py)) << px << "," << py;
    EXPECT_TRUE(x.windowsNamed("^Wintervale").empty());
    EXPECT_EQ(host.name(monitorWindow), "XScreenSaver");
    EXPECT_EQ(host.name(paneWindow), "preview");

    for (pid_t saver : {first, second}) {
        kill(saver, SIGTERM);
        ASSERT_TRUE(x.wait(saver, kEndMs, &status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(x.stderrOf(saver), "");
    }
}

TEST(HostedRun, AHostWindowValueThatNamesNoWindowEndsStartUpWith254) {
    XvfbServer x;
    ASSERT_TRUE(x.ready());
    std::string binary = installWithPack("bad-host-window");
    const std::string noId = "Unable to initialize SDL: XSCREENSAVER_WINDOW holds no window id: ";
    const std::string noWindow = "Unable to initialize SDL: XSCREENSAVER_WINDOW names no window on the display: ";
    // The line names the value as it was given, hex or decimal.
    const struct {
        std::string value, line;
    } cases[] = {
        {"garbage", noId + "garbage\n"},
        {"0x", noId + "0x\n"},
        {"-5", noId + "-5\n"},
        {"12abc", noId + "12abc\n"},
        {" 42", noId + " 42\n"},
        {"99999999999999999999999", noId + "99999999999999999999999\n"},
        {"0x7ffff00", noWindow + "0x7ffff00\n"},
        {"134217471", noWindow + "134217471\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        pid_t saver = x.start(binary, {"/S"}, {"XSCREENSAVER_WINDOW=" + c.value});
        int status = -1;
        ASSERT_TRUE(x.wait(saver, kEndMs, &status));
        EXPECT_EQ(status, 254);
        EXPECT_EQ(x.stderrOf(saver), c.line);
    }
    EXPECT_TRUE(x.windowsNamed("^Wintervale").empty());
}

TEST(HostedRun, WithoutTheRunSwitchAHostedStartShowsNothing) {
    XvfbServer x;
    ASSERT_TRUE(x.ready());
    HostWindows host(x.display());
    Window window = host.add({0, 0, 100, 100}, "XScreenSaver");
    std::string binary = installWithPack("hosted-no-switch");
    for (const char *argument : {"/c", "/p 1234", "/S/C"}) {
        pid_t saver = x.start(binary, {argument}, {"XSCREENSAVER_WINDOW=" + hexId(window)});
        int status = -1;
        ASSERT_TRUE(x.wait(saver, kEndMs, &status)) << argument;
        EXPECT_EQ(status, 0) << argument;
    }
}

// ---- Under Debian's xscreensaver daemon ----

// Xvfb with Debian's xscreensaver daemon running as the daemon's user, whose
// settings list Wintervale (the real binary beside a fixture pack) alone.
class XscreensaverHost : public ::testing::Test {
  protected:
    static constexpr int kWidth = 640, kHeight = 400;
    XvfbServer x{std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", {"-ac"}}; // -ac: other users
    std::string binary;
    XscreensaverDaemon daemon{x};

    void SetUp() override {
        std::string reason = XscreensaverDaemon::unavailable();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(x.ready());
        binary = installWithPack("xscreensaver-host");
        ASSERT_TRUE(daemon.start(std::filesystem::path(binary).parent_path().string() + "/home/", binary + " /S",
                                 kStartMs));
    }

    void TearDown() override {
        std::string log = daemon.stop(kEndMs);
        EXPECT_EQ(log.find("wintervale"), std::string::npos) << log;
        EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
    }

    pid_t startAsUser(const std::vector<std::string> &command) { return daemon.startAsUser(command); }
    int command(const std::string &option) { return daemon.command(option); }
    // The one saver process, once it is there; -1 after the deadline.
    pid_t waitForSaver() {
        std::vector<pid_t> savers;
        long long deadline = steadyMs() + kStartMs;
        while ((savers = processesOf(binary)).empty() && steadyMs() < deadline)
            sleepMs(100);
        EXPECT_EQ(savers.size(), 1u);
        return savers.size() == 1 ? savers[0] : -1;
    }
    // Polls until no saver runs; the milliseconds that took, or -1 after limitMs.
    int msUntilNoSaver(int limitMs) {
        long long start = steadyMs();
        while (!processesOf(binary).empty())
            if (steadyMs() > start + limitMs)
                return -1;
            else
                sleepMs(20);
        return static_cast<int>(steadyMs() - start);
    }
    // The rectangle of a window on the screen.
    Rect placeOf(unsigned long window) {
        HostWindows view(x.display());
        XWindowAttributes attributes;
        Window child;
        int left = 0, top = 0;
        if (view.display == nullptr || !XGetWindowAttributes(view.display, window, &attributes) ||
            !XTranslateCoordinates(view.display, window, DefaultRootWindow(view.display), 0, 0, &left, &top,
                                   &child))
            return {0, 0, 0, 0};
        return {left, top, attributes.width, attributes.height};
    }
    // Snow falls in r, drawn into the host's window: a saver with a
    // full-screen window of its own would carry our title.
    void expectMovingSnowIn(const Rect &r) {
        ASSERT_TRUE(x.waitForScreen(kStartMs, [&](const Screenshot &shot) { return showsSceneIn(shot, r); }));
        EXPECT_TRUE(x.windowsNamed("^Wintervale").empty()) << "a window of its own";
        Screenshot before, after;
        ASSERT_TRUE(x.screenshot(&before));
        sleepMs(300);
        ASSERT_TRUE(x.screenshot(&after));
        EXPECT_GT(differingPixels(before, after, r), 0) << "the snow does not move";
    }
};

TEST_F(XscreensaverHost, ActivationRunsTheSaverInItsWindowAndDeactivationEndsIt) {
    ASSERT_EQ(command("-activate"), 0);
    pid_t saver = waitForSaver();
    ASSERT_GT(saver, 0);
    EXPECT_EQ(environmentOf(saver, "XSCREENSAVER_WINDOW").rfind("0x", 0), 0u);
    expectMovingSnowIn({0, 0, kWidth, kHeight});

    ASSERT_EQ(command("-deactivate"), 0);
    int gone = msUntilNoSaver(1000);
    RecordProperty("gone_after_ms", gone);
    EXPECT_GE(gone, 0) << "still running a second after deactivation";
}

TEST_F(XscreensaverHost, TheSettingsDialogPreviewsItInItsPane) {
    pid_t dialog = startAsUser({"xscreensaver-settings"});
    ASSERT_GT(dialog, 0);
    pid_t saver = waitForSaver();
    ASSERT_GT(saver, 0);
    std::string id = environmentOf(saver, "XSCREENSAVER_WINDOW");
    Rect pane = placeOf(std::strtoul(id.c_str(), nullptr, 0));
    ASSERT_GT(pane.width, 0) << "no pane " << id;
    EXPECT_LT(pane.width * pane.height, kWidth * kHeight / 2) << "not a small pane";
    expectMovingSnowIn(pane);

    // Closing the dialog ends the preview with it (runuser passes the signal on).
    kill(dialog, SIGTERM);
    int status;
    EXPECT_TRUE(x.wait(dialog, kEndMs, &status));
    EXPECT_GE(msUntilNoSaver(kEndMs), 0) << "the preview outlived the dialog";
}
