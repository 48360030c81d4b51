// Finding a running instance's window by its exact title on X11, and bringing
// it forward.
#include "platform/host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

// The window's title: the EWMH name (UTF-8) when set, else WM_NAME.
bool titleEquals(Display *display, Window window, const char *title) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        bool same = format == 8 && count == std::strlen(title) && std::memcmp(data, title, count) == 0;
        XFree(data);
        if (same)
            return true;
    }
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        bool same = std::strcmp(name, title) == 0;
        XFree(name);
        return same;
    }
    return false;
}

// Depth-first search of the whole tree below `window`.
Window findTitled(Display *display, Window window, const char *title) {
    if (titleEquals(display, window, title))
        return window;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i)
        found = findTitled(display, children[i], title);
    if (children != nullptr)
        XFree(children);
    return found;
}

bool windowManagerSupports(Display *display, Atom feature) {
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) != Success ||
        data == nullptr)
        return false;
    Atom *atoms = reinterpret_cast<Atom *>(data);
    bool found = false;
    for (unsigned long i = 0; i < count && !found; ++i)
        found = atoms[i] == feature;
    XFree(data);
    return found;
}

void bringForward(Display *display, Window window) {
    XMapRaised(display, window);
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (windowManagerSupports(display, active)) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = active;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source: a pager or other tool acting for the user
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XWindowAttributes attributes;
        // Focus only a viewable window, or X reports BadMatch.
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
}

// The server hands each client its own block of resource ids; blocks are at
// least 2^18 ids apart (2048 clients at most), and a program's first windows
// lie at the start of its block.
bool sameClient(Window a, Window b) {
    return (a >> 18) == (b >> 18);
}

// SDL shows a full-screen mode in an unnamed override-redirect window beside
// the titled one, which stays empty. Raising the titled window alone would
// cover the picture, so that program's shown override-redirect windows go
// back on top of it.
void raiseFullScreenWindows(Display *display, Window titled) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (children[i] != titled && sameClient(children[i], titled) &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            XRaiseWindow(display, children[i]);
    }
    if (children != nullptr)
        XFree(children);
}

// A vanished window between the search and the call must not end the process.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

bool raiseWindowTitled(const char *title) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window found = findTitled(display, DefaultRootWindow(display), title);
    if (found != None) {
        bringForward(display, found);
        raiseFullScreenWindows(display, found);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found != None;
}
