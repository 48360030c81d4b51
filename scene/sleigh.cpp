#include "scene/sleigh.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "scene/marks.h"
#include "scene/scene.h"
#include "toolkit/surface.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kReindeerCount = 3;
constexpr int kReindeerGap = 10;       // px between neighbouring reindeer pictures
constexpr double kPathPi = 3.14159265; // the path's own pi, kept as it has always been
constexpr int kLowestCentreLine = 100; // px from the top: the path's highest centre line

// Rein anchors in picture pixels, for flights to the left and to the right.
struct Anchor {
    int x, y;
};
constexpr Anchor kSleighAnchor[2] = {{15, 23}, {39, 23}};   // [0] left, [1] right
constexpr Anchor kReindeerAnchor[2] = {{22, 31}, {35, 31}}; // [0] left, [1] right
constexpr uint8_t kReinColour[4] = {82, 33, 0, 196};        // leather brown, a little see-through

SDL_Surface *sleighPicture() {
    return scene.sleighImages[(scene.sleighDirection > 0 ? 2 : 0) + scene.sleighSize];
}
SDL_Surface *reindeerPicture() {
    return scene.sleighImages[(scene.sleighDirection > 0 ? 6 : 4) + scene.sleighSize];
}

int reindeerLeftEdge(int k) {
    return scene.sleighX + scene.sleighDirection * k * (reindeerPicture()->w + kReindeerGap);
}

bool inFlight() {
    int sw = sleighPicture()->w;
    return (scene.sleighDirection > 0 && scene.sleighX <= scene.screenWidth + sw) ||
           (scene.sleighDirection < 0 && scene.sleighX >= -sw);
}

// The anti-aliased line may touch the pixels next to its box.
void drawRein(int fromX, int fromY, int toX, int toY) {
    const int left = fromX < toX ? fromX : toX, top = fromY < toY ? fromY : toY;
    markArea(left - 1, top - 1, std::abs(toX - fromX) + 3, std::abs(toY - fromY) + 3);
    aalineRGBA(scene.screen, static_cast<Sint16>(fromX), static_cast<Sint16>(fromY), static_cast<Sint16>(toX),
               static_cast<Sint16>(toY), kReinColour[0], kReinColour[1], kReinColour[2], kReinColour[3]);
}

void drawPicture(SDL_Surface *picture, int x, int y) {
    markArea(x, y, picture->w, picture->h);
    blitAt(picture, x, y, scene.screen, nullptr);
}

void drawTrain() {
    const int side = scene.sleighDirection > 0 ? 1 : 0;
    SDL_Surface *reindeer = reindeerPicture();
    drawPicture(sleighPicture(), scene.sleighX, sleighPathY(scene.sleighX));
    int anchorX = scene.sleighX + kSleighAnchor[side].x;
    int anchorY = sleighPathY(scene.sleighX) + kSleighAnchor[side].y;
    for (int k = 1; k <= kReindeerCount; ++k) {
        int edge = reindeerLeftEdge(k);
        drawPicture(reindeer, edge, sleighPathY(edge));
        if (scene.sleighSize != 0)
            continue; // reins only at full size
        int nextX = edge + kReindeerAnchor[side].x;
        int nextY = sleighPathY(edge) + kReindeerAnchor[side].y;
        drawRein(anchorX, anchorY, nextX, nextY);
        anchorX = nextX;
        anchorY = nextY;
    }
}

} // namespace

void startSleighFlight() {
    const int halfHeight = scene.screenHeight / 2;
    scene.sleighDirection = drawRandom() % 101 <= 49 ? -1 : 1;
    scene.sleighSize = drawRandom() % 101 <= 49 ? 1 : 0;
    // Start with the third reindeer just outside the edge the train comes from.
    int sw = sleighPicture()->w;
    int train = kReindeerCount * (reindeerPicture()->w + kReindeerGap);
    scene.sleighX = scene.sleighDirection > 0 ? -sw - train : scene.screenWidth + train;
    scene.sleighAmplitude = drawRandom() % 101;
    scene.sleighWavelength = drawRandom() % 401 + 300;
    // Screens lower than 200 px have no room for the wave: the centre line
    // then stays at 100 px from the top.
    int centreLines = halfHeight - (kLowestCentreLine - 1);
    scene.sleighBaseY = drawRandom() % (centreLines > 0 ? centreLines : 1) + kLowestCentreLine - halfHeight;
    scene.sleighSpeed = drawRandom() % 12 + 3;
    int delay = 5000 + drawRandom() % 45001; // 5000..37767 ms, as draws stop at 32767
    scene.nextSleighTime = readTicks() + static_cast<uint32_t>(delay);
}

int sleighPathY(int x) {
    double s = std::sin((x * kPathPi) / scene.sleighWavelength);
    return static_cast<int>(scene.screenHeight / 2 - scene.sleighAmplitude * s) + scene.sleighBaseY;
}

void stepSleigh() {
    if (!scene.sleighFlies)
        return; // no flight starts, no number is drawn
    int sw = sleighPicture()->w;
    if (scene.sleighDirection == 1 && scene.sleighX <= scene.screenWidth + sw)
        scene.sleighX += scene.sleighSpeed;
    else if (scene.sleighDirection == -1 && scene.sleighX >= -sw)
        scene.sleighX -= scene.sleighSpeed;
    else if (ticksAfter(readTicks(), scene.nextSleighTime))
        startSleighFlight(); // drawn at its start position this frame, moved from the next
    if (inFlight())
        drawTrain();
}
