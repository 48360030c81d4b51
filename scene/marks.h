// Where a frame leaves the screen different from the background: every dot,
// picture and rein it draws, and every background pixel the snow changes.
// The next frame undoes just these, instead of laying the whole background,
// and the screen is exactly the background again.
#pragma once

#include "scene/scene.h"
#include "toolkit/surface.h"

#include <cstring>

// A point where the snow changed the background, packed as x | y << 16
// (screens are narrower than 65536 px), to be read on the background and the
// screen alike.
inline uint32_t markPlace(int x, int y) {
    return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16;
}
inline int placeX(uint32_t place) {
    return static_cast<int>(place & 0xFFFF);
}
inline int placeY(uint32_t place) {
    return static_cast<int>(place >> 16);
}
inline uint8_t *placeAddress(SDL_Surface *surface, uint32_t place) {
    return pixelAddress(surface, placeX(place), placeY(place));
}

// A screen point as the byte offset of its pixel in the screen. Dots and
// their marks carry this: drawing and undoing thousands of them a frame
// then works out no address. It fits 32 bits, as a pitch (16 bits in SDL
// 1.2) and a height are both below 65536.
inline uint32_t screenOffset(int x, int y) {
    const SDL_Surface *screen = scene.screen;
    return static_cast<uint32_t>(y) * screen->pitch + static_cast<uint32_t>(x) * screen->format->BytesPerPixel;
}
inline int offsetY(uint32_t at) {
    return static_cast<int>(at / scene.screen->pitch);
}
inline int offsetX(uint32_t at) {
    return static_cast<int>(at % scene.screen->pitch / scene.screen->format->BytesPerPixel);
}

// A dot at (x, y), on the screen, over the raw pixel `under`.
inline void markPoint(int x, int y, uint32_t under) {
    scene.markedPoints.push_back(MarkedPoint{screenOffset(x, y), under});
}

constexpr uint32_t kNotKept = 0xFFFFFFFF; // MarkedArea::keptAt of an area undone from the background

inline SDL_Rect areaAt(int x, int y, int width, int height) {
    SDL_Rect area;
    area.x = static_cast<Sint16>(x);
    area.y = static_cast<Sint16>(y);
    area.w = static_cast<Uint16>(width);
    area.h = static_cast<Uint16>(height);
    return area;
}

// Before anything is drawn on the screen in a frame: the undo, if it
// waits, is done.
void finishBackground();

// A picture or line about to be drawn within this rectangle, partly or
// wholly off the screen included; undone from the background.
inline void markArea(int x, int y, int width, int height) {
    finishBackground();
    scene.markedAreas.push_back(
        MarkedArea{areaAt(x, y, width, height), static_cast<uint32_t>(scene.markedPoints.size()), kNotKept});
    ++scene.areasFromBackground;
}

// Pictures about to be drawn one after another with nothing between, each
// within its rectangle, partly or wholly off the screen included: the
// screen's pixels there are kept before they are drawn, and put back when
// they are undone. For small pictures: the undo then reads no background,
// whose lines for a scattered picture are as cold as the screen's, and the
// pictures' own drawing finds the lines just read. Each is recorded first,
// then the screen under all of them is kept in one pass, before any is
// drawn. Every area then keeps the screen as it was before the first, so
// undoing them in any order restores it; and one pass over all their rows
// can ask for each row well ahead, where a picture at a time waits for its
// own rows.
void recordCoveredArea(int x, int y, int width, int height);
void keepCoveredAreas(size_t first); // scene.markedAreas[first ..], all recorded

// The same pictures kept and drawn in one pass: each row of area first + i is
// kept and then pictures[i]'s row blended onto it, the pixels of
// blitAlphaDirect, while the rows further on are already being fetched.
// Each area then keeps the earlier pictures' drawing under it, as when kept
// one by one. Only for pictures that blit directly onto the screen, whose
// clip rectangle is the whole screen, each recorded at its picture's size.
void keepAndBlendPictures(size_t first, SDL_Surface *const *pictures);

// The background changed at (x, y). Its new value is kept with the point:
// the undo of the next frame, if it waits, lays it after that frame's snow
// may have changed the background again.
inline void markSnow(int x, int y) {
    const uint32_t place = markPlace(x, y);
    uint32_t value = 0;
    std::memcpy(&value, placeAddress(scene.background, place), scene.background->format->BytesPerPixel);
    scene.snowedPoints.push_back(SnowedPoint{place, value});
}

// The frame's first step: the screen becomes the background. Whole when the
// screen may hold anything else (the first frame, after an expose, on a
// page-flipping screen, where the two surfaces differ in layout); otherwise
// the last frame's drawing is undone, last drawn first (a dot puts back the
// pixel it covered, a kept area the pixels it covered, any other area the
// background under it) and the snow it added is laid. Clears the marks.
// Screen and background locked as needed.
void layBackground();

// layBackground, except that where it would undo the last frame's marks
// and none of them is laid from the background, the undo waits for
// finishBackground (called by whatever draws on the screen first), so that
// work that reads no screen, such as the far flakes' step, goes before it
// and the screen's pages can be looked up meanwhile. The background may
// change while it waits: the snow is laid as it was marked, and no area is
// undone from it.
void layBackgroundLater();
