// The default scene's data folder: every picture loads, the collision layers
// agree with the painted picture and with how snow moves through them, the
// sleigh team lines up with its reins, and the generator repeats itself.
#include "platform/random.h"
#include "scene/flakes.h"
#include "scene/layers.h"
#include "scene/scene.h"
#include "scene/snowfall.h"
#include "shell/assets.h"
#include "tests/loaded_picture.h"
#include "tests/support/dummy_video.h"
#include "toolkit/surface.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

constexpr int kLayers = 16;
constexpr uint32_t kBlack = 0x000000, kMagenta = 0xFF00FF;

std::vector<std::string> packFileNames() {
    std::vector<std::string> names = {
        "Snowcrest.png",      "BG.jpg",  "SANTA_LEFT.png", "SANTA_RIGHT.png", "REINDEER_LEFT.png",
        "REINDEER_RIGHT.png", "STAR.png"};
    for (int i = 1; i <= kLayers; ++i)
        names.push_back((i < 10 ? "COL0" : "COL") + std::to_string(i) + ".gif");
    for (int i = 1; i <= 6; ++i)
        names.push_back("Flake" + std::to_string(i) + ".png");
    return names;
}

int runGenerator(const std::string &arguments) {
    std::string command = std::string("'") + SCENEGEN_PATH + "' " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small pack painted once for the whole test program (480 x 270, quick).
const std::string &smallPack() {
    static const std::string folder = [] {
        std::string dir = makeTempDir("small-pack");
        EXPECT_EQ(runGenerator("--size 480x270 --preview '" + dir + "preview.png' '" + dir + "pack'"), 0);
        return dir + "pack/";
    }();
    return folder;
}

std::string packFolder(const std::string &which) {
    return which == "built" ? BUILT_PACK_DIR : smallPack();
}

struct Pack {
    LoadedPicture background;
    LoadedPicture layers[kLayers];
    bool solid(int k, int x, int y) const { return layers[k].rgbAt(x, y) != kBlack; }
    bool coveredFrom(int k, int x, int y) const // a nearer layer than k is set here
    {
        for (int n = k + 1; n < kLayers; ++n)
            if (solid(n, x, y))
                return true;
        return false;
    }
};

const Pack &loadPack(const std::string &which) {
    static std::map<std::string, Pack> packs;
    auto found = packs.find(which);
    if (found != packs.end())
        return found->second;
    Pack &pack = packs[which];
    std::string folder = packFolder(which);
    pack.background = loadPicture(folder + "BG.jpg");
    for (int k = 0; k < kLayers; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "COL%02d.gif", k + 1);
        pack.layers[k] = loadPicture(folder + name);
    }
    return pack;
}

int distance(const uint8_t *a, uint32_t rgb) {
    return std::abs(a[0] - int(rgb >> 16)) + std::abs(a[1] - int((rgb >> 8) & 255)) +
           std::abs(a[2] - int(rgb & 255));
}

class ScenePack : public ::testing::TestWithParam<std::string> {
  protected:
    std::string folder() const { return packFolder(GetParam()); }
    const Pack &pack() const { return loadPack(GetParam()); }
    void SetUp() override {
        const Pack &p = pack();
        ASSERT_TRUE(p.background.loaded);
        for (const LoadedPicture &layer : p.layers)
            ASSERT_TRUE(layer.loaded);
    }
};

INSTANTIATE_TEST_SUITE_P(Packs, ScenePack, ::testing::Values("built", "small"));

} // namespace

TEST_P(ScenePack, EveryFileLoads) {
    for (const std::string &name : packFileNames()) {
        LoadedPicture picture = loadPicture(folder() + name);
        EXPECT_TRUE(picture.loaded) << name << ": " << IMG_GetError();
    }
}

TEST_P(ScenePack, LayersHaveTheBackgroundsSize) {
    const Pack &p = pack();
    if (GetParam() == "small") {
        EXPECT_EQ(p.background.width, 480);
        EXPECT_EQ(p.background.height, 270);
    }
    for (int k = 0; k < kLayers; ++k) {
        EXPECT_EQ(p.layers[k].width, p.background.width) << "layer " << k;
        EXPECT_EQ(p.layers[k].height, p.background.height) << "layer " << k;
    }
}

// Black, magenta and moonlit snow only: no blended edge pixel that would
// count as a stray solid (near-black) or as a different surface.
TEST_P(ScenePack, LayerColoursAreBlackMagentaOrSnow) {
    const Pack &p = pack();
    for (int k = 0; k < kLayers; ++k) {
        std::set<uint32_t> colours;
        const LoadedPicture &layer = p.layers[k];
        for (int y = 0; y < layer.height; ++y)
            for (int x = 0; x < layer.width; ++x)
                colours.insert(layer.rgbAt(x, y));
        EXPECT_LE(colours.size(), 4u) << "layer " << k;
        EXPECT_TRUE(colours.count(kBlack)) << "layer " << k;
        for (uint32_t c : colours) {
            if (c == kBlack || c == kMagenta)
                continue;
            int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
            EXPECT_TRUE(std::min({r, g, b}) >= 60 && b >= r && b >= g)
                << "layer " << k << " holds colour " << std::hex << c;
        }
    }
}

// Flakes are placed on free points, most of all near the top.
TEST_P(ScenePack, EveryLayerLeavesTheUpperSkyFree) {
    const Pack &p = pack();
    for (int k = 0; k < kLayers; ++k) {
        const LoadedPicture &layer = p.layers[k];
        long free = 0, upper = 0, upperFree = 0;
        for (int y = 0; y < layer.height; ++y)
            for (int x = 0; x < layer.width; ++x) {
                bool isFree = layer.rgbAt(x, y) == kBlack;
                free += isFree;
                if (y < layer.height / 4) {
                    ++upper;
                    upperFree += isFree;
                }
            }
        EXPECT_GE(double(upperFree) / upper, 0.9) << "layer " << k;
        EXPECT_GE(double(free) / (long(layer.width) * layer.height), 0.3) << "layer " << k;
    }
}

// The ground of every depth runs under the whole width down to the bottom
// edge, so no flake falls through it, and nearer ground lies lower.
TEST_P(ScenePack, GroundCatchesSnowAtEveryDepthNearerLower) {
    const Pack &p = pack();
    double previous = -1;
    for (int k = 0; k < kLayers; ++k) {
        const LoadedPicture &layer = p.layers[k];
        std::vector<int> groundTops;
        for (int x = 0; x < layer.width; ++x) {
            ASSERT_TRUE(p.solid(k, x, layer.height - 1)) << "layer " << k << " column " << x;
            int y = layer.height - 1;
            while (y > 0 && p.solid(k, x, y - 1))
                --y;
            groundTops.push_back(y);
        }
        std::nth_element(groundTops.begin(), groundTops.begin() + groundTops.size() / 2, groundTops.end());
        double median = groundTops[groundTops.size() / 2];
        EXPECT_GT(median, previous) << "layer " << k;
        previous = median;
    }
}

// Where snow comes to rest in sight (a top edge whose two side neighbours are
// solid too, so a flake landing there cannot slide off), the picture shows
// snow of that layer's colour: piles grow out of the painted snow seamlessly.
TEST_P(ScenePack, RestingPlacesMatchThePaintedSnow) {
    const Pack &p = pack();
    for (int k = 0; k < kLayers; ++k) {
        long edges = 0, matching = 0;
        const LoadedPicture &layer = p.layers[k];
        for (int y = 1; y + 2 < layer.height; ++y)
            for (int x = 1; x + 1 < layer.width; ++x) {
                uint32_t c = layer.rgbAt(x, y);
                if (c == kBlack || c == kMagenta || p.solid(k, x, y - 1) || !p.solid(k, x - 1, y) ||
                    !p.solid(k, x + 1, y) || layer.rgbAt(x, y + 2) != c || p.coveredFrom(k, x, y) ||
                    p.coveredFrom(k, x, y + 2))
                    continue;
                ++edges;
                matching += distance(p.background.at(x, y + 2), c) <= 75;
            }
        ASSERT_GT(edges, 0) << "layer " << k;
        EXPECT_GE(double(matching) / edges, 0.7) << "layer " << k << ": " << matching << " of " << edges;
    }
}

// Sky, where every layer is free, is painted dark: nothing bright stands in
// the picture without a silhouette in some layer (the moon aside).
TEST_P(ScenePack, FreeSkyIsDarkInThePicture) {
    const Pack &p = pack();
    long sky = 0, dark = 0;
    for (int y = 0; y < p.background.height; ++y)
        for (int x = 0; x < p.background.width; ++x) {
            if (p.solid(0, x, y) || p.coveredFrom(0, x, y))
                continue;
            const uint8_t *c = p.background.at(x, y);
            ++sky;
            dark += c[0] + c[1] + c[2] < 3 * 120;
        }
    ASSERT_GT(sky, 0);
    EXPECT_GE(double(dark) / sky, 0.97);
}

// Glass of two kinds: window panes under a roof or lintel (the first pixel
// above the glass that is not glass is solid) glow with lamplight; ice under
// open sky (the first such pixel is free) is cold, and darker than the snow
// of its depth though the moon shines on it.
TEST_P(ScenePack, GlassIsLitWindowsOrColdIce) {
    const Pack &p = pack();
    long panes = 0, warm = 0, ice = 0;
    double iceSum[3] = {}, snowSum = 0;
    for (int k = 0; k < kLayers; ++k)
        for (int y = 0; y < p.background.height; ++y)
            for (int x = 0; x < p.background.width; ++x) {
                if (p.layers[k].rgbAt(x, y) != kMagenta || p.coveredFrom(k, x, y))
                    continue;
                int above = y;
                while (above > 0 && p.layers[k].rgbAt(x, above - 1) == kMagenta)
                    --above;
                const uint8_t *c = p.background.at(x, y);
                if (above > 0 && p.solid(k, x, above - 1)) {
                    ++panes;
                    warm += c[0] > c[2] + 40;
                    continue;
                }
                ++ice;
                for (int i = 0; i < 3; ++i)
                    iceSum[i] += c[i];
                // The layer's snow colour: that of its ground at the bottom edge.
                uint32_t snow = p.layers[k].rgbAt(x, p.background.height - 1);
                snowSum += (snow >> 16) + ((snow >> 8) & 255) + (snow & 255);
            }
    ASSERT_GT(panes, 0);
    EXPECT_GE(double(warm) / panes, 0.8) << warm << " of " << panes;
    ASSERT_GT(ice, 0);
    EXPECT_GE(iceSum[2], iceSum[0] + 10.0 * ice) << "ice is not cold";
    EXPECT_LE(iceSum[0] + iceSum[1] + iceSum[2], 0.6 * snowSum) << "ice is as light as snow";
}

// Flakes only leave frost on glass they land on: glass whose top row lies
// under open sky (free in its layer and in every nearer one), flat enough
// that a flake landing there cannot slide off to either side.
TEST_P(ScenePack, SomeGlassCatchesSnowUnderOpenSky) {
    const Pack &p = pack();
    auto openGlass = [&p](int k, int x, int y) {
        return p.layers[k].rgbAt(x, y) == kMagenta && !p.coveredFrom(k, x, y) && !p.solid(k, x, y - 1) &&
               !p.coveredFrom(k, x, y - 1);
    };
    long resting = 0;
    for (int k = 0; k < kLayers; ++k)
        for (int y = 1; y < p.background.height; ++y)
            for (int x = 1; x + 1 < p.background.width; ++x)
                resting += openGlass(k, x, y) && p.solid(k, x - 1, y) && p.solid(k, x + 1, y);
    EXPECT_GE(resting, p.background.width / 40);
}

TEST_P(ScenePack, ReinPointsFallOnTheTeam) {
    struct Anchor {
        const char *file;
        int x, y;
    };
    const Anchor anchors[] = {{"SANTA_RIGHT.png", 39, 23},
                              {"SANTA_LEFT.png", 15, 23},
                              {"REINDEER_RIGHT.png", 35, 31},
                              {"REINDEER_LEFT.png", 22, 31}};
    for (const Anchor &a : anchors) {
        LoadedPicture picture = loadPicture(folder() + a.file);
        ASSERT_TRUE(picture.loaded) << a.file;
        EXPECT_GE(picture.width, 50) << a.file;
        EXPECT_LE(picture.width, 64) << a.file;
        EXPECT_EQ(picture.at(0, 0)[3], 0) << a.file << " has no transparent background";
        EXPECT_EQ(picture.at(a.x, a.y)[3], 255) << a.file;
        // Still on the picture at half size, where each pixel is a 2 x 2 mean.
        int x = a.x / 2 * 2, y = a.y / 2 * 2;
        int mean = (picture.at(x, y)[3] + picture.at(x + 1, y)[3] + picture.at(x, y + 1)[3] +
                    picture.at(x + 1, y + 1)[3]) /
                   4;
        EXPECT_GE(mean, 192) << a.file << " at half size";
    }
}

TEST_P(ScenePack, StarGlowsWithAlpha) {
    LoadedPicture star = loadPicture(folder() + "STAR.png");
    ASSERT_TRUE(star.loaded);
    EXPECT_GE(star.width, 24);
    EXPECT_LE(star.width, 32);
    EXPECT_EQ(star.at(star.width / 2, star.height / 2)[3], 255);
    EXPECT_EQ(star.at(0, 0)[3], 0);
}

// Six different crystals, white on transparent, that still show as a
// bright dot after the screensaver shrinks them 24 times.
TEST_P(ScenePack, FlakesAreDistinctCrystalsThatSurviveShrinking) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 1; i <= 6; ++i) {
        std::string name = "Flake" + std::to_string(i) + ".png";
        LoadedPicture flake = loadPicture(folder() + name);
        ASSERT_TRUE(flake.loaded) << name;
        EXPECT_GE(flake.width, 96) << name;
        EXPECT_LE(flake.width, 128) << name;
        EXPECT_EQ(flake.at(0, 0)[3], 0) << name;
        EXPECT_TRUE(seen.insert(flake.rgba).second) << name << " repeats another flake";
        int bestBlock = 0;
        for (int by = 0; by + 24 <= flake.height; by += 24)
            for (int bx = 0; bx + 24 <= flake.width; bx += 24) {
                int sum = 0;
                for (int y = by; y < by + 24; ++y)
                    for (int x = bx; x < bx + 24; ++x) {
                        sum += flake.at(x, y)[3];
                        if (flake.at(x, y)[3] > 128) {
                            ASSERT_GE(std::min(flake.at(x, y)[0], flake.at(x, y)[2]), 190) << name;
                        }
                    }
                bestBlock = std::max(bestBlock, sum / (24 * 24));
            }
        EXPECT_GE(bestBlock, 128) << name;
    }
}

// The icon's key colour becomes transparent; a pixel blended toward it
// would show as a pink fringe around the icon.
TEST_P(ScenePack, IconEdgesAreHardAgainstTheKeyColour) {
    LoadedPicture icon = loadPicture(folder() + "Snowcrest.png");
    ASSERT_TRUE(icon.loaded);
    EXPECT_TRUE(icon.width == 32 || icon.width == 48);
    EXPECT_EQ(icon.height, icon.width);
    const uint32_t key = 0xEE0064;
    long keyed = 0;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const uint8_t *c = icon.at(x, y);
            if (icon.rgbAt(x, y) == key) {
                ++keyed;
                continue;
            }
            EXPECT_FALSE(c[0] > c[1] + 60 && c[2] > c[1] + 20) << "pinkish pixel at " << x << "," << y;
        }
    EXPECT_EQ(icon.rgbAt(0, 0), key);
    EXPECT_GT(keyed, 0);
    EXPECT_LT(keyed, long(icon.width) * icon.height / 2);
}

TEST(SceneGenerator, SameRunGivesSameBytes) {
    std::string again = makeTempDir("again");
    ASSERT_EQ(runGenerator("--size 480x270 --preview '" + again + "preview.png' '" + again + "pack'"), 0);
    auto bytesOf = [](const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    std::vector<std::string> names = packFileNames();
    for (const std::string &name : names) {
        std::string first = bytesOf(smallPack() + name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, bytesOf(again + "pack/" + name)) << name;
    }
    EXPECT_EQ(bytesOf(smallPack() + "../preview.png"), bytesOf(again + "preview.png"));
    // The marker too: it holds no time, path or other trace of the run.
    std::string marker = bytesOf(smallPack() + "painted-by");
    EXPECT_FALSE(marker.empty());
    EXPECT_EQ(marker, bytesOf(again + "pack/painted-by"));
}

TEST(SceneGenerator, RejectsBadArguments) {
    std::string dir = makeTempDir("bad-arguments");
    const std::string cases[] = {"", "--size 10x10 '" + dir + "a'", "--size 640 '" + dir + "b'",
                                 "--size 640x480x2 '" + dir + "c'", "--colour red '" + dir + "d'"};
    for (const std::string &arguments : cases)
        EXPECT_EQ(runGenerator(arguments), 2) << arguments;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The real start-up and snowfall on the dummy driver: the pack loads, every
// flake finds a free place, and after some time snow has piled at every depth.
class ScenePackInProgram : public DummyVideoTest {};

namespace {
// Layers read in the display format, whatever their storage (layerPixel).
Uint32 displayBlack() {
    return SDL_MapRGB(scene.background->format, 0, 0, 0);
}
} // namespace

TEST_F(ScenePackInProgram, SnowPilesUpAtEveryDepth) {
    openScreen(480, 270);
    scene.dataFolder = smallPack();
    ASSERT_TRUE(loadAssets());
    ASSERT_EQ(setUpFlakes(), 1);
    auto solidCount = [](int k) {
        long count = 0;
        for (int y = 0; y < scene.screenHeight; ++y)
            for (int x = 0; x < scene.screenWidth; ++x)
                count += layerPixel(k, x, y) != displayBlack();
        return count;
    };
    long before[kLayers];
    for (int k = 0; k < kLayers; ++k)
        before[k] = solidCount(k);
    seedRandom(7);
    for (int frame = 0; frame < 900; ++frame)
        stepSnowfall();
    for (int k = 0; k < kLayers; ++k)
        EXPECT_GT(solidCount(k), before[k] + 10) << "layer " << k;
}

namespace {

bool isMagenta(int k, int x, int y) {
    return layerPixel(k, x, y) == SDL_MapRGB(scene.background->format, 255, 0, 255);
}

bool nearerSet(int k, int x, int y) {
    for (int n = k + 1; n < kLayers; ++n)
        if (layerPixel(n, x, y) != displayBlack())
            return true;
    return false;
}

int brightness(int x, int y) {
    Uint8 r, g, b;
    SDL_GetRGB(getPixel(scene.background, x, y), scene.background->format, &r, &g, &b);
    return r + g + b;
}

} // namespace

// Flakes landing on glass under open sky leave frost: over some minutes the
// glass grows upward and its pixels in the background turn lighter.
TEST_F(ScenePackInProgram, FrostGathersOnGlassUnderOpenSky) {
    openScreen(480, 270);
    scene.dataFolder = smallPack();
    ASSERT_TRUE(loadAssets());
    seedRandom(7);
    ASSERT_EQ(setUpFlakes(), 1);
    const int w = scene.screenWidth, h = scene.screenHeight;
    // Glass of a layer that lies under open sky somewhere: its top row is
    // free above, in that layer and in every nearer one.
    int k = 0;
    auto openGlassIn = [&](int layer) {
        for (int y = 1; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (isMagenta(layer, x, y) && !nearerSet(layer, x, y) && !nearerSet(layer, x, y - 1) &&
                    layerPixel(layer, x, y - 1) == displayBlack())
                    return true;
        return false;
    };
    while (k < kLayers && !openGlassIn(k))
        ++k;
    ASSERT_LT(k, kLayers);
    // Frost grows the glass upward; nearer snow piling in front does not
    // change it in its own layer.
    auto glassOf = [&](std::vector<bool> &glass) {
        long count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (isMagenta(k, x, y)) {
                    glass[size_t(y) * w + x] = true;
                    ++count;
                }
        return count;
    };
    std::vector<bool> glass(size_t(w) * h, false);
    long glassBefore = glassOf(glass);
    std::vector<int> before(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            before[size_t(y) * w + x] = brightness(x, y);

    for (int frame = 0; frame < 2400; ++frame) // 80 s at 30 frames a second
        stepSnowfall();

    long glassAfter = glassOf(glass);
    EXPECT_GT(glassAfter, glassBefore);
    // Lighter glass still in sight: nearer snow burying the pond paints the
    // background too, but then covers it.
    long frosted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frosted += glass[size_t(y) * w + x] && !nearerSet(k, x, y) &&
                       brightness(x, y) >= before[size_t(y) * w + x] + 8;
    EXPECT_GE(frosted, 3);
}
