// The one scene record: every piece of run-time state of the screensaver.
// Every part of the program reads and writes its fields directly; the record
// has no behaviour of its own. `scene` is zero, null and empty at process start.
#pragma once

#include "platform/huge_pages.h"
#include "scene/layer_tables.h"
#include "toolkit/uncleared.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct Flake {
    double x;           // px from the left; -1 < x < screenWidth after every step
    double y;           // px from the top; 0 <= y < screenHeight - 1 after every step
    int32_t shrink;     // kLayerShrink of the layer
    double speed;       // fall in px/frame: base speed of the layer + 0.0 .. 0.1
    int32_t layer;      // depth layer 0..25
    SDL_Surface *image; // shrunken picture for layers 16..25, one reference of it; null for 0..15
};

// How the raw pixels of one collision layer read (scene/layers.h).
struct LayerTable {
    bool indexed;               // an 8-bit surface with the picture's palette; else the display format
    uint8_t probeClass[256];    // LayerClass of each index (indexed layers only)
    uint32_t displayValue[256]; // each index in the display format (indexed layers only)
    uint32_t black;             // black in the display format
    uint32_t magenta;           // magenta in the display format
};

// One dot drawn on the screen, and the pixel it covered (scene/marks.h).
struct MarkedPoint {
    uint32_t at;    // byte offset of the pixel in the screen (screenOffset)
    uint32_t under; // the screen's raw pixel there before the dot
};
// One picture or rein drawn on the screen, after markedPoints[0 .. pointsBefore).
struct MarkedArea {
    SDL_Rect area;         // unclipped
    uint32_t pointsBefore; // dots drawn before it this frame
    uint32_t keptAt;       // byte where the screen's pixels under it start in keptPixels;
                           // kNotKept: undone from the background
};

// A background pixel the snow changed, and its raw bytes after the change
// (scene/marks.h).
struct SnowedPoint {
    uint32_t place; // x | y << 16
    uint32_t value; // the background's raw pixel there, in its first BytesPerPixel bytes
};

// A far flake's dot waiting to be drawn (scene/dots.h).
struct QueuedDot {
    uint32_t at;    // byte offset of the pixel in the screen (screenOffset)
    uint32_t shade; // grey level and opacity, 0..255; a word, so that a dot is written whole
};

struct Scene {
    // Settings, chosen before set-up (scene/settings.h); these defaults are
    // the scene as it has always been.
    int flakeCount = kDefaultFlakeCount; // flakes set-up makes: kMinFlakeCount .. kMaxFlakeCount
    double windScale = 1.0;              // the wind as a multiple of kWindStrength, 0..3
    bool sleighFlies = true;             // false: no flight ever starts
    bool starShows = true;               // false: no star is ever placed

    // Display and input
    SDL_Surface *screen;      // the video surface every frame is drawn into
    int screenWidth;          // px, width of the open video mode
    int screenHeight;         // px, height of the open video mode
    SDL_Surface *windowIcon;  // window icon, colour-keyed; null when missing
    unsigned long hostWindow; // X window a screensaver host gave us to draw in; 0: our own
    std::string basePath;     // directory of the executable, with trailing '/'
    std::string dataFolder;   // folder of the pictures, trailing '/'; basePath + "Wintervale/"
                              // unless a tool chose another before loading
    std::string backgroundFile = "BG.jpg"; // in dataFolder; "BG.wvz" in the cache's raw form
    std::string layerSuffix = ".gif";      // ending of COL01 .. COL16; ".wvz" in the cache's raw form
    std::string failedFile;   // name in dataFolder of the picture whose loading failed; empty:
                              // none, or not a file's fault (a tiny screen, memory)
    std::string progressLine; // last loading-screen line composed
    void (*loadingLine)(std::string text, int y, int percent); // draws a loading-screen line; null: none
    void (*loadingPause)();                                     // may end the run while loading; null: none
    bool screenShown;         // the whole screen was presented since the mode opened
    int mouseMotionCount;     // motion events since start; only grows
    int quitRequested;        // 1 ends the run loop after the current frame
    uint32_t nextFrameTime;   // ticks (ms) before which the current frame is not shown

    // Pictures
    SDL_Surface *background;                            // screen-sized; settled snow is painted in
    SDL_Surface *collisionLayers[kCollisionLayerCount]; // screen-sized masks, 0 farthest; piles grow
    LayerTable layerTables[kCollisionLayerCount];       // how each layer's raw pixels read
    // Per screen px, row by row: bit k set where layer k is not free.
    std::vector<uint16_t, HugePageAllocator<uint16_t>> setLayers;
    std::vector<uint16_t> layerTops;                    // [k * screenWidth + x]: highest row where layer
                                                        // k is set; above it layer k is free
    SDL_Surface *flakeImages[kFlakeImageCount];         // only during flake set-up
    SDL_Surface *sleighImages[kSleighImageCount];       // 2 x kind + sleighSize
    SDL_Surface *starOriginal;                          // the star as loaded, never changed
    SDL_Surface *starImage;                             // working copy, faded each frame

    // What the screen holds between frames. The screen keeps its pixels from
    // one frame to the next (one shared-memory image under X11), so a frame
    // undoes only what the last one drew and lays the snow it added.
    int screenHoldsFrame;                      // 1: the screen is the last frame, drawn over the background
    UnclearedVector<MarkedPoint> markedPoints; // dots drawn this frame, in drawing order
    std::vector<MarkedArea> markedAreas;       // pictures and reins drawn this frame, in drawing order
    UnclearedVector<uint8_t> keptPixels;       // the screen's raw pixels under the kept areas, each
                                               // clipped to the screen, row after row
    std::vector<SnowedPoint> snowedPoints;     // background pixels changed this frame
    int areasFromBackground;                   // marked areas of this frame undone from the background
    // The undo may wait, within a frame, until something is drawn: the far
    // flakes' step reads no screen, and runs meanwhile.
    int undoWaiting;                           // 1: the last frame's drawing is still on the screen
    std::vector<SnowedPoint> waitingSnow;      // the last frame's snowedPoints while the undo waits
    UnclearedVector<QueuedDot> queuedDots;     // dots of the frame not yet drawn, in flake order

    // Flakes and wind
    std::vector<Flake> flakes;         // flakeCount of them after set-up; ascending speed, never
                                       // re-ordered; one block, walked in order every frame
    int flakesPerLayer[kLayerCount];   // flakes of each layer, flakeCount in all
    int windPhase;             // frames; moves by windDirection each frame, unbounded
    int windDirection;         // +1 or -1; redrawn at every multiple of 5000

    // Sleigh
    int sleighX;             // px, left edge of the sleigh picture
    int sleighSize;          // 0 full size, 1 half size
    int sleighBaseY;         // px added to the path height: 100 - H/2 .. 0
    int sleighDirection;     // -1 left, +1 right, 0 before the first flight
    int sleighAmplitude;     // px, 0..100
    int sleighWavelength;    // px per half period of the path, 300..700
    int sleighSpeed;         // px/frame, 3..14
    uint32_t nextSleighTime; // ticks (ms) after which the next flight may start

    // Star
    int starPhase;         // fade counter: 0 at placement, +10 per frame
    int starX;             // px, centre of the star
    int starY;             // px, centre of the star
    uint32_t nextStarTime; // ticks (ms) after which a new star is placed
};

extern Scene scene;

// Back to the all-zero record of process start. Frees nothing: for tests and
// tools that build one scene after another.
void resetScene();
