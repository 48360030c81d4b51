// The cache of painted scenes on its own, in a temporary folder: where it
// is, which painting a small screen borrows, what is kept, and the lock.
#include "shell/scene_cache.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SceneCache : public ::testing::Test {
  protected:
    std::string root;
    void SetUp() override { root = makeTempDir("scene-cache") + "wintervale"; }

    // A pack folder last used `ageSeconds` ago.
    void addPack(const std::string &name, int ageSeconds = 0) {
        fs::create_directories(root + "/" + name);
        std::ofstream(root + "/" + name + "/BG.jpg") << "x";
        fs::last_write_time(root + "/" + name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    bool has(const std::string &name) const { return fs::exists(root + "/" + name); }
};

// One setting of the two variables, and the cache folder it gives.
struct EnvironmentCase {
    const char *cacheHome; // null: unset
    const char *home;
    const char *expected;
};

} // namespace

TEST(SceneCacheRoot, ComesFromXdgCacheHomeElseHome) {
    const EnvironmentCase cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/wintervale"},
        {nullptr, "/home/me", "/home/me/.cache/wintervale"},
        {"", "/home/me", "/home/me/.cache/wintervale"},
        // The XDG rules ignore a relative value: it would depend on where the saver was started.
        {"relative/cache", "/home/me", "/home/me/.cache/wintervale"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    std::string savedCache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const EnvironmentCase &c : cases) {
        c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(sceneCacheRoot(), c.expected)
            << (c.cacheHome ? c.cacheHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    savedCache.empty() ? unsetenv("XDG_CACHE_HOME") : setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(SceneCache, ASmallScreenBorrowsThePaintingNearestInShape) {
    EXPECT_EQ(nearestCachedPack(root, "1.0", 320, 240), ""); // no cache folder at all
    addPack("default-1.0-1920x1080");
    addPack("default-1.0-1024x768");
    addPack("default-1.0-2048x1536");
    addPack("default-0.9-320x240"); // another version's painting is not used
    addPack("default-1.0-banana");  // nor anything that is not a painting
    addPack(".paint-default-1.0-400x300-1");
    EXPECT_EQ(nearestCachedPack(root, "1.0", 320, 240), "default-1.0-1024x768"); // 4:3, the smaller
    EXPECT_EQ(nearestCachedPack(root, "1.0", 320, 180), "default-1.0-1920x1080");
    EXPECT_EQ(nearestCachedPack(root, "1.0", 180, 320), "default-1.0-1024x768"); // portrait: nearest shape
    EXPECT_EQ(nearestCachedPack(root, "2.0", 320, 240), "");
}

TEST_F(SceneCache, TidyingKeepsTheMostRecentlyUsedAndRemovesAbandonedPaintings) {
    addPack("default-1.0-800x600", 50);
    addPack("default-1.0-1024x768", 40);
    addPack("default-1.0-1280x720", 30);
    addPack("default-1.0-1920x1080", 20);
    addPack("default-1.0-2560x1080", 10);
    addPack("photo-0123456789abcdef-1.0-1920x1080", 35); // photos' packs count alike
    addPack("photo-fedcba9876543210-1.0-1920x1080", 5);
    markCachedPackUsed(root, "default-1.0-800x600"); // used just now
    // A painter that has ended left this one; this process is still painting the other.
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    std::string abandoned = ".paint-default-1.0-640x480-" + std::to_string(ended);
    std::string underWay = fs::path(paintingFolder(root, "default-1.0-640x480")).filename().string();
    addPack(abandoned);
    addPack(underWay);
    std::ofstream(root + "/default-1.0-1024x768.lock");

    tidySceneCache(root, 4);
    EXPECT_TRUE(has("default-1.0-800x600"));
    EXPECT_FALSE(has("default-1.0-1024x768"));
    EXPECT_FALSE(has("default-1.0-1280x720"));
    EXPECT_FALSE(has("photo-0123456789abcdef-1.0-1920x1080"));
    EXPECT_TRUE(has("default-1.0-1920x1080"));
    EXPECT_TRUE(has("default-1.0-2560x1080"));
    EXPECT_TRUE(has("photo-fedcba9876543210-1.0-1920x1080"));
    EXPECT_FALSE(has(abandoned));
    EXPECT_TRUE(has(underWay));
}

TEST_F(SceneCache, APaintingReplacesTheOldPackWhole) {
    addPack("default-1.0-800x600");
    std::ofstream(root + "/default-1.0-800x600/stale") << "old";
    std::string painting = paintingFolder(root, "default-1.0-800x600");
    fs::create_directories(painting);
    std::ofstream(painting + "/BG.jpg") << "new";
    ASSERT_TRUE(installPainting(root, "default-1.0-800x600", painting));
    EXPECT_FALSE(has("default-1.0-800x600/stale"));
    EXPECT_FALSE(fs::exists(painting));
    std::ifstream file(root + "/default-1.0-800x600/BG.jpg");
    std::string text;
    file >> text;
    EXPECT_EQ(text, "new");
}

// flock locks belong to an open file: a second opening in this process
// waits like another saver would.
TEST_F(SceneCache, TheLockIsHeldUntilReleasedAndAWaiterGivesUp) {
    bool writable = false;
    int held = lockCachedPack(root, "default-1.0-800x600", 0, nullptr, &writable);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(writable);
    int waits = 0;
    int other = lockCachedPack(root, "default-1.0-800x600", 100, [&] { ++waits; }, &writable);
    EXPECT_EQ(other, -1);
    EXPECT_TRUE(writable) << "a timed-out wait is not an unwritable cache";
    EXPECT_GT(waits, 0);
    // Another size has a lock of its own.
    int otherSize = lockCachedPack(root, "default-1.0-1024x768", 0, nullptr, &writable);
    EXPECT_GE(otherSize, 0);
    unlockCachedPack(otherSize);
    unlockCachedPack(held);
    other = lockCachedPack(root, "default-1.0-800x600", 0, nullptr, &writable);
    EXPECT_GE(other, 0);
    unlockCachedPack(other);
}

TEST_F(SceneCache, ACacheThatCannotBeMadeIsReportedUnwritable) {
    std::string file = root + "-file";
    std::ofstream(file) << "not a folder";
    bool writable = true;
    EXPECT_EQ(lockCachedPack(file + "/wintervale", "default-1.0-800x600", 1000, nullptr, &writable), -1);
    EXPECT_FALSE(writable);
}
