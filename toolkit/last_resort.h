// The last line of defence of every program's main: an exception that nothing
// below caught (no memory left, an OpenCV or filesystem error) becomes one
// line on stderr and the program's own failure status, instead of
// std::terminate's abort and a core file. Each program still handles the
// failures it expects where they happen; this only keeps a surprise from
// looking like a crash to the user or to xscreensaver.
#pragma once

#include <cstdio>
#include <exception>

template <class Body> int runOrSayWhy(const char *program, int failedStatus, Body body) {
    try {
        return body();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an unexpected failure\n", program);
    }
    return failedStatus;
}
