#include "shell/progress.h"

#include "scene/scene.h"
#include "scene/screen.h"
#include "shell/loading_stop.h"
#include "toolkit/surface.h"

namespace {
constexpr char kFullCell = static_cast<char>(219); // a solid 8x8 block in the built-in font
constexpr char kEmptyCell = '_';                   // the bottom row of its cell
constexpr uint8_t kProgressGrey = 64;              // r = g = b, opaque
constexpr int kCellSize = 8;                       // px, each character of the built-in font

// A real page-flipping double buffer must be flipped whole: its back page is
// another picture. Everywhere else (SDL 1.2's X11 driver gives a software
// surface even when asked for SDL_DOUBLEBUF) the window keeps what was sent
// before, so sending the rows of the line drawn shows the same picture for
// a fraction of the cost: a whole 4K screen is 33 MB for the X server.
bool pageFlipping(const SDL_Surface *screen) {
    return (screen->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
}

// Shows the line just drawn at row y, `cells` characters long. The first
// presentation is whole: until then the window shows whatever its creator
// painted (a host's window, for one), not the black screen.
void presentLine(int y, int cells) {
    SDL_Surface *screen = scene.screen;
    if (!scene.screenShown || pageFlipping(screen)) {
        flipScreen();
        scene.screenShown = true;
        return;
    }
    // SDL_UpdateRect ignores a rectangle that reaches past the screen, and
    // reads a width or height of 0 as the whole screen: clip, and skip none.
    int right = kProgressX + kCellSize * cells;
    int bottom = y + kCellSize;
    if (right > screen->w)
        right = screen->w;
    if (bottom > screen->h)
        bottom = screen->h;
    if (right <= kProgressX || bottom <= y || y < 0)
        return;
    SDL_UpdateRect(screen, kProgressX, y, static_cast<Uint32>(right - kProgressX),
                   static_cast<Uint32>(bottom - y));
}
} // namespace

void showProgress(std::string text, int y, int percent) {
    endLoadingIfStopped();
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
    presentLine(y, static_cast<int>(scene.progressLine.size()));
}
