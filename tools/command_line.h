// What the painting tools (wintervale-scenegen, wintervale-photo) share on
// their command lines: the size option, and the questions every command
// answers on stdout with status 0.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

constexpr int kMinPaintSide = 64;    // px: smaller leaves no room for the scene's ground
constexpr int kMaxPaintSide = 16384; // px, each way

// Reads WxH into width and height; else returns why it cannot be used.
inline std::string sizeProblem(const char *text, int &width, int &height) {
    char tail = 0;
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2)
        return "not WIDTHxHEIGHT";
    if (w < kMinPaintSide || h < kMinPaintSide || w > kMaxPaintSide || h > kMaxPaintSide)
        return "each side must be " + std::to_string(kMinPaintSide) + " to " + std::to_string(kMaxPaintSide) +
               " pixels";
    width = w;
    height = h;
    return std::string();
}

// The value of `--size` at argv[i], moving i past it: empty when it was
// taken, else the line saying what is wrong ("--size 99999x10: each side...").
inline std::string takeSizeOption(int argc, char **argv, int &i, int &width, int &height) {
    if (i + 1 >= argc)
        return "--size needs WIDTHxHEIGHT";
    const char *value = argv[++i];
    std::string why = sizeProblem(value, width, height);
    return why.empty() ? why : std::string("--size ") + value + ": " + why;
}

inline bool isHelpOption(const char *arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}
inline bool isVersionOption(const char *arg) {
    return std::strcmp(arg, "--version") == 0;
}

// What a command line asks of a painting tool.
enum class Request { Run, Help, Version, Bad };

// What a tool the command line names (`program`, such as "wintervale-photo")
// answers to all but Request::Run: the help (`help`, whole lines) or
// "PROGRAM VERSION" on stdout with status 0; for Request::Bad, `problem` (if
// any) and the usage (`usage`, whole lines) on stderr with status 2. -1 for
// Request::Run: the tool goes on.
inline int answerRequest(Request request, const char *program, const char *version, const char *help,
                         const char *usage, const std::string &problem) {
    switch (request) {
    case Request::Help:
        std::fputs(help, stdout);
        return 0;
    case Request::Version:
        std::printf("%s %s\n", program, version);
        return 0;
    case Request::Bad:
        if (!problem.empty())
            std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
        std::fputs(usage, stderr);
        return 2;
    case Request::Run:
        break;
    }
    return -1;
}
