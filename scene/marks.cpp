#include "scene/marks.h"

#include "toolkit/alpha_blit.h"
#include "toolkit/surface.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// True when the screen keeps what was drawn into it and the background can
// be copied onto it byte for byte. A page-flipping screen shows the page
// before last, and a surface that needs a lock may move its pixels.
bool canUndoMarks() {
    const SDL_Surface *screen = scene.screen, *background = scene.background;
    const bool pageFlipping =
        (screen->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
    return scene.screenHoldsFrame != 0 && !pageFlipping && copiesByBytes(background, screen);
}

// The dots lie all over the screen, each a likely cache miss; asking for the
// lines many dots ahead keeps many misses in flight at once.
constexpr size_t kPrefetchAhead = 64;

// Dots [from, to), last first. A 32-bit screen is written straight at each
// mark's offset: the choice of pixel size that putPixel makes for every dot
// costs more than the store itself.
void undoPoints(size_t from, size_t to) {
    SDL_Surface *screen = scene.screen;
    const MarkedPoint *points = scene.markedPoints.data();
    uint8_t *const pixels = static_cast<uint8_t *>(screen->pixels);
    const bool fourBytes = screen->format->BytesPerPixel == 4;
    for (size_t i = to; i-- > from;) {
        if (i >= from + kPrefetchAhead)
            __builtin_prefetch(pixels + points[i - kPrefetchAhead].at, 1);
        if (fourBytes)
            *reinterpret_cast<uint32_t *>(pixels + points[i].at) = points[i].under;
        else
            putPixel(screen, offsetX(points[i].at), offsetY(points[i].at), points[i].under);
    }
}

// The part of an area on the screen: columns [left, right), rows [top, bottom).
struct Clipped {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

Clipped clipToScreen(const SDL_Rect &area) {
    const SDL_Surface *screen = scene.screen;
    return Clipped{area.x < 0 ? 0 : area.x, area.y < 0 ? 0 : area.y,
                   area.x + area.w < screen->w ? area.x + area.w : screen->w,
                   area.y + area.h < screen->h ? area.y + area.h : screen->h};
}

size_t rowBytes(const Clipped &part) {
    return static_cast<size_t>(part.right - part.left) * scene.screen->format->BytesPerPixel;
}

// A flake picture's row is a few dozen bytes, less than a call to memcpy
// costs: copied in 16-byte pieces, the last one overlapping the one before,
// each a fixed-size copy that the compiler does in place. Shorter rows go
// in 4- and 1-byte pieces.
inline void copyShortRow(uint8_t *to, const uint8_t *from, size_t bytes) {
    if (bytes >= 16) {
        for (size_t i = 0; i + 16 < bytes; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + bytes - 16, from + bytes - 16, 16);
        return;
    }
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4)
        std::memcpy(to + i, from + i, 4);
    for (; i < bytes; ++i)
        to[i] = from[i];
}

void layArea(const SDL_Rect &area) {
    SDL_Surface *screen = scene.screen, *background = scene.background;
    const Clipped part = clipToScreen(area);
    if (part.empty())
        return;
    const size_t bytes = rowBytes(part);
    for (int y = part.top; y < part.bottom; ++y)
        std::memcpy(pixelAddress(screen, part.left, y), pixelAddress(background, part.left, y), bytes);
}

// The rows of marked areas [first, end), clipped to the screen, one after
// another: the areas in order, or last first (`backward`), each top down.
// Where each row starts on the screen and in keptPixels, and its bytes.
class AreaRows {
  public:
    AreaRows(size_t first, size_t end, bool backward)
        : area_(backward ? static_cast<long>(end) - 1 : static_cast<long>(first)),
          stop_(backward ? static_cast<long>(first) - 1 : static_cast<long>(end)), step_(backward ? -1 : 1),
          pitch_(scene.screen->pitch) {
        enterArea();
    }
    bool done() const { return rowsLeft_ == 0; }
    void next() {
        onScreen += pitch_;
        kept += bytes;
        if (--rowsLeft_ == 0) {
            area_ += step_;
            enterArea();
        }
    }
    uint8_t *onScreen = nullptr, *kept = nullptr;
    size_t bytes = 0;

  private:
    // To the first row of this area or the next with a row on the screen.
    void enterArea() {
        for (; area_ != stop_; area_ += step_) {
            const MarkedArea &marked = scene.markedAreas[static_cast<size_t>(area_)];
            const Clipped part = clipToScreen(marked.area);
            if (part.empty())
                continue;
            onScreen = pixelAddress(scene.screen, part.left, part.top);
            kept = scene.keptPixels.data() + marked.keptAt;
            bytes = rowBytes(part);
            rowsLeft_ = part.bottom - part.top;
            return;
        }
    }
    long area_, stop_, step_;
    int pitch_;
    int rowsLeft_ = 0;
};

// How many rows ahead of the copying a row is asked for: the rows of
// several pictures, so that many misses are in flight at once.
constexpr int kRowsAhead = 32;

void prefetchRow(const AreaRows &row) {
    __builtin_prefetch(row.onScreen, 1);
    __builtin_prefetch(row.onScreen + row.bytes - 1, 1);
}

// Copies every row of areas [first, end) from the screen into keptPixels,
// or back, last area first (toKept false): an area kept after another was
// drawn holds that drawing, and must go back before it.
void copyAreaRows(size_t first, size_t end, bool toKept) {
    AreaRows row(first, end, !toKept), ahead(first, end, !toKept);
    for (int i = 0; i < kRowsAhead && !ahead.done(); ++i, ahead.next())
        prefetchRow(ahead);
    for (; !row.done(); row.next()) {
        if (!ahead.done()) {
            prefetchRow(ahead);
            ahead.next();
        }
        if (toKept)
            copyShortRow(row.kept, row.onScreen, row.bytes);
        else
            copyShortRow(row.onScreen, row.kept, row.bytes);
    }
}

void laySnow(const std::vector<SnowedPoint> &snow) {
    SDL_Surface *screen = scene.screen;
    const size_t bytes = screen->format->BytesPerPixel;
    for (const SnowedPoint &point : snow)
        std::memcpy(placeAddress(screen, point.place), &point.value, bytes);
}

// Each pixel ends with what its earliest drawing of the frame covered: the
// background as the frame began (a dot, a kept area), or as it ends (an area
// laid from the background); the snow laid last brings in what changed
// meanwhile.
void undoMarks(const std::vector<SnowedPoint> &snow) {
    size_t undone = scene.markedPoints.size();
    for (size_t a = scene.markedAreas.size(); a-- > 0;) {
        const MarkedArea &area = scene.markedAreas[a];
        undoPoints(area.pointsBefore, undone);
        undone = area.pointsBefore;
        if (area.keptAt == kNotKept) {
            layArea(area.area);
            continue;
        }
        // The kept areas drawn one after another, with no dot between, go
        // back in one pass.
        size_t first = a;
        while (first > 0 && scene.markedAreas[first - 1].keptAt != kNotKept &&
               scene.markedAreas[first - 1].pointsBefore == area.pointsBefore)
            --first;
        copyAreaRows(first, a + 1, false);
        a = first;
    }
    undoPoints(0, undone);
    laySnow(snow);
}

void clearMarks() {
    scene.markedPoints.clear();
    scene.markedAreas.clear();
    scene.keptPixels.clear();
    scene.areasFromBackground = 0;
}

} // namespace

void recordCoveredArea(int x, int y, int width, int height) {
    finishBackground();
    const SDL_Rect area = areaAt(x, y, width, height);
    const auto keptAt = static_cast<uint32_t>(scene.keptPixels.size());
    scene.markedAreas.push_back(MarkedArea{area, static_cast<uint32_t>(scene.markedPoints.size()), keptAt});
    const Clipped part = clipToScreen(area);
    if (!part.empty())
        scene.keptPixels.resize(keptAt + rowBytes(part) * static_cast<size_t>(part.bottom - part.top));
}

void keepCoveredAreas(size_t first) {
    copyAreaRows(first, scene.markedAreas.size(), true);
}

void keepAndBlendPictures(size_t first, SDL_Surface *const *pictures) {
    const size_t end = scene.markedAreas.size();
    AreaRows ahead(first, end, false);
    for (int i = 0; i < kRowsAhead && !ahead.done(); ++i, ahead.next())
        prefetchRow(ahead);
    const int pitch = scene.screen->pitch;
    for (size_t a = first; a < end; ++a) {
        const MarkedArea &marked = scene.markedAreas[a];
        const Clipped part = clipToScreen(marked.area);
        if (part.empty())
            continue;
        SDL_Surface *picture = pictures[a - first];
        // The area is where blitAlphaDirect clips the picture to, on a
        // screen whose clip rectangle is the whole screen.
        const uint8_t *from = pixelAddress(picture, part.left - marked.area.x, part.top - marked.area.y);
        uint8_t *onScreen = pixelAddress(scene.screen, part.left, part.top);
        uint8_t *kept = scene.keptPixels.data() + marked.keptAt;
        // As many rows asked for further on as this picture has.
        for (int y = part.top; y < part.bottom && !ahead.done(); ++y, ahead.next())
            prefetchRow(ahead);
        keepAndBlendAlphaRows(from, picture->pitch, onScreen, pitch, reinterpret_cast<uint32_t *>(kept),
                              part.right - part.left, part.bottom - part.top);
    }
}

void layBackground() {
    finishBackground();
    if (canUndoMarks())
        undoMarks(scene.snowedPoints);
    else
        copyWhole(scene.background, scene.screen);
    clearMarks();
    scene.snowedPoints.clear();
    scene.screenHoldsFrame = 1;
}

void layBackgroundLater() {
    finishBackground();
    if (!canUndoMarks() || scene.areasFromBackground != 0) {
        layBackground();
        return;
    }
    // This frame's snow is marked afresh meanwhile; the last frame's waits.
    std::swap(scene.snowedPoints, scene.waitingSnow);
    scene.snowedPoints.clear();
    scene.undoWaiting = 1;
}

void finishBackground() {
    if (scene.undoWaiting == 0)
        return;
    scene.undoWaiting = 0;
    undoMarks(scene.waitingSnow);
    clearMarks();
    scene.waitingSnow.clear();
}
