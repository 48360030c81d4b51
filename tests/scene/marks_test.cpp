// Laying the background: whole when the screen may hold anything, else only
// over what the last frame drew and the snow it added.
#include "scene/marks.h"
#include "tests/scene/scene_support.h"
#include "toolkit/alpha_blit.h"
#include "toolkit/surface.h"

#include <random>

namespace {

class MarksTest : public SceneTest {
  protected:
    // One picture's area kept on its own, just before it is drawn.
    static void keepOneArea(int x, int y, int width, int height) {
        recordCoveredArea(x, y, width, height);
        keepCoveredAreas(scene.markedAreas.size() - 1);
    }
    void SetUp() override {
        makeBlankScene(16, 12);
        layBackground(); // the first frame: whole
        blue = mapRgb(scene.background, 10, 20, 40);
    }
    uint32_t blue = 0;
};

TEST_F(MarksTest, UndoesWhatWasMarkedAndLeavesTheRest) {
    // A dot, a picture and a pixel of snow, drawn as a frame would.
    markPoint(3, 4, getPixel(scene.screen, 3, 4));
    putPixel(scene.screen, 3, 4, mapRgb(scene.screen, 255, 255, 255));
    markArea(-2, 8, 5, 9); // partly off the screen
    SDL_Rect picture{0, 8, 3, 4};
    SDL_FillRect(scene.screen, &picture, mapRgb(scene.screen, 200, 0, 0));
    putPixel(scene.background, 9, 9, mapRgb(scene.background, 240, 240, 240));
    markSnow(9, 9);
    // Something no frame drew: left as it is, the screen is trusted.
    putPixel(scene.screen, 15, 0, mapRgb(scene.screen, 1, 2, 3));

    layBackground();
    EXPECT_EQ(getPixel(scene.screen, 3, 4), blue);
    EXPECT_EQ(getPixel(scene.screen, 0, 8), blue);
    EXPECT_EQ(getPixel(scene.screen, 2, 11), blue);
    EXPECT_EQ(getPixel(scene.screen, 9, 9), mapRgb(scene.screen, 240, 240, 240));
    EXPECT_EQ(getPixel(scene.screen, 15, 0), mapRgb(scene.screen, 1, 2, 3));
    EXPECT_TRUE(scene.markedPoints.empty() && scene.markedAreas.empty() && scene.snowedPoints.empty());
}

// A dot drawn over a picture drawn over a dot: undone last first, each pixel
// ends as the background.
TEST_F(MarksTest, UndoesInReverseOrder) {
    const uint32_t red = mapRgb(scene.screen, 200, 0, 0), white = mapRgb(scene.screen, 255, 255, 255);
    markPoint(5, 5, getPixel(scene.screen, 5, 5));
    putPixel(scene.screen, 5, 5, white);
    markArea(4, 4, 3, 3);
    SDL_Rect picture{4, 4, 3, 3};
    SDL_FillRect(scene.screen, &picture, red);
    markPoint(5, 5, getPixel(scene.screen, 5, 5)); // over the picture
    putPixel(scene.screen, 5, 5, white);
    layBackground();
    for (int y = 4; y < 7; ++y)
        for (int x = 4; x < 7; ++x)
            EXPECT_EQ(getPixel(scene.screen, x, y), blue) << x << "," << y;
}

// A picture whose area is kept puts back the screen as it was before it was
// drawn, dots under it included, wherever it lies on or off the screen.
TEST_F(MarksTest, AKeptAreaPutsBackWhatItCovered) {
    struct AreaCase {
        const char *what;
        int x, y, w, h;
    };
    const AreaCase cases[] = {
        {"inside", 5, 3, 4, 5},
        {"over the left and top edges", -2, -3, 5, 6},
        {"over the right edge", 13, 2, 6, 3},
        {"over the bottom edge", 4, 10, 3, 7},
        {"wholly off the screen", 20, 2, 4, 4},
        {"the whole screen and more", -1, -1, 18, 14},
    };
    const uint32_t red = mapRgb(scene.screen, 200, 0, 0), white = mapRgb(scene.screen, 255, 255, 255);
    for (const AreaCase &c : cases) {
        // A pixel no frame drew: a kept area keeps it too.
        const uint32_t odd = mapRgb(scene.screen, 1, 2, 3);
        putPixel(scene.screen, c.x < 0 ? 0 : (c.x < 16 ? c.x : 15), c.y < 0 ? 0 : (c.y < 12 ? c.y : 11), odd);
        SDL_Surface *before = SDL_ConvertSurface(scene.screen, scene.screen->format, SDL_SWSURFACE);
        markPoint(6, 4, getPixel(scene.screen, 6, 4));
        putPixel(scene.screen, 6, 4, white);
        keepOneArea(c.x, c.y, c.w, c.h);
        SDL_Rect picture{static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), static_cast<Uint16>(c.w),
                         static_cast<Uint16>(c.h)};
        SDL_FillRect(scene.screen, &picture, red);
        layBackground();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(getPixel(scene.screen, x, y), getPixel(before, x, y))
                    << c.what << " at " << x << "," << y;
        EXPECT_TRUE(scene.markedAreas.empty() && scene.keptPixels.empty()) << c.what;
        SDL_FreeSurface(before);
        scene.screenHoldsFrame = 0; // the next case starts from the background laid whole
        layBackground();
    }
}

// Overlapping pictures, one partly off the screen, after a dot: kept all
// together before any is drawn, or each just before it is drawn (so that a
// later one keeps an earlier one's pixels), then each filled with a colour
// of its own over the one before. Either way the undo puts back the screen
// as it was before the first.
TEST_F(MarksTest, OverlappingPicturesKeptTogetherOrOneByOnePutBackTheScreen) {
    const SDL_Rect pictures[] = {{2, 2, 6, 5}, {5, 4, 6, 6}, {-3, 3, 9, 4}, {4, 3, 3, 3}};
    const uint8_t shades[] = {200, 150, 100, 50};
    for (bool together : {true, false}) {
        const uint32_t odd = mapRgb(scene.screen, 1, 2, 3);
        putPixel(scene.screen, 5, 5, odd); // a pixel no frame drew: kept too
        SDL_Surface *before = SDL_ConvertSurface(scene.screen, scene.screen->format, SDL_SWSURFACE);
        markPoint(6, 5, getPixel(scene.screen, 6, 5));
        putPixel(scene.screen, 6, 5, mapRgb(scene.screen, 255, 255, 255));
        if (together) {
            const size_t first = scene.markedAreas.size();
            for (const SDL_Rect &p : pictures)
                recordCoveredArea(p.x, p.y, p.w, p.h);
            keepCoveredAreas(first);
        }
        for (size_t i = 0; i < 4; ++i) {
            SDL_Rect p = pictures[i];
            if (!together)
                keepOneArea(p.x, p.y, p.w, p.h);
            SDL_FillRect(scene.screen, &p, mapRgb(scene.screen, shades[i], 0, 0));
        }
        layBackground();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(getPixel(scene.screen, x, y), getPixel(before, x, y))
                    << (together ? "kept together" : "kept one by one") << " at " << x << "," << y;
        SDL_FreeSurface(before);
        scene.screenHoldsFrame = 0;
        layBackground();
    }
}

// Flake pictures with every kind of alpha, overlapping, of every width a
// row's last pixels come in, one across each edge: kept and drawn row by
// row in one pass, the screen is SDL's own blits one after another; undone,
// it is the screen as before the first.
TEST_F(MarksTest, PicturesKeptAndDrawnInOnePassAreSdlsBlitsAndPutBackTheScreen) {
    const SDL_Rect places[] = {{2, 2, 5, 5}, {4, 3, 6, 4}, {-2, 6, 7, 3}, {13, -1, 9, 4},
                               {3, 9, 1, 6}, {10, 5, 2, 2}, {5, 4, 3, 3}, {-20, 2, 4, 4}};
    std::mt19937 random(11);
    // The screen under it all: not just the background, which the undo never reads here.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            putPixel(scene.screen, x, y, static_cast<uint32_t>(random()) & 0x00FFFFFF);
    SDL_Surface *before = SDL_ConvertSurface(scene.screen, scene.screen->format, SDL_SWSURFACE);
    markPoint(6, 5, getPixel(scene.screen, 6, 5)); // a dot under the pictures
    putPixel(scene.screen, 6, 5, mapRgb(scene.screen, 255, 255, 255));
    SDL_Surface *expected = SDL_ConvertSurface(scene.screen, scene.screen->format, SDL_SWSURFACE);
    const SDL_PixelFormat &f = *scene.screen->format;
    std::vector<SDL_Surface *> pictures;
    const size_t first = scene.markedAreas.size();
    for (const SDL_Rect &place : places) {
        SDL_Surface *picture =
            SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, place.w, place.h, 32, f.Rmask, f.Gmask, f.Bmask, 0xFF000000);
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(blitsAlphaDirectly(picture, scene.screen));
        const uint8_t alphas[] = {0, 255, 1, 128, 254};
        for (int y = 0; y < place.h; ++y)
            for (int x = 0; x < place.w; ++x)
                putPixel(picture, x, y,
                         (static_cast<uint32_t>(random()) & 0x00FFFFFF) | uint32_t{alphas[random() % 5]} << 24);
        blitAt(picture, place.x, place.y, expected, nullptr);
        recordCoveredArea(place.x, place.y, place.w, place.h);
        pictures.push_back(picture);
    }
    keepAndBlendPictures(first, pictures.data());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(getPixel(scene.screen, x, y), getPixel(expected, x, y)) << "drawn, at " << x << "," << y;
    layBackground();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(getPixel(scene.screen, x, y), getPixel(before, x, y)) << "undone, at " << x << "," << y;
    for (SDL_Surface *picture : pictures)
        SDL_FreeSurface(picture);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(before);
}

// The undo waits for the frame's first drawing while the frame's own snow
// changes the background: the last frame's snow is laid as it was marked,
// and the new snow only by the next frame.
TEST_F(MarksTest, AWaitingUndoLaysTheLastFramesSnowAsItWasMarked) {
    const uint32_t white = mapRgb(scene.screen, 255, 255, 255);
    const uint32_t lastSnow = mapRgb(scene.background, 240, 240, 240), newSnow = mapRgb(scene.background, 250, 0, 250);
    markPoint(3, 4, blue);
    putPixel(scene.screen, 3, 4, white);
    putPixel(scene.background, 9, 9, lastSnow);
    markSnow(9, 9);

    layBackgroundLater();
    EXPECT_EQ(scene.undoWaiting, 1);
    EXPECT_EQ(getPixel(scene.screen, 3, 4), white) << "undone before anything was drawn";
    // This frame's snow, over the last frame's and elsewhere.
    putPixel(scene.background, 9, 9, newSnow);
    markSnow(9, 9);
    putPixel(scene.background, 2, 2, newSnow);
    markSnow(2, 2);
    markArea(12, 0, 2, 2); // the first drawing of the frame
    EXPECT_EQ(scene.undoWaiting, 0);
    EXPECT_EQ(getPixel(scene.screen, 3, 4), blue);
    EXPECT_EQ(getPixel(scene.screen, 9, 9), lastSnow);
    EXPECT_EQ(getPixel(scene.screen, 2, 2), blue);

    layBackgroundLater(); // a frame that draws nothing
    finishBackground();
    EXPECT_EQ(getPixel(scene.screen, 9, 9), newSnow);
    EXPECT_EQ(getPixel(scene.screen, 2, 2), newSnow);
}

// Areas undone from the background, and a screen that may hold anything,
// are not left to wait: the background may change before the undo.
TEST_F(MarksTest, AnUndoThatReadsTheBackgroundDoesNotWait) {
    for (bool expose : {false, true}) {
        SCOPED_TRACE(expose ? "after an expose" : "an area from the background");
        if (expose) {
            putPixel(scene.screen, 6, 6, mapRgb(scene.screen, 1, 2, 3));
            scene.screenHoldsFrame = 0;
        } else {
            markArea(4, 4, 3, 3);
            SDL_Rect picture{4, 4, 3, 3};
            SDL_FillRect(scene.screen, &picture, mapRgb(scene.screen, 200, 0, 0));
        }
        layBackgroundLater();
        EXPECT_EQ(scene.undoWaiting, 0);
        EXPECT_EQ(getPixel(scene.screen, 6, 6), blue);
        EXPECT_EQ(scene.areasFromBackground, 0);
    }
}

TEST_F(MarksTest, LaysEverythingWhenTheScreenMayHoldAnything) {
    putPixel(scene.screen, 15, 0, mapRgb(scene.screen, 1, 2, 3));
    scene.screenHoldsFrame = 0; // an expose
    layBackground();
    EXPECT_EQ(getPixel(scene.screen, 15, 0), blue);
    EXPECT_EQ(scene.screenHoldsFrame, 1);
}

} // namespace
