// Building the flake field: placement, speeds, pictures, order, wind.
#include "scene/flakes.h"
#include "scene/layers.h"

#include "platform/random.h"
#include "scene/probe.h"
#include "shell/assets.h"
#include "tests/scene/scene_support.h"
#include "toolkit/surface.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr int kPackWidth = 80;
constexpr int kPackHeight = 60;
constexpr int kBandWidth = 6;

// Every collision layer solid but for a band of free columns of its own, so
// that most placements are refused and drawn again.
FixturePack crowdedPack() {
    FixturePack pack;
    pack.width = kPackWidth;
    pack.height = kPackHeight;
    pack.editLayer = [](int k, Image &image) {
        image.fillRect(0, 0, kPackWidth, kPackHeight, 40, static_cast<uint8_t>(40 + k), 40);
        image.fillRect(4 * k, 0, kBandWidth, kPackHeight, 0, 0, 0);
    };
    return pack;
}

// The depth layer that the placement gives array slot i.
int placementLayer(int slot) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (slot < kFlakesPerLayer[layer])
            return layer;
        slot -= kFlakesPerLayer[layer];
    }
    return -1;
}

class FlakeSetUpTest : public SceneTest {
  protected:
    void setUpWith(const FixturePack &pack, uint32_t seed) {
        openScreen(pack.width, pack.height);
        loadPack(pack, "flakes");
        seedRandom(seed);
        ASSERT_EQ(setUpFlakes(), 1);
    }
};

TEST_F(FlakeSetUpTest, GivesEveryLayerItsCountSpeedsShrinkAndPicture) {
    setUpWith(crowdedPack(), 11);
    int counts[kLayerCount] = {};
    for (int i = 0; i < kDefaultFlakeCount; ++i) {
        const Flake &flake = scene.flakes[i];
        ASSERT_GE(flake.layer, 0);
        ASSERT_LT(flake.layer, kLayerCount);
        ++counts[flake.layer];
        EXPECT_GE(flake.speed, kLayerBaseSpeed[flake.layer]);
        EXPECT_LE(flake.speed, kLayerBaseSpeed[flake.layer] + 0.1);
        EXPECT_EQ(flake.shrink, kLayerShrink[flake.layer]);
        if (flake.layer < kCollisionLayerCount) {
            EXPECT_EQ(flake.image, nullptr);
        } else {
            ASSERT_NE(flake.image, nullptr);
            EXPECT_EQ(flake.image->w, FixturePack().flakeSize / flake.shrink); // shrunk by its factor
        }
        EXPECT_GE(flake.x, 0.0);
        EXPECT_LE(flake.x, kPackWidth - 1.0);
        EXPECT_GE(flake.y, 0.0);
        EXPECT_LE(flake.y, kPackHeight - 1.0);
        if (i > 0) {
            EXPECT_LE(scene.flakes[i - 1].speed, flake.speed) << "slot " << i;
        }
    }
    for (int layer = 0; layer < kLayerCount; ++layer)
        EXPECT_EQ(counts[layer], kFlakesPerLayer[layer]) << "layer " << layer;
    EXPECT_EQ(scene.windPhase, 0);
    EXPECT_TRUE(scene.windDirection == 1 || scene.windDirection == -1);
    for (SDL_Surface *image : scene.flakeImages)
        EXPECT_EQ(image, nullptr);
}

// Near flakes of one layer that drew the same picture share one surface,
// holding a reference each, so freeing every flake's picture frees each
// surface once, with the last flake that holds it.
TEST_F(FlakeSetUpTest, NearFlakesShareTheirShrunkenPicturesOneReferenceEach) {
    setUpWith(crowdedPack(), 13);
    std::map<SDL_Surface *, std::vector<int>> holders; // picture -> layers of the flakes holding it
    for (const Flake &flake : scene.flakes)
        if (flake.image != nullptr)
            holders[flake.image].push_back(flake.layer);
    int perLayer[kLayerCount] = {};
    for (const auto &[picture, layers] : holders) {
        EXPECT_EQ(picture->refcount, static_cast<int>(layers.size()));
        EXPECT_EQ(std::count(layers.begin(), layers.end(), layers[0]), static_cast<long>(layers.size()))
            << "one picture, one layer";
        ++perLayer[layers[0]];
    }
    for (int layer = kCollisionLayerCount; layer < kLayerCount; ++layer) {
        EXPECT_GE(perLayer[layer], 1) << "layer " << layer;
        EXPECT_LE(perLayer[layer], kFlakeImageCount) << "layer " << layer;
    }
}

TEST_F(FlakeSetUpTest, PlacesCollidingFlakesOnlyOnFreePointsOfTheirOwnLayer) {
    setUpWith(crowdedPack(), 12);
    int nearOnSolid = 0;
    for (int i = 0; i < kDefaultFlakeCount; ++i) {
        const Flake &flake = scene.flakes[i];
        int layer = placementLayer(i); // positions stay in their slots through the sort
        int x = static_cast<int>(flake.x), y = static_cast<int>(flake.y);
        if (layer < kCollisionLayerCount) {
            EXPECT_EQ(probeCollision(x, y, layer), ProbeFree) << "slot " << i << " layer " << layer;
            EXPECT_GE(x, 4 * layer);
            EXPECT_LT(x, 4 * layer + kBandWidth);
        } else if (probeCollision(x, y, 15) != ProbeFree) {
            ++nearOnSolid;
        }
    }
    // Near flakes are never probed: most of them start inside the solid mask.
    EXPECT_GT(nearOnSolid, 300);
}

// The whole set-up replayed from its description: placement draws x then y
// until the own layer is black there (no bound), then speed and picture draws
// for every record, a stable sort by speed, and the wind's draw.
TEST_F(FlakeSetUpTest, FollowsTheDrawSequenceOfTheUnboundedPlacement) {
    const uint32_t seed = 4242;
    setUpWith(crowdedPack(), seed);

    TestRandom random{seed};
    const uint32_t black = mapRgb(scene.background, 0, 0, 0); // layers read in the display format
    struct Placed {
        double x, y;
    };
    std::vector<Placed> placed;
    uint64_t draws = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
        for (int i = 0; i < kFlakesPerLayer[layer]; ++i)
            for (;;) {
                double x = random.fraction() * (kPackWidth - 1);
                double y = random.fraction() * (kPackHeight - 1);
                draws += 2;
                if (layer >= kCollisionLayerCount ||
                    layerPixel(layer, static_cast<int>(x), static_cast<int>(y)) == black) {
                    placed.push_back({x, y});
                    break;
                }
            }
    std::vector<std::tuple<double, int, int>> fields; // speed, layer, shrink in slot order
    for (int slot = 0; slot < kDefaultFlakeCount; ++slot) {
        int layer = placementLayer(slot);
        fields.emplace_back(random.fraction() * 0.1 + kLayerBaseSpeed[layer], layer, kLayerShrink[layer]);
        random.draw(); // the picture's draw, made for every record
        draws += 2;
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [](const auto &a, const auto &b) { return std::get<0>(a) < std::get<0>(b); });
    int wind = random.draw() % 100 < 50 ? 1 : -1;
    draws += 1;

    EXPECT_EQ(randomDrawCount(), draws);
    EXPECT_EQ(scene.windDirection, wind);
    for (int slot = 0; slot < kDefaultFlakeCount; ++slot) {
        const Flake &flake = scene.flakes[slot];
        ASSERT_EQ(flake.x, placed[slot].x) << "slot " << slot;
        ASSERT_EQ(flake.y, placed[slot].y) << "slot " << slot;
        ASSERT_EQ(flake.speed, std::get<0>(fields[slot])) << "slot " << slot;
        ASSERT_EQ(flake.layer, std::get<1>(fields[slot])) << "slot " << slot;
        ASSERT_EQ(flake.shrink, std::get<2>(fields[slot])) << "slot " << slot;
    }
}

// A layer drawn solid all over has no free point: set-up still ends, and the
// other layers are placed as usual.
TEST_F(FlakeSetUpTest, FinishesWhenALayerHasNoFreePoint) {
    FixturePack pack = crowdedPack();
    pack.editLayer = [](int k, Image &image) {
        if (k == 7)
            image.fillRect(0, 0, kPackWidth, kPackHeight, 255, 0, 255);
    };
    setUpWith(pack, 99);
    // The tries are bounded: one full layer costs at most one flake's worth of
    // refused draws, not one for each of its 482 flakes.
    EXPECT_LT(randomDrawCount(), 2u * kPlacementTries + 200000u);
    for (int i = 0; i < kDefaultFlakeCount; ++i) {
        const Flake &flake = scene.flakes[i];
        int layer = placementLayer(i);
        EXPECT_GE(flake.x, 0.0);
        EXPECT_LE(flake.x, kPackWidth - 1.0);
        EXPECT_GE(flake.y, 0.0);
        EXPECT_LE(flake.y, kPackHeight - 1.0);
        if (layer < kCollisionLayerCount && layer != 7) {
            EXPECT_EQ(probeCollision(static_cast<int>(flake.x), static_cast<int>(flake.y), layer), ProbeFree);
        }
    }
}

// A layer with a single free pixel still gets all its flakes onto it.
TEST_F(FlakeSetUpTest, FindsTheOneFreePointOfALayer) {
    FixturePack pack;
    pack.width = 16;
    pack.height = 12;
    pack.editLayer = [](int k, Image &image) {
        if (k == 2) {
            image.fillRect(0, 0, 16, 12, 90, 90, 90);
            image.set(5, 4, 0, 0, 0);
        }
    };
    openScreen(16, 12);
    loadPack(pack, "onefree");
    seedRandom(5);
    ASSERT_EQ(setUpFlakes(), 1);
    for (int i = 0; i < kDefaultFlakeCount; ++i)
        if (placementLayer(i) == 2) {
            EXPECT_EQ(static_cast<int>(scene.flakes[i].x), 5);
            EXPECT_EQ(static_cast<int>(scene.flakes[i].y), 4);
        }
}

TEST_F(FlakeSetUpTest, AMissingFlakePictureFailsTheSetUp) {
    openScreen(32, 24);
    FixturePack pack;
    pack.width = 32;
    pack.height = 24;
    std::string folder = makeTempDir("noflake4");
    ASSERT_TRUE(writeFixturePack(folder, pack));
    std::remove((folder + "Flake4.png").c_str());
    scene.dataFolder = folder;
    ASSERT_TRUE(loadAssets());
    EXPECT_EQ(setUpFlakes(), 0);
    EXPECT_NE(scene.flakeImages[2], nullptr); // the pictures before it stay loaded
    EXPECT_EQ(scene.flakeImages[3], nullptr);
}

} // namespace
