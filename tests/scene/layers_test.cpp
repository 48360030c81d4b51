// How collision layers are kept: a palettized picture stays 8-bit and reads,
// through its table, exactly as the picture converted to the display format
// would; any other picture is kept in the display format. The screen frames
// then undo only what they drew.
#include "scene/layers.h"
#include "scene/marks.h"
#include "scene/probe.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include "imagewrite.h"

#include <vector>

namespace {

struct Colour {
    uint8_t r, g, b;
};

// Black, then colours that fold into black or magenta on a 16-bit screen
// (5-6-5 drops the low bits) but not on a 32-bit one, then plain ones.
const Colour kPalette[] = {{0, 0, 0},       {3, 3, 3},       {255, 0, 255}, {250, 2, 250},
                           {100, 100, 100}, {101, 100, 100}, {255, 255, 255}};
constexpr int kColours = sizeof kPalette / sizeof kPalette[0];

// One column per colour, 8 px wide, 4 px high.
Image paletteStrip() {
    Image image(kColours * 8, 4);
    for (int i = 0; i < kColours; ++i)
        image.fillRect(8 * i, 0, 8, 4, kPalette[i].r, kPalette[i].g, kPalette[i].b);
    return image;
}

class LayersTest : public SceneTest {
  protected:
    // Layer 0 from `file`, scaled to twice its size; the other layers black.
    void loadLayerZero(const std::string &file, int depth) {
        const int w = kColours * 16, h = 8;
        openScreen(w, h, depth);
        scene.background = SDL_DisplayFormat(scene.screen);
        SDL_Surface *picture = loadPicture(file.c_str());
        ASSERT_NE(picture, nullptr);
        // What the layer used to be: the picture converted, then scaled.
        SDL_Surface *converted = SDL_DisplayFormat(picture);
        ASSERT_TRUE(adoptCollisionLayer(0, makeCollisionLayer(picture, w, h)));
        for (int k = 1; k < kCollisionLayerCount; ++k)
            ASSERT_TRUE(adoptCollisionLayer(
                k, makeCollisionLayer(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 8, 0, 0, 0, 0), w, h)));
        old = scaleToScreen(converted);
        SDL_FreeSurface(converted);
        rebuildSetLayers();
    }

    SDL_Surface *scaleToScreen(SDL_Surface *surface);
    void TearDown() override {
        if (old != nullptr)
            SDL_FreeSurface(old);
        old = nullptr;
        SceneTest::TearDown();
    }

    SDL_Surface *old = nullptr;
};

SDL_Surface *LayersTest::scaleToScreen(SDL_Surface *surface) {
    SDL_Surface *scaled = SDL_CreateRGBSurface(SDL_SWSURFACE, scene.screenWidth, scene.screenHeight,
                                               surface->format->BitsPerPixel, surface->format->Rmask,
                                               surface->format->Gmask, surface->format->Bmask, 0);
    SDL_SoftStretch(surface, nullptr, scaled, nullptr);
    return scaled;
}

// Black and magenta mapped through the display format, as the old layers' own.
ProbeResult oldProbe(SDL_Surface *layer, int x, int y) {
    const uint32_t p = getPixel(layer, x, y);
    if (p == SDL_MapRGB(scene.background->format, 0, 0, 0))
        return ProbeFree;
    return p == SDL_MapRGB(scene.background->format, 255, 0, 255) ? ProbeMagenta : ProbeSolid;
}

TEST_F(LayersTest, APalettizedLayerReadsAsItsDisplayFormatCopyAtEveryDepth) {
    const std::string folder = makeTempDir("layers");
    ASSERT_TRUE(writeGif(folder + "strip.gif", paletteStrip()));
    ASSERT_TRUE(writePng(folder + "strip.png", paletteStrip()));
    for (int depth : {32, 24, 16, 8}) {
        for (const char *file : {"strip.gif", "strip.png"}) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + file);
            loadLayerZero(folder + file, depth);
            ASSERT_NE(scene.collisionLayers[0], nullptr);
            const bool gif = std::string(file) == "strip.gif";
            // On an 8-bit screen the display format is palettized too.
            EXPECT_EQ(scene.layerTables[0].indexed, gif || depth == 8);
            EXPECT_EQ(scene.collisionLayers[0]->format->BytesPerPixel, gif ? 1 : depth / 8);
            for (int i = 0; i < kColours; ++i) {
                const int x = 16 * i + 5, y = 6;
                EXPECT_EQ(layerPixel(0, x, y), getPixel(old, x, y)) << "colour " << i;
                EXPECT_EQ(probeCollision(x, y, 0), oldProbe(old, x, y)) << "colour " << i;
            }
            TearDown();
        }
    }
}

TEST_F(LayersTest, OnSixteenBitsNearBlackIsFreeAndNearMagentaIsGlass) {
    const std::string folder = makeTempDir("layers16");
    ASSERT_TRUE(writeGif(folder + "strip.gif", paletteStrip()));
    const ProbeResult expected[kColours] = {ProbeFree,  ProbeFree,  ProbeMagenta, ProbeMagenta,
                                            ProbeSolid, ProbeSolid, ProbeSolid};
    loadLayerZero(folder + "strip.gif", 16);
    for (int i = 0; i < kColours; ++i)
        EXPECT_EQ(probeCollision(16 * i + 1, 0, 0), expected[i]) << "colour " << i;
    // Two palette colours, one display value: (100,100,100) and (101,100,100).
    EXPECT_EQ(layerPixel(0, 16 * 4, 0), layerPixel(0, 16 * 5, 0));
}

// Snow that settles keeps the records in step: the layer reads as set, the
// nearer layer's bit covers a farther one, and the tops rise.
TEST_F(LayersTest, GrowingALayerKeepsItsRecordsInStep) {
    makeBlankScene(8, 6);
    setPixelRgb(scene.collisionLayers[4], 3, 5, 200, 100, 50);
    setPixelRgb(scene.collisionLayers[2], 3, 4, 90, 90, 90);
    EXPECT_EQ(layerTop(4, 3), 5);
    EXPECT_EQ(probeCollision(3, 4, 4), ProbeFree);
    EXPECT_EQ(probeCollision(3, 4, 2), ProbeSolid);
    EXPECT_EQ(growLayer(4, 3, 4, 5), mapRgb(scene.background, 200, 100, 50));
    EXPECT_EQ(probeCollision(3, 4, 4), ProbeSolid);
    EXPECT_EQ(probeCollision(3, 4, 2), ProbeCovered);
    EXPECT_EQ(layerTop(4, 3), 4);
    EXPECT_EQ(layerTop(2, 3), 4);
    EXPECT_EQ(layerTop(0, 3), 6); // a nearer layer's snow is no top of a farther one
    EXPECT_EQ(layerTop(5, 3), 6); // nothing of layer 5: no top in the column
}

// The tops that settling snow keeps are the tops made afresh from the
// layers: each is its own layer's highest set row, whatever lies nearer.
TEST_F(LayersTest, TopsKeptBySettlingSnowMatchTopsMadeFromTheLayers) {
    struct Growth {
        int layer, x, row; // grows at (x, row) from the point below
    };
    const Growth growths[] = {{4, 3, 4}, {4, 3, 3}, {9, 3, 4}, {0, 5, 4}, {15, 1, 4}, {9, 3, 3}, {2, 6, 2}};
    makeBlankScene(8, 6);
    for (int k : {0, 2, 4, 9, 15})
        for (int x = 0; x < 8; ++x)
            setPixelRgb(scene.collisionLayers[k], x, 5, 90, 90, static_cast<uint8_t>(90 + k));
    setPixelRgb(scene.collisionLayers[2], 6, 3, 90, 90, 90);
    rebuildSetLayers();
    for (const Growth &g : growths) {
        growLayer(g.layer, g.x, g.row, g.row + 1);
        const std::vector<uint16_t> kept = scene.layerTops;
        rebuildSetLayers();
        EXPECT_EQ(kept, scene.layerTops)
            << "after growing layer " << g.layer << " at " << g.x << "," << g.row;
    }
    EXPECT_EQ(layerTop(9, 3), 3);
    EXPECT_EQ(layerTop(4, 3), 3);
    EXPECT_EQ(layerTop(2, 6), 2);
    EXPECT_EQ(layerTop(0, 3), 5);
}

} // namespace
