// Damaged and odd data-folder files, as a user's disk or a careless copy can
// leave them. Each writes `path` (replacing what is there) and returns false
// when it cannot.
#pragma once

#include <functional>
#include <string>
#include <vector>

bool writeBytes(const std::string &path, const std::string &bytes);
bool truncateFile(const std::string &path, double keptFraction); // keeps the first part of a real picture
bool makeDirectoryAt(const std::string &path);                   // a folder where a file should be
// A real picture (PNG, GIF or JPEG, by its content) whose header is changed
// to claim width x height; the pixel data stays that of the small original.
bool claimSize(const std::string &path, int width, int height);

// One way to break a fixture pack, and where the loading screen stops then.
struct PackBreakage {
    std::string name; // for test output
    std::function<bool(const std::string &folder)> apply;
    std::string stopText; // the last line drawn
    int stopY;            // its row
    int stopPercent;      // its bar, -1 none
};

// Each of these leaves start-up unable to finish: status 254, no message.
std::vector<PackBreakage> failingPackBreakages();
