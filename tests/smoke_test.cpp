// The fixture pack loads through the real start-up on the dummy driver.
#include "scene/scene.h"
#include "shell/assets.h"
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"

class FixturePackTest : public DummyVideoTest {};

TEST_F(FixturePackTest, LoadsThroughStartUp) {
    openScreen(64, 48);
    std::string folder = makeTempDir("pack");
    ASSERT_TRUE(writeFixturePack(folder));
    scene.dataFolder = folder;
    ASSERT_TRUE(loadAssets());
    EXPECT_EQ(scene.background->w, 64);
    EXPECT_EQ(scene.collisionLayers[15]->h, 48);
}
