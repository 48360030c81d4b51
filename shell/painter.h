// Running a painter (the scene generator, later the photo tool) as a child
// process while the loading screen waits. The program and its arguments go
// straight to the kernel: no shell reads them, so a folder name is never a
// command. The child reads nothing and writes its output nowhere; its
// complaints go to our stderr, or are handed back.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class PaintOutcome {
    Painted, // ran and exited with status 0
    Failed,  // could not start, or ended otherwise
    Stopped, // `stopRequested` said so: the child was ended and waited for
};

// Runs `program` with `arguments` (argv[1..]) and waits for it, asking
// `stopRequested` every few milliseconds. With `complaint`, what the child
// writes on stderr is kept from ours, and its last line given back there.
PaintOutcome runPainter(const std::string &program, const std::vector<std::string> &arguments,
                        const std::function<bool()> &stopRequested, std::string *complaint = nullptr);
