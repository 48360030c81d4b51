// The cache of painted scenes on its own, in a temporary folder: where it
// is, which painting a small screen borrows, what is kept, and the lock.
#include "shell/scene_cache.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

    // A pack of `bytes` as a saver caches it: painted under its lock, the
    // lock released, then last used `ageSeconds` ago.
    void paintPack(const std::string &name, int ageSeconds, int bytes = 1) {
        bool writable = false;
        int lock = lockCachedPack(root, name, 0, nullptr, &writable);
        ASSERT_GE(lock, 0) << name;
        std::string painting = paintingFolder(root, name);
        fs::create_directories(painting);
        std::ofstream(painting + "/BG.jpg") << std::string(static_cast<size_t>(bytes), 'x');
        ASSERT_TRUE(installPainting(root, name, painting));
        unlockCachedPack(lock);
        fs::last_write_time(root + "/" + name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }

    // The names in the cache folder with that ending, without it.
    std::set<std::string> namesEndingIn(const std::string &ending, bool folders) const {
        std::set<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            if (entry.is_directory() == folders && name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                names.insert(name.substr(0, name.size() - ending.size()));
        }
        return names;
    }
    std::set<std::string> packs() const { return namesEndingIn("", true); }
    std::set<std::string> locks() const { return namesEndingIn(".lock", false); }
};

// Whether the open lock is the file now at the lock's path.
bool holdsTheLockAtItsPath(int lock, const std::string &path) {
    struct stat held, named;
    return fstat(lock, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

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

// Packs of the sizes given, newest first, and which survive a tidying.
struct BudgetCase {
    const char *why;
    std::vector<int> bytes; // of each pack, newest first
    int keep;
    std::uintmax_t budget;
    size_t kept; // the newest ones
};

TEST_F(SceneCache, TidyingKeepsTheNewestPacksWithinBothTheCountAndTheSizeBudget) {
    const BudgetCase cases[] = {
        {"the count is the tighter", {10, 10, 10, 10, 10}, 3, 1000, 3},
        {"the budget is the tighter", {40, 40, 40, 40, 40}, 8, 100, 2},
        {"a budget met exactly", {50, 50, 50}, 8, 100, 2},
        {"an old small pack goes with the large one before it", {40, 90, 1, 1}, 8, 100, 1},
        {"the newest is kept even alone over the budget", {500, 1, 1}, 8, 100, 1},
        {"both ample", {10, 10, 10}, 8, 1000, 3},
    };
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(root);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            names.push_back(i % 2 ? "photo-00000000000000" + std::to_string(10 + i) + "-1.0-800x600"
                                  : "default-1.0-" + std::to_string(800 + i) + "x600");
            paintPack(names.back(), 10 * static_cast<int>(i + 1), c.bytes[i]);
        }
        tidySceneCache(root, c.keep, c.budget);
        std::set<std::string> expected(names.begin(), names.begin() + static_cast<long>(c.kept));
        EXPECT_EQ(packs(), expected);
        EXPECT_EQ(locks(), expected) << "a pack and its lock go together";
    }
}

// Several sizes and photos, as savers on several screens leave them, with
// locks an earlier version left behind and two paintings under way.
TEST_F(SceneCache, TidyingRemovesEachPackWithItsLockAndLeavesNoLockAlone) {
    const char *sizes[] = {"800x600", "1024x768", "1366x768", "1920x1080", "1080x1920", "3840x2160"};
    int age = 100;
    for (const char *size : sizes)
        paintPack(std::string("default-1.0-") + size, age--);
    paintPack("photo-0123456789abcdef-1.0-1920x1080", age--);
    paintPack("photo-fedcba9876543210-1.0-1024x768", 1000); // the oldest of all
    // Empty locks whose packs an earlier cache evicted without them.
    std::ofstream(root + "/default-0.9-3840x2160.lock");
    std::ofstream(root + "/photo-0000000000000000-0.9-665x373.lock");
    // A first painting under way holds a lock with no pack yet; an old pack
    // being painted again holds its own.
    bool writable = false;
    int first = lockCachedPack(root, "default-1.0-2560x1080", 0, nullptr, &writable);
    int again = lockCachedPack(root, "default-1.0-800x600", 0, nullptr, &writable);
    ASSERT_GE(first, 0);
    ASSERT_GE(again, 0);
    std::ofstream(root + "/notes.lock") << "not the cache's"; // nor its to remove

    tidySceneCache(root, 4);
    const std::set<std::string> newest = {"default-1.0-1920x1080", "default-1.0-1080x1920",
                                          "default-1.0-3840x2160", "photo-0123456789abcdef-1.0-1920x1080"};
    std::set<std::string> expectedPacks = newest, expectedLocks = newest;
    expectedPacks.insert("default-1.0-800x600"); // being painted: not removed under its painter
    expectedLocks.insert({"default-1.0-800x600", "default-1.0-2560x1080", "notes"});
    EXPECT_EQ(packs(), expectedPacks);
    EXPECT_EQ(locks(), expectedLocks);

    // Once both paintings end, the next tidying evens the count again.
    unlockCachedPack(again);
    unlockCachedPack(first);
    tidySceneCache(root, 4);
    expectedLocks.erase("default-1.0-800x600");
    expectedLocks.erase("default-1.0-2560x1080");
    EXPECT_EQ(packs(), newest);
    EXPECT_EQ(locks(), expectedLocks);
}

// A saver waits on a pack's lock; tidying removes the lock file, and a saver
// coming later locks the new file at the path. The waiter must not take the
// removed file's lock for its own: two savers would paint the pack at once.
TEST_F(SceneCache, AWaiterWhoseLockFileIsRemovedTakesTheFileNowAtThePath) {
    const std::string name = "default-1.0-800x600", path = root + "/" + name + ".lock";
    for (bool anotherComes : {true, false}) {
        SCOPED_TRACE(anotherComes ? "another saver locks the new file" : "nobody else comes");
        bool writable = false;
        int removed = lockCachedPack(root, name, 0, nullptr, &writable);
        ASSERT_GE(removed, 0);
        std::promise<void> waiting, released;
        std::shared_future<void> release = released.get_future().share();
        int taken = -2;
        bool waiterWritable = false;
        std::thread waiter([&] {
            bool told = false;
            taken = lockCachedPack(
                root, name, 200,
                [&] {
                    if (!told) {
                        told = true;
                        waiting.set_value();
                        release.wait(); // the lock is let go meanwhile
                    }
                },
                &waiterWritable);
        });
        waiting.get_future().wait();
        fs::remove(path);
        int later = anotherComes ? lockCachedPack(root, name, 0, nullptr, &writable) : -1;
        if (anotherComes) {
            ASSERT_GE(later, 0) << "the new file is free to lock";
        }
        unlockCachedPack(removed);
        released.set_value();
        waiter.join();
        EXPECT_TRUE(waiterWritable);
        if (anotherComes) {
            EXPECT_EQ(taken, -1) << "the waiter took a lock that no other saver sees";
        } else {
            ASSERT_GE(taken, 0);
            EXPECT_TRUE(holdsTheLockAtItsPath(taken, path));
        }
        unlockCachedPack(taken);
        unlockCachedPack(later);
    }
}
