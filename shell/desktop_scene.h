// `wintervale /S --desktop`: snow on the user's own desktop, as it was when
// the screen blanked, piling on the top edges of its windows; and
// `--host-images`: snow on the picture xscreensaver's image settings choose
// (the desktop, a file from the user's folder, a video frame).
//
// The picture is taken before the saver's window opens: from the root window
// in a run of its own, or, under xscreensaver, from its helper
// xscreensaver-getimage, which honours the user's grabDesktopImages. The
// ledges come from the windows themselves (desktop_layers.h), made here in
// memory and never cached: the desktop changes. Whatever cannot be had is
// said in one line on stderr, and the run goes on with the default scene.
#pragma once

#include "platform/desktop.h"

#include <string>

// What was taken before the window opened.
struct DesktopCapture {
    std::string option;     // "--desktop" or "--host-images", for the messages
    bool taken = false;     // a picture was had
    bool isDesktop = false; // it is the screen as it was: the windows give the ledges
    DesktopPicture picture; // the screen's, or the window's, size; a chosen file's own
    DesktopWindows windows; // when isDesktop
    std::string problem;    // why no picture was had
};

// xscreensaver's image helper, in Debian's place.
constexpr const char *kImageHelper = "/usr/libexec/xscreensaver/xscreensaver-getimage";

// Before openDisplay. `hostImages`: whatever xscreensaver's settings choose;
// else the desktop alone, through the helper under xscreensaver (limited to
// the desktop, so that grabDesktopImages False gives no picture) and from
// the root window otherwise. `helper` is the helper's path (tests name their own).
DesktopCapture captureDesktop(bool hostImages, const std::string &helper = kImageHelper);

// Needs the open screen. The scene of the capture with its flakes: true when
// it is ready to run. Without a window manager that lists its windows, the
// ledges are found in the picture by wintervale-photo; without that tool,
// snow gathers along the bottom only; each said in one line. False when
// there is no picture or the scene cannot be set up, after one line
//   wintervale: OPTION: REASON; showing the default scene
// with nothing loaded and the loading screen black.
bool loadDesktopScene(const DesktopCapture &capture);
