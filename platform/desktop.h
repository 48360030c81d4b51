// The user's own desktop, as the X server holds it: its picture, and the
// windows on it in the window manager's stacking order. Read before the
// saver's window opens (or from xscreensaver's grab of it), so that the saver
// sees the desktop as it was when the screen blanked. X11 only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as the X server gave it: rows top to bottom, 0x00RRGGBB words.
struct DesktopPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A window's frame on the root window, in px (the frame the window manager
// draws around the client included); may reach past the screen's edges.
struct DesktopWindow {
    int x;
    int y;
    int width;
    int height;
};

struct DesktopWindows {
    bool listed = false;                // a window manager publishes the stacking list
    std::vector<DesktopWindow> windows; // shown on the current desktop, bottom of the stack first
};

// The root window's picture. False with no display, or when the server
// refuses the read.
bool readRootPicture(DesktopPicture &picture);

// The windows the window manager stacks (_NET_CLIENT_LIST_STACKING), each
// with its frame (_NET_FRAME_EXTENTS), leaving out minimised ones, those on
// other desktops and those not mapped; panels and docks are windows like any
// other. Coordinates are made relative to `origin`'s top-left corner when it
// names a window (a screensaver host's window on one monitor), else to the
// root's. `listed` false when no window manager publishes the list.
DesktopWindows stackedWindows(unsigned long origin);

// A pixmap for xscreensaver-getimage to paint into, with the window it is
// asked for: the host's window when there is one, else a top-level window
// of our own that is never shown, the size of the screen. The X connection
// stays open until closeImageTarget, or the pixmap would die with it.
struct ImageTarget;
ImageTarget *openImageTarget(unsigned long hostWindow);
unsigned long imageTargetWindow(const ImageTarget *target);
unsigned long imageTargetPixmap(const ImageTarget *target);
// True when the host's window lies inside another window rather than on the
// root: xscreensaver's preview pane in its settings dialog. The helper never
// grabs the desktop into such a window, whatever the user's settings.
bool imageTargetIsPane(const ImageTarget *target);
// After the helper has run: what it painted, and the name it left in the
// window's _SCREENSAVER_IMAGE_FILENAME ("desktop" for a grab of the screen,
// a file's path, or empty when it set none: colour bars). The picture is
// cut to _SCREENSAVER_IMAGE_GEOMETRY when the helper says where it lies in
// the pixmap. False when the pixmap cannot be read.
bool readImageTarget(ImageTarget *target, DesktopPicture &picture, std::string &imageName);
void closeImageTarget(ImageTarget *target);
