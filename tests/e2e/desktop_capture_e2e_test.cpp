// What the saver makes of xscreensaver's image helper, in-process against a
// private Xvfb: a stand-in helper (a script) notes its arguments and leaves
// in the window's property what the real one would, and the capture must
// tell a desktop grab from a file and from colour bars, and never ask for
// the desktop against the user's settings.
#include "shell/desktop_scene.h"
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// A helper that notes its arguments in `log`, then names `painted` in the
// window's _SCREENSAVER_IMAGE_FILENAME (nothing when empty) with xprop, and
// ends with `status` after a line on stderr.
std::string standInHelper(const std::string &dir, const std::string &log, const std::string &painted,
                          int status) {
    std::string path = dir + "getimage";
    std::ofstream script(path);
    script << "#!/bin/sh\necho \"$@\" > '" << log << "'\n"
           << "window=$(echo \"$@\" | awk '{ print $(NF - 1) }')\n"; // the pixmap comes last
    if (!painted.empty())
        script << "xprop -id \"$window\" -f _SCREENSAVER_IMAGE_FILENAME 8s -set _SCREENSAVER_IMAGE_FILENAME '"
               << painted << "'\n";
    script << "echo 'getimage: done' >&2\nexit " << status << "\n";
    script.close();
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

} // namespace

TEST(DesktopCapture, TheHelpersPropertyTellsADesktopGrabFromAFileAndFromColourBars) {
    XvfbServer x("160x120x24");
    ASSERT_TRUE(x.ready());
    setenv("DISPLAY", x.display().c_str(), 1);
    // --desktop asks the helper only in a host's window: the root stands in for it.
    std::smatch root;
    std::string info = x.tool({"xwininfo", "-root"});
    ASSERT_TRUE(std::regex_search(info, root, std::regex("Window id: (0x[0-9a-f]+)"))) << info;
    const struct {
        bool hostImages;
        std::string painted; // what the stand-in names; "" nothing
        int status;
        bool taken, isDesktop;
        std::string problem;
        std::string arguments; // before the window and the pixmap
    } cases[] = {
        {false, "desktop", 0, true, true, "", "--no-images --no-video"},
        {false, "", 0, false, false, "xscreensaver's settings do not allow grabbing the desktop",
         "--no-images --no-video"},
        // Limited to the desktop, anything else is no grab of it.
        {false, "/home/me/a.jpg", 0, false, false,
         "xscreensaver's settings do not allow grabbing the desktop", "--no-images --no-video"},
        {true, "desktop", 0, true, true, "", ""},
        {true, "/home/me/a.jpg", 0, true, false, "", ""},
        {true, "", 0, false, false, "xscreensaver's settings allow no image", ""},
        {true, "desktop", 1, false, false, "xscreensaver-getimage failed: getimage: done", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.hostImages ? "--host-images, " : "--desktop, ") + c.painted);
        std::string dir = makeTempDir("getimage");
        std::string log = dir + "arguments";
        if (c.hostImages)
            unsetenv("XSCREENSAVER_WINDOW"); // a window of its own
        else
            setenv("XSCREENSAVER_WINDOW", root[1].str().c_str(), 1);
        DesktopCapture capture = captureDesktop(c.hostImages, standInHelper(dir, log, c.painted, c.status));
        EXPECT_EQ(capture.option, c.hostImages ? "--host-images" : "--desktop");
        EXPECT_EQ(capture.taken, c.taken);
        EXPECT_EQ(capture.isDesktop, c.isDesktop);
        EXPECT_EQ(capture.problem, c.problem);
        std::string arguments = readFile(log);
        EXPECT_EQ(arguments.rfind(c.arguments, 0), 0u) << arguments;
        EXPECT_EQ(arguments.find("--desktop"), std::string::npos) << arguments;
        // The window and the pixmap, in hex, and nothing after them.
        EXPECT_TRUE(std::regex_search(arguments, std::regex("0x[0-9a-f]+ 0x[0-9a-f]+\n$"))) << arguments;
        if (c.taken) {
            EXPECT_EQ(capture.picture.width, 160);
            EXPECT_EQ(capture.picture.height, 120);
            EXPECT_EQ(capture.picture.pixels.size(), 160u * 120u);
        }
    }
    // Not installed: nothing runs, and the reason says which program.
    unsetenv("XSCREENSAVER_WINDOW");
    DesktopCapture capture = captureDesktop(true, "/nonexistent/getimage");
    EXPECT_FALSE(capture.taken);
    EXPECT_EQ(capture.problem, "xscreensaver-getimage is not installed");
    unsetenv("DISPLAY");
}

// xscreensaver's preview pane is a window inside its settings dialog: the
// helper paints colour bars there whatever the user's settings, so the
// reason names the pane, not the settings.
TEST(DesktopCapture, InAPreviewPaneTheReasonIsThePaneNotTheSettings) {
    XvfbServer x("160x120x24");
    ASSERT_TRUE(x.ready());
    setenv("DISPLAY", x.display().c_str(), 1);
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    Window dialog = XCreateSimpleWindow(display, root, 0, 0, 160, 120, 0, 0, 0);
    Window pane = XCreateSimpleWindow(display, dialog, 10, 10, 80, 60, 0, 0, 0);
    XMapWindow(display, dialog);
    XMapWindow(display, pane);
    XSync(display, False);
    const struct {
        Window host;
        std::string problem;
    } cases[] = {
        {pane, "xscreensaver's preview pane cannot show the desktop"},
        {dialog, "xscreensaver's settings do not allow grabbing the desktop"},
    };
    for (const auto &c : cases) {
        std::string dir = makeTempDir("getimage");
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", c.host);
        setenv("XSCREENSAVER_WINDOW", id, 1);
        DesktopCapture capture = captureDesktop(false, standInHelper(dir, dir + "arguments", "", 0));
        EXPECT_FALSE(capture.taken) << id;
        EXPECT_EQ(capture.problem, c.problem) << id;
    }
    XCloseDisplay(display);
    unsetenv("XSCREENSAVER_WINDOW");
    unsetenv("DISPLAY");
}

// Run on its own, --desktop reads the root window itself, no helper asked;
// with no display at all it says so.
TEST(DesktopCapture, OnItsOwnTheScreenIsReadDirectly) {
    XvfbServer x("200x100x24");
    ASSERT_TRUE(x.ready());
    x.tool({"xsetroot", "-solid", "#336699"});
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("XSCREENSAVER_WINDOW");
    DesktopCapture capture = captureDesktop(false, "/nonexistent/getimage");
    EXPECT_TRUE(capture.taken);
    EXPECT_TRUE(capture.isDesktop);
    ASSERT_EQ(capture.picture.pixels.size(), 200u * 100u);
    EXPECT_EQ(capture.picture.pixels[0], 0x336699u);
    EXPECT_EQ(capture.picture.pixels[200u * 100u - 1], 0x336699u);
    // No window manager here: no stacking list.
    EXPECT_FALSE(capture.windows.listed);
    setenv("DISPLAY", ":999", 1);
    capture = captureDesktop(false);
    EXPECT_FALSE(capture.taken);
    EXPECT_EQ(capture.problem, "the screen cannot be read");
    unsetenv("DISPLAY");
}
