// The window a screensaver host gives us, and its size.
#include "platform/host.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool badWindowSeen = false;

// A window id that names nothing must not end the process through Xlib's
// default handler, which exits; it only makes the lookup fail.
int noteBadWindow(Display *, XErrorEvent *) {
    badWindowSeen = true;
    return 0;
}

} // namespace

unsigned long hostWindowFromEnvironment() {
    const char *value = std::getenv("XSCREENSAVER_WINDOW");
    if (value == nullptr || *value == '\0')
        return kNoHostWindow;
    bool hex = value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    const char *digits = hex ? value + 2 : value;
    // strtoul would take a sign or leading blanks; an id has neither.
    if (*digits == '\0' || std::strchr("0123456789abcdefABCDEF", *digits) == nullptr)
        return kBadHostWindow;
    errno = 0;
    char *end = nullptr;
    unsigned long window = std::strtoul(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || window == kNoHostWindow || window == kBadHostWindow)
        return kBadHostWindow;
    return window;
}

bool xWindowSize(unsigned long window, int *width, int *height) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    badWindowSeen = false;
    XErrorHandler previous = XSetErrorHandler(noteBadWindow);
    XWindowAttributes attributes;
    Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    if (found == 0 || badWindowSeen)
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}
