// What a flake of one depth meets at one point, nearer depths considered.
#include "scene/probe.h"
#include "tests/scene/scene_support.h"

#include <vector>

namespace {

// One point's colour in one layer. Layers a case does not list keep what makeBlankScene left
// there, which the cases take to be black.
struct Paint {
    int layer;
    uint8_t r, g, b;
};

struct ProbeCase {
    const char *what;
    std::vector<Paint> paints; // what the layers hold at the probed point
    int layer;                 // the layer asked
    ProbeResult expected;
};

// The expected answers follow an order: black in the asked layer is free at once, then a nearer
// layer that is not black covers, and only then does the point's own colour tell magenta from
// solid. So (1, 1, 1) in layer 12 is enough to cover layer 2.
const ProbeCase kProbeCases[] = {
    {"black here is free whatever nearer layers hold",
     {{5, 255, 255, 255}, {9, 255, 0, 255}, {15, 1, 1, 1}},
     4,
     ProbeFree},
    {"black here is free though farther layers are set", {{0, 200, 200, 200}}, 1, ProbeFree},
    {"layer 15 solid is never covered", {{0, 9, 9, 9}, {7, 9, 9, 9}, {15, 255, 255, 255}}, 15, ProbeSolid},
    {"layer 15 magenta is never covered", {{14, 9, 9, 9}, {15, 255, 0, 255}}, 15, ProbeMagenta},
    {"white in 3 under magenta in 9: 3 is covered", {{3, 255, 255, 255}, {9, 255, 0, 255}}, 3, ProbeCovered},
    {"white in 3 under magenta in 9: 9 is magenta", {{3, 255, 255, 255}, {9, 255, 0, 255}}, 9, ProbeMagenta},
    {"(1, 1, 1) is solid ground, not empty", {{2, 1, 1, 1}}, 2, ProbeSolid},
    {"a near-magenta colour is solid", {{6, 255, 0, 254}}, 6, ProbeSolid},
    {"(1, 1, 1) in a nearer layer covers", {{2, 80, 80, 80}, {12, 1, 1, 1}}, 2, ProbeCovered},
    {"farther layers never cover", {{0, 50, 50, 50}, {1, 50, 50, 50}, {8, 255, 0, 255}}, 8, ProbeMagenta},
};

class ProbeTest : public SceneTest {};

TEST_F(ProbeTest, ClassifiesThePointByLayersInFront) {
    for (const ProbeCase &c : kProbeCases) {
        // Each case needs a fresh scene, as paint left by an earlier one could cover the point.
        makeBlankScene(8, 6);
        for (const Paint &p : c.paints)
            setPixelRgb(scene.collisionLayers[p.layer], 3, 2, p.r, p.g, p.b);
        EXPECT_EQ(probeCollision(3, 2, c.layer), c.expected) << c.what;
        // Neighbouring points are untouched and stay free.
        EXPECT_EQ(probeCollision(4, 2, c.layer), ProbeFree) << c.what;
        EXPECT_EQ(probeCollision(3, 3, c.layer), ProbeFree) << c.what;
        // The fixture's TearDown runs once more after the test body, so it must bear a second call
        // with no new scene made in between.
        TearDown();
    }
}

TEST_F(ProbeTest, MagentaInFiveIsCoveredByAnyOfSixToFifteen) {
    for (int nearer = 6; nearer <= 15; ++nearer) {
        makeBlankScene(8, 6);
        setPixelRgb(scene.collisionLayers[5], 0, 5, 255, 0, 255);
        EXPECT_EQ(probeCollision(0, 5, 5), ProbeMagenta);
        // Only this write lies between the two answers for layer 5, so the nearer layer alone
        // turns magenta into covered.
        setPixelRgb(scene.collisionLayers[nearer], 0, 5, 255, 0, 255);
        EXPECT_EQ(probeCollision(0, 5, 5), ProbeCovered) << "covered by layer " << nearer;
        EXPECT_EQ(probeCollision(0, 5, nearer), ProbeMagenta);
        TearDown();
    }
}

} // namespace
