// The desktop under X11: the root window's pixels, the window manager's
// stacking list with each window's frame, and a pixmap for xscreensaver's
// image helper.
#include "platform/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace {

// A window gone between the list and the question about it is no reason to
// end the process: it is left out.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

// A format-32 property of `type` as a list of longs; empty when unset or of
// another kind.
std::vector<unsigned long> longProperty(Display *display, Window window, const char *name, Atom type) {
    Atom atom = XInternAtom(display, name, False);
    Atom actualType;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, atom, 0, 1 << 16, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && actualType == type) {
            // Xlib hands format-32 items over as longs, whatever their width on the wire.
            const unsigned long *items = reinterpret_cast<const unsigned long *>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

std::string textProperty(Display *display, Window window, const char *name) {
    Atom atom = XInternAtom(display, name, False);
    Atom actualType;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, atom, 0, 4096, False, AnyPropertyType, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    return text;
}

bool contains(const std::vector<unsigned long> &values, unsigned long value) {
    for (unsigned long v : values)
        if (v == value)
            return true;
    return false;
}

// Minimised (EWMH's hidden state, or ICCCM's iconic one), on another
// desktop, or not mapped: not on the screen now.
bool shownNow(Display *display, Window window, long currentDesktop) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    if (contains(longProperty(display, window, "_NET_WM_STATE", XA_ATOM), hidden))
        return false;
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    std::vector<unsigned long> state = longProperty(display, window, "WM_STATE", wmState);
    if (!state.empty() && state[0] == IconicState)
        return false;
    std::vector<unsigned long> desktop = longProperty(display, window, "_NET_WM_DESKTOP", XA_CARDINAL);
    // 0xFFFFFFFF: shown on every desktop.
    return desktop.empty() || currentDesktop < 0 || desktop[0] == 0xFFFFFFFFUL ||
           desktop[0] == static_cast<unsigned long>(currentDesktop);
}

bool isOurs(Display *display, Window window) {
    std::vector<unsigned long> pid = longProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    return !pid.empty() && pid[0] == static_cast<unsigned long>(getpid());
}

// The client's area on the root with the frame the window manager adds
// around it (left, right, top, bottom), made relative to (originX, originY).
bool frameOf(Display *display, Window window, int originX, int originY, DesktopWindow &frame) {
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child))
        return false;
    std::vector<unsigned long> extents = longProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    long left = 0, right = 0, top = 0, bottom = 0;
    if (extents.size() >= 4) {
        left = static_cast<long>(extents[0]);
        right = static_cast<long>(extents[1]);
        top = static_cast<long>(extents[2]);
        bottom = static_cast<long>(extents[3]);
    }
    frame.x = static_cast<int>(x - left - originX);
    frame.y = static_cast<int>(y - top - originY);
    frame.width = static_cast<int>(attributes.width + left + right);
    frame.height = static_cast<int>(attributes.height + top + bottom);
    return frame.width > 0 && frame.height > 0;
}

// Where `window` starts on the root; (0, 0) for none.
void originOf(Display *display, unsigned long window, int &x, int &y) {
    x = y = 0;
    Window child;
    if (window != 0)
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

// The 0x00RRGGBB value of each pixel of a TrueColor image, by its masks.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t channel(unsigned long pixel, unsigned long mask, int shift) {
    unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
    return static_cast<uint32_t>(top == 0 ? 0 : value * 255 / top);
}

bool pictureOf(XImage *image, DesktopPicture &picture) {
    if (image == nullptr)
        return false;
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    const uint32_t one = 1;
    const bool hostLsbFirst = *reinterpret_cast<const uint8_t *>(&one) == 1;
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                       (image->byte_order == LSBFirst) == hostLsbFirst;
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        uint32_t *row = &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width)];
        if (plain) {
            // The usual 24-bit screen: the words are already 0x??RRGGBB.
            const uint32_t *from =
                reinterpret_cast<const uint32_t *>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                row[x] = from[x] & 0xFFFFFF;
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            row[x] = channel(p, image->red_mask, rs) << 16 | channel(p, image->green_mask, gs) << 8 |
                     channel(p, image->blue_mask, bs);
        }
    }
    XDestroyImage(image);
    return true;
}

// "WxH+X+Y", as the helper writes where the picture lies in its pixmap.
bool parseGeometry(const std::string &text, int &x, int &y, int &width, int &height) {
    unsigned int w = 0, h = 0;
    int flags = XParseGeometry(text.c_str(), &x, &y, &w, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return (flags & (WidthValue | HeightValue)) == (WidthValue | HeightValue) && width > 0 && height > 0;
}

} // namespace

bool readRootPicture(DesktopPicture &picture) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window root = DefaultRootWindow(display);
    XImage *image = XGetImage(display, root, 0, 0, static_cast<unsigned>(DisplayWidth(display, 0)),
                              static_cast<unsigned>(DisplayHeight(display, 0)), AllPlanes, ZPixmap);
    bool read = pictureOf(image, picture);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return read;
}

DesktopWindows stackedWindows(unsigned long origin) {
    DesktopWindows found;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return found;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window root = DefaultRootWindow(display);
    std::vector<unsigned long> stack = longProperty(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    std::vector<unsigned long> current = longProperty(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    // A window manager with no window to list still publishes the property.
    Atom type;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    Atom list = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    found.listed = XGetWindowProperty(display, root, list, 0, 0, False, XA_WINDOW, &type, &format, &count,
                                      &remaining, &data) == Success &&
                   type == XA_WINDOW;
    if (data != nullptr)
        XFree(data);
    int originX = 0, originY = 0;
    originOf(display, origin, originX, originY);
    long desktop = current.empty() ? -1 : static_cast<long>(current[0]);
    for (unsigned long window : stack) {
        DesktopWindow frame;
        if (!isOurs(display, window) && shownNow(display, window, desktop) &&
            frameOf(display, window, originX, originY, frame))
            found.windows.push_back(frame);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

struct ImageTarget {
    Display *display;
    Window window;    // the host's, or ownWindow
    Window ownWindow; // None with a host's window
    Pixmap pixmap;
    int width;
    int height;
    bool pane; // the host's window has a parent other than the root
};

namespace {

bool insideAnotherWindow(Display *display, Window window) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    if (children != nullptr)
        XFree(children);
    return parent != None && parent != root;
}

} // namespace

ImageTarget *openImageTarget(unsigned long hostWindow) {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window root = DefaultRootWindow(display);
    auto *target =
        new ImageTarget{display, hostWindow, None, None, DisplayWidth(display, 0), DisplayHeight(display, 0), false};
    XWindowAttributes attributes;
    if (hostWindow != 0 && XGetWindowAttributes(display, hostWindow, &attributes)) {
        target->width = attributes.width;
        target->height = attributes.height;
        target->pane = insideAnotherWindow(display, hostWindow);
    } else {
        // The helper grabs the screen through the window: it maps it and copies
        // what it shows. With no background of its own, and kept from the
        // window manager's frames, it shows the screen under it as it was.
        XSetWindowAttributes look{};
        look.background_pixmap = None;
        look.override_redirect = True;
        target->ownWindow = XCreateWindow(
            display, root, 0, 0, static_cast<unsigned>(target->width), static_cast<unsigned>(target->height),
            0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWOverrideRedirect, &look);
        target->window = target->ownWindow;
    }
    target->pixmap =
        XCreatePixmap(display, target->window, static_cast<unsigned>(target->width),
                      static_cast<unsigned>(target->height), static_cast<unsigned>(DefaultDepth(display, 0)));
    // The properties tell this run's painting from one left by an earlier run.
    XDeleteProperty(display, target->window, XInternAtom(display, "_SCREENSAVER_IMAGE_FILENAME", False));
    XDeleteProperty(display, target->window, XInternAtom(display, "_SCREENSAVER_IMAGE_GEOMETRY", False));
    // The helper is another client: the pixmap must exist on the server first.
    XSync(display, False);
    XSetErrorHandler(previous);
    return target;
}

unsigned long imageTargetWindow(const ImageTarget *target) {
    return target->window;
}

unsigned long imageTargetPixmap(const ImageTarget *target) {
    return target->pixmap;
}

bool imageTargetIsPane(const ImageTarget *target) {
    return target->pane;
}

bool readImageTarget(ImageTarget *target, DesktopPicture &picture, std::string &imageName) {
    Display *display = target->display;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    imageName = textProperty(display, target->window, "_SCREENSAVER_IMAGE_FILENAME");
    int x = 0, y = 0, width = target->width, height = target->height;
    std::string geometry = textProperty(display, target->window, "_SCREENSAVER_IMAGE_GEOMETRY");
    if (!parseGeometry(geometry, x, y, width, height) || x < 0 || y < 0 || x + width > target->width ||
        y + height > target->height) {
        x = y = 0;
        width = target->width;
        height = target->height;
    }
    XImage *image = XGetImage(display, target->pixmap, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // A pixmap has no visual, so Xlib gives its image no colour masks: they
    // are the screen's, in whose depth it was made.
    if (image != nullptr && image->red_mask == 0) {
        Visual *visual = DefaultVisual(display, DefaultScreen(display));
        image->red_mask = visual->red_mask;
        image->green_mask = visual->green_mask;
        image->blue_mask = visual->blue_mask;
    }
    bool read = pictureOf(image, picture);
    XSetErrorHandler(previous);
    return read;
}

void closeImageTarget(ImageTarget *target) {
    if (target == nullptr)
        return;
    XFreePixmap(target->display, target->pixmap);
    if (target->ownWindow != None)
        XDestroyWindow(target->display, target->ownWindow);
    XCloseDisplay(target->display);
    delete target;
}
