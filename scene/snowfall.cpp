#include "scene/snowfall.h"

#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/dots.h"
#include "scene/marks.h"
#include "scene/open_sky.h"
#include "scene/probe.h"
#include "scene/scene.h"
#include "scene/settings.h"
#include "toolkit/alpha_blit.h"
#include "toolkit/surface.h"

#include <cmath>

namespace {

void turnWind() {
    if (scene.windPhase % kWindTurnPeriod == 0)
        pickWindDirection();
    scene.windPhase += scene.windDirection;
}

// Back to the top at a random column (x is drawn first).
void restartAtTop(Flake &flake) {
    flake.x = drawFraction() * (scene.screenWidth - 1);
    flake.y = drawRandom() % (static_cast<int>(flake.speed) + 1);
}

// Falls by its speed, drifts with the wind; the bottom restarts it, the sides
// wrap it to the opposite edge (the overshoot is dropped).
void fall(Flake &flake, double wind) {
    flake.x += wind * flake.speed;
    flake.y += flake.speed;
    int column = static_cast<int>(flake.x);
    int row = static_cast<int>(flake.y);
    if (row >= scene.screenHeight - 1) {
        flake.x = drawFraction() * (scene.screenWidth - 1);
        flake.y = drawFraction() * flake.speed;
    } else if (column > scene.screenWidth - 1) {
        flake.x = 0.0;
    } else if (column < 0) {
        flake.x = scene.screenWidth - 1;
    }
}

// One column down-right or down-left when that point is free. The left bound
// is `left > 0`: a slide never enters column 0, one to the right may enter
// the last column.
bool slide(Flake &flake, int below) {
    int right = static_cast<int>(flake.x + 1);
    if (right < scene.screenWidth && probeAt(right, below, flake.layer) == ProbeFree) {
        flake.x += 1.0;
        return true;
    }
    int left = static_cast<int>(flake.x - 1);
    if (left > 0 && probeAt(left, below, flake.layer) == ProbeFree) {
        flake.x -= 1.0;
        return true;
    }
    return false;
}

// The landing point grows its layer one pixel upward, copying the value below;
// solid ground shows it in the background, glass gets a faint frost mark.
void settle(const Flake &flake, ProbeResult landing, int column, int row, int below, int frameRoll) {
    switch (landing) {
    case ProbeCovered:
        if (drawRandom() % 16 <= flake.layer)
            growLayer(flake.layer, column, row, below);
        break;
    case ProbeSolid:
        if (drawRandom() % 16 <= flake.layer) {
            putPixel(scene.background, column, row, growLayer(flake.layer, column, row, below));
            markSnow(column, row);
        }
        break;
    case ProbeMagenta:
        if (frameRoll >= kMarkMinRoll) {
            growLayer(flake.layer, column, row, below);
            blendPixel(scene.background, column, row, 255, 255, 255, kMarkAlpha);
            markSnow(column, row);
        }
        break;
    case ProbeFree:
        break;
    }
}

// Layers 0..15 meet their collision layer: fall on, slide, or land and restart.
void collide(Flake &flake, int frameRoll) {
    int column = static_cast<int>(flake.x);
    int row = static_cast<int>(flake.y);
    int below = static_cast<int>(flake.y + 1);
    ProbeResult landing = probeAt(column, below, flake.layer);
    if (landing == ProbeFree)
        return;
    if (frameRoll >= kSlideMinRoll && slide(flake, below))
        return;
    settle(flake, landing, column, row, below, frameRoll);
    restartAtTop(flake);
}

bool isNear(const Flake &flake) {
    return flake.layer >= kCollisionLayerCount;
}

// A far flake's dot at its point, `at` its offset (screenOffset). Farther
// dots are darker and more see-through; layer 15 is opaque white. The point
// is always on the screen, so nothing needs clipping.
uint32_t farShade(int layer) {
    return static_cast<uint32_t>(layer * 13 + 60);
}
QueuedDot farDot(uint32_t at, int layer) {
    return QueuedDot{at, farShade(layer)};
}

// A far flake's whole step, its dot returned: for the few that reach an edge
// or their layer's snow. Apart, so that the loop over the others keeps its
// values in registers.
__attribute__((noinline)) QueuedDot fallAndMeetLayer(Flake &flake, double wind, int frameRoll) {
    fall(flake, wind);
    collide(flake, frameRoll);
    return farDot(screenOffset(static_cast<int>(flake.x), static_cast<int>(flake.y)), flake.layer);
}

// The helpers below only prefetch. Inlined by force: GCC takes a function
// of nothing but prefetches for one without effects and drops its calls.

// Asks for the whole open-sky table, layer by layer as the far flakes read
// it: each layer's flakes read its row at random columns, and its lines,
// cold after a frame's wait, would otherwise come one miss at a time.
__attribute__((always_inline)) inline void askForTops() {
    const char *tops = reinterpret_cast<const char *>(scene.layerTops.data());
    const size_t bytes = scene.layerTops.size() * sizeof(uint16_t);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(tops + at);
}

// Asks for the lines of the set-layer record that a flake meeting its
// layer's snow at (column, row + 1) reads: the probe's point, and the point
// above it where snow would settle. The layer and the background there are
// read only when the flake lands; asking for them too, for every flake that
// passes below an overhang, costs more in page walks than it saves.
__attribute__((always_inline)) inline void askForLanding(int column, int row) {
    const size_t width = static_cast<size_t>(scene.screenWidth);
    const uint16_t *set = scene.setLayers.data() + static_cast<size_t>(row) * width + column;
    __builtin_prefetch(set, 1);
    __builtin_prefetch(set + width, 0);
}

// A far flake whose step waits: one that falls onto its layer's snow, with
// its lines asked for, stepped later while the flakes after it go on.
struct WaitingFlake {
    Flake *flake = nullptr;
    QueuedDot *dot = nullptr;
    int layer = -1, column = -1; // where it meets the snow; -1: none waits
};

// The far flakes from `first` up to the next near one: each falls, meets
// its layer and queues its dot. Returns where the near flakes start.
//
// A flake that falls onto its layer's snow waits until the next such flake
// (or the end of the run), so that the lines it reads arrive meanwhile.
// Stepping it later changes nothing: the flakes passed meanwhile fall in
// open sky, which reads only the tops, and draws no number; the waiting one
// can change the tops only of its own layer and column, and a flake that
// would read that top first lets it step. Any flake that reaches an edge
// draws numbers or moves to a place unknown beforehand, so the waiting one
// steps before it.
int stepFarFlakes(Flake *flakes, int count, int first, double wind, int frameRoll, PageSweep &pages) {
    const size_t queued = scene.queuedDots.size();
    QueuedDot *dot = queueDots(count - first);
    // Nearly every flake falls within the screen and stays in the open sky
    // of its layer: that path reads the screen's size and layout and the
    // open-sky table from locals, which the stores into the flakes cannot
    // change.
    const int width = scene.screenWidth, height = scene.screenHeight;
    const uint32_t pitch = scene.screen->pitch, pixelBytes = scene.screen->format->BytesPerPixel;
    WaitingFlake waiting;
    auto stepWaiting = [&] {
        if (waiting.flake == nullptr)
            return;
        *waiting.dot = fallAndMeetLayer(*waiting.flake, wind, frameRoll);
        waiting = WaitingFlake{};
    };
    int i = first;
    // The flakes go by speed, so those of a layer come one after another:
    // its open-sky row, its dots' shade and the column of its waiting flake
    // are worked out once for the run.
    while (i < count && !isNear(flakes[i])) {
        const int layer = flakes[i].layer;
        const uint16_t *const tops = scene.layerTops.data() + static_cast<size_t>(layer) * width;
        const uint32_t shade = farShade(layer);
        int waitingColumn = waiting.layer == layer ? waiting.column : -1;
        OpenSky sky{wind, layer, width, height, tops, pitch, pixelBytes, shade, -1, &pages};
        int oneByOneUntil = i; // the flakes before it go one by one
        for (; i < count && flakes[i].layer == layer; ++i, ++dot) {
            if (i >= oneByOneUntil) {
                // As many as fall four by four in open sky; the four that
                // stopped them go one by one.
                sky.waitingColumn = waitingColumn;
                const int stepped = stepOpenSkyFours(flakes + i, count - i, sky, dot);
                i += stepped;
                dot += stepped;
                oneByOneUntil = i + 4;
                if (i == count || flakes[i].layer != layer)
                    break;
            }
            Flake &flake = flakes[i];
            const double x = flake.x + wind * flake.speed, y = flake.y + flake.speed;
            const int column = static_cast<int>(x), row = static_cast<int>(y);
            if (__builtin_expect(row >= height - 1 || column < 0 || column > width - 1, 0)) {
                stepWaiting();
                waitingColumn = -1;
                *dot = fallAndMeetLayer(flake, wind, frameRoll);
                continue;
            }
            if (__builtin_expect(column == waitingColumn, 0)) {
                stepWaiting();
                waitingColumn = -1;
            }
            if (__builtin_expect(static_cast<int>(y + 1) < tops[column], 1)) {
                flake.x = x;
                flake.y = y;
                *dot = QueuedDot{static_cast<uint32_t>(row) * pitch + static_cast<uint32_t>(column) * pixelBytes, shade};
                continue;
            }
            askForLanding(column, row);
            stepWaiting();
            waiting = WaitingFlake{&flake, dot, layer, column};
            waitingColumn = column;
        }
    }
    stepWaiting();
    scene.queuedDots.resize(queued + static_cast<size_t>(i - first));
    return i;
}

// The top-left corner of a near flake's picture: its point is the middle.
int pictureLeft(const Flake &flake) {
    return static_cast<int>(flake.x) - flake.shrink / 2;
}
int pictureTop(const Flake &flake) {
    return static_cast<int>(flake.y) - flake.shrink / 2;
}

// The most near flakes a field holds: kMaxFlakeCount spread in
// kFlakesPerLayer's proportions, where a layer's share is rounded up by one
// flake at most (scene/settings.h).
constexpr int maxNearFlakeCount() {
    int most = 0;
    for (int layer = kCollisionLayerCount; layer < kLayerCount; ++layer)
        most += static_cast<int>(static_cast<long long>(kMaxFlakeCount) * kFlakesPerLayer[layer] /
                                 kDefaultFlakeCount) + 1;
    return most;
}

// The near flakes from `first` up to the next far one: all fall, then all
// are drawn in order, over the dots queued before them. Falling draws
// nothing and drawing moves nothing, so this is the order of one flake after
// another; and with every picture's place known before the first is drawn,
// each row of each picture can be kept and drawn on while the rows further
// on are already being fetched. Returns where the far flakes start again.
int stepNearFlakes(Flake *flakes, int count, int first, double wind) {
    drawQueuedDots();
    const size_t firstArea = scene.markedAreas.size();
    SDL_Surface *pictures[maxNearFlakeCount()];
    bool direct = true;
    const SDL_Surface *checked = nullptr; // flakes of a layer share a few pictures
    int end = first;
    for (; end < count && isNear(flakes[end]); ++end) {
        Flake &flake = flakes[end];
        fall(flake, wind);
        recordCoveredArea(pictureLeft(flake), pictureTop(flake), flake.image->w, flake.image->h);
        pictures[end - first] = flake.image;
        if (flake.image != checked) {
            direct = direct && blitsAlphaDirectly(flake.image, scene.screen);
            checked = flake.image;
        }
    }
    if (direct) {
        keepAndBlendPictures(firstArea, pictures);
        return end;
    }
    keepCoveredAreas(firstArea);
    for (int i = first; i < end; ++i) {
        const Flake &flake = flakes[i];
        if (blitsAlphaDirectly(flake.image, scene.screen))
            blitAlphaDirect(flake.image, pictureLeft(flake), pictureTop(flake), scene.screen);
        else
            blitAt(flake.image, pictureLeft(flake), pictureTop(flake), scene.screen, nullptr);
    }
    return end;
}

} // namespace

double windValue() {
    // A scale of 1 multiplies exactly: the usual wind is bit for bit what it was.
    return scene.windScale * kWindStrength * std::sin(scene.windPhase * kWindPhaseScale);
}

void stepSnowfall() {
    askForTops();
    turnWind();
    const int frameRoll = drawRandom() % 100 + 1;
    const double wind = windValue();
    PageSweep pages{nullptr, nullptr};
    if (scene.undoWaiting != 0) {
        const char *pixels = static_cast<const char *>(scene.screen->pixels);
        pages = PageSweep{pixels, pixels + static_cast<size_t>(scene.screen->pitch) * scene.screen->h};
    }
    // The field's place and size, read once for the frame, in registers.
    Flake *const flakes = scene.flakes.data();
    const int count = static_cast<int>(scene.flakes.size());
    for (int first = 0; first < count;)
        first = isNear(flakes[first]) ? stepNearFlakes(flakes, count, first, wind)
                                      : stepFarFlakes(flakes, count, first, wind, frameRoll, pages);
    drawQueuedDots();
}
