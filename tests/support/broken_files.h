// Damaged and odd data-folder files, as a user's disk or a careless copy can
// leave them. Each writes `path` (replacing what is there) and returns false
// when it cannot.
#pragma once

#include <functional>
#include <ostream>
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
    std::string fault;    // "FILE: REASON" as the program names it, FILE in the data folder
};

// Each of these leaves start-up unable to finish: status 254.
std::vector<PackBreakage> failingPackBreakages();

// A path a user may name as a photo that is no regular file of a usable
// size, as the case's `make` leaves it in `dir` (ending with '/'), and the
// reason both programs give for it.
struct OddPhoto {
    std::string name; // for test output: letters, digits and '_' only
    std::function<std::string(const std::string &dir)> make; // the path to pass; empty when it cannot be made
    std::string reason;
    bool rootReadsIt; // root reads any file whatever its mode: skip the case as root
};
// A folder, a pipe, /dev/zero, a socket, a sparse file just over the size
// limit, an unreadable file and a link to nothing.
std::vector<OddPhoto> oddPhotos();
// Test names and output show the case's name.
inline void PrintTo(const OddPhoto &odd, std::ostream *out) {
    *out << odd.name;
}
