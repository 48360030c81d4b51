#include "shell/progress.h"

#include "scene/scene.h"
#include "toolkit/surface.h"

namespace {
constexpr char kFullCell = static_cast<char>(219); // a solid 8x8 block in the built-in font
constexpr char kEmptyCell = '_';                   // the bottom row of its cell
constexpr uint8_t kProgressGrey = 64;              // r = g = b, opaque
} // namespace

void showProgress(std::string text, int y, int percent) {
    std::string line = text;
    if (percent != kTextOnly) {
        line += ' ';
        int full = percent / 10;
        if (full > 0)
            line.append(static_cast<size_t>(full), kFullCell);
        int empty = full > 0 ? kProgressCells - full : kProgressCells;
        if (empty > 0)
            line.append(static_cast<size_t>(empty), kEmptyCell);
    }
    scene.progressLine = line;
    lockScreen();
    drawText(scene.progressLine.c_str(), kProgressX, y, kProgressGrey, kProgressGrey, kProgressGrey, 255);
    unlockScreen();
    flipScreen();
}
