// What the program needs of the host system, behind one thin layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One implementation per host: host_linux.cpp with window_x11.cpp and
// host_window_x11.cpp, or host_windows.cpp. Paths are UTF-8 with '/' between
// folders on every host.

// Full path of the running executable with no limit on its length: from
// /proc/self/exe on Linux, GetModuleFileNameW on Windows. Empty when it
// cannot be read.
std::string hostExecutablePath();

// The whole file in bytes; false, bytes unspecified, when it cannot be opened
// or read, is a folder, or holds more than maxBytes. On Windows through the
// wide-character file API, so any path the host can name opens. A pipe is
// read to its end.
bool readWholeFile(const char *path, std::vector<unsigned char> &bytes, size_t maxBytes = SIZE_MAX);

// Sets a variable in this process's environment (SDL reads some), replacing
// any value it had.
void setHostEnvironment(const char *name, const char *value);

// Looks for a window titled exactly `title` anywhere in the X window tree
// (window managers reparent clients into frames). When one is found it is
// mapped, raised and made the active window, and the result is true. With no
// X display reachable, or no such window, the result is false. On Windows:
// the top-level window of that title, shown and brought to the foreground.
bool raiseWindowTitled(const char *title);

// The window a screensaver host hands its saver, from XSCREENSAVER_WINDOW
// (xscreensaver and the hosts that follow its convention: one window per
// monitor, and the small preview pane of the settings dialog). The id is hex
// with 0x, or decimal. kNoHostWindow when the variable is unset or empty,
// kBadHostWindow when it holds anything but an id.
constexpr unsigned long kNoHostWindow = 0;
constexpr unsigned long kBadHostWindow = ~0UL;
unsigned long hostWindowFromEnvironment();

// Width and height of an existing X window; false with no display or no such
// window.
bool xWindowSize(unsigned long window, int *width, int *height);

// Unless the user chose a video driver, SDL is held to X11: Debian's SDL 1.2
// otherwise falls back to text-mode drivers that take over the terminal.
void chooseVideoDriver();

// SIGTERM and SIGINT (session managers, xscreensaver, Ctrl-C) are caught and
// remembered instead of ending the process, so the run can finish its frame
// and shut down cleanly. Must be installed before SDL starts, or SDL takes them.
// On Windows the end of the session (logging off, shutting down) ends the
// process with status 0 from the window procedure, and Ctrl-C is remembered.
void installStopSignals();
bool stopSignalled();
void clearStopSignal();

// Standard error sent to /dev/null until restored, for library calls that
// print complaints of their own (libpng does, on a damaged picture). The
// result is what restoreStandardError needs; -1 when nothing was changed.
// Safe on several threads at once: standard error stays muted until the
// last of them restores it.
int muteStandardError();
void restoreStandardError(int saved);
