// A plain `wintervale /S` in Xvfb shows the default scene painted for the
// screen's own size, kept in the user's cache: not the 1920x1080 pack
// stretched. Each test runs a copy of the program with the default pack and a
// painter beside it: a small script that notes each painting in a log and
// runs the real generator, so a test can count the paintings.
#include "tests/loaded_picture.h"
#include "tests/support/block_medians.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMs = 90000; // painting and loading on a busy machine
constexpr int kEndMs = 15000;
constexpr double kSameScene = 6; // mean difference of block medians, 0..255

const std::string kBuild = WINTERVALE_BUILD_DIR "/";

struct Copy {
    std::string dir; // the program, its pack and its painter
    std::string log; // one line a painting: the painter's pid
    std::string cache;
};

// A painter beside the copy that notes its pid in the log and runs the real one.
void addLoggingPainter(const Copy &copy, const std::string &name) {
    std::ofstream painter(copy.dir + name);
    painter << "#!/bin/sh\necho $$ >> '" << copy.log << "'\nexec '" << kBuild << name << "' \"$@\"\n";
    painter.close();
    fs::permissions(copy.dir + name, fs::perms::owner_all);
}

// A logging painter that waits, once it is logged, until `gate` exists (for
// a minute at most, should the test fail before making it).
void addGatedPainter(const Copy &copy, const std::string &gate) {
    const std::string name = "wintervale-scenegen";
    std::ofstream painter(copy.dir + name);
    painter << "#!/bin/sh\necho $$ >> '" << copy.log << "'\ni=0\nwhile [ ! -e '" << gate
            << "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i + 1)); done\nexec '" << kBuild << name
            << "' \"$@\"\n";
    painter.close();
    fs::permissions(copy.dir + name, fs::perms::owner_all);
}

// The program, the default pack and a logging painter, and a fresh cache.
Copy paintingCopy(const std::string &name, const std::string &painter = "wintervale-scenegen") {
    Copy copy;
    copy.dir = installedCopy(name);
    copy.log = copy.dir + "paintings.log";
    copy.cache = copy.dir + "cache";
    fs::copy(kBuild + "Wintervale", copy.dir + "Wintervale");
    addLoggingPainter(copy, painter);
    return copy;
}

int paintings(const Copy &copy) {
    std::ifstream log(copy.log);
    int lines = 0;
    for (std::string line; std::getline(log, line);)
        ++lines;
    return lines;
}

// The screen behind the flakes: each pixel's darkest value in the last few
// screenshots (a flake is lighter than what it covers, and moves on), then
// block medians. Empty until there are enough screenshots.
class StillScreen {
  public:
    BlockMedians add(const Screenshot &shot) {
        shots.push_back(shot);
        if (shots.size() > kShots)
            shots.erase(shots.begin());
        if (shots.size() < kShots)
            return BlockMedians();
        Screenshot darkest = shots[0];
        for (const Screenshot &other : shots)
            for (size_t i = 0; i < darkest.rgb.size() && other.rgb.size() == darkest.rgb.size(); ++i)
                darkest.rgb[i] = std::min(darkest.rgb[i], other.rgb[i]);
        return blockMedians(darkest.width, darkest.height, [&](int x, int y) { return darkest.at(x, y); });
    }

  private:
    static constexpr size_t kShots = 4;
    std::vector<Screenshot> shots;
};

// The background the generator paints at that size, as a reference.
// ... shown at shownWidth x shownHeight when given (a borrowed painting).
BlockMedians paintedMeans(int width, int height, int shownWidth = 0, int shownHeight = 0) {
    std::string folder = installedCopy("reference-" + std::to_string(width)) + "pack";
    int status = -1;
    std::string size = std::to_string(width) + "x" + std::to_string(height), complaints;
    EXPECT_TRUE(runProgram(kBuild + "wintervale-scenegen", {"--size", size, folder}, {}, 120000, &status,
                           &complaints));
    EXPECT_EQ(status, 0) << complaints;
    return pictureMedians(folder + "/BG.jpg", shownWidth > 0 ? shownWidth : width,
                          shownHeight > 0 ? shownHeight : height);
}

BlockMedians stretchedMeans(int width, int height) {
    return pictureMedians(kBuild + "Wintervale/BG.jpg", width, height);
}

// Runs the copy until its screen is near `expected`, then ends it with
// SIGTERM: true when it showed it and ended with 0.
bool showsScene(XvfbServer &x, const Copy &copy, const BlockMedians &expected, const BlockMedians &other,
                const EnvChanges &env = {}, const std::vector<std::string> &args = {"/S"},
                const std::string &complaint = "") {
    EnvChanges all{"XDG_CACHE_HOME=" + copy.cache};
    all.insert(all.end(), env.begin(), env.end());
    pid_t saver = x.start(copy.dir + "wintervale", args, all);
    double last = 255, lastOther = 0;
    StillScreen still;
    bool shown = x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
        BlockMedians seen = still.add(shot);
        last = medianDifference(seen, expected);
        lastOther = medianDifference(seen, other);
        return last < kSameScene && 2 * last < lastOther;
    });
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), complaint);
    EXPECT_TRUE(shown) << "last difference from the expected picture " << last << ", from the other "
                       << lastOther;
    return shown && status == 0;
}

// The cache's folders: packs and unfinished paintings.
std::vector<std::string> cacheEntries(const Copy &copy) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(copy.cache + "/wintervale", error))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    return names;
}

std::string onlyPack(const Copy &copy) {
    std::vector<std::string> names = cacheEntries(copy);
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? std::string() : copy.cache + "/wintervale/" + names[0] + "/";
}

// Waits until the screen behind the flakes is near `expected` and clearly
// not `other`.
bool waitsForScene(XvfbServer &x, const BlockMedians &expected, const BlockMedians &other) {
    StillScreen still;
    return x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
        BlockMedians seen = still.add(shot);
        return medianDifference(seen, expected) < kSameScene &&
               2 * medianDifference(seen, expected) < medianDifference(seen, other);
    });
}

// Whether the process has `path` open: as it is now at the path, or (not
// `present`) a file since removed from it.
bool hasOpen(pid_t pid, const std::string &path, bool present) {
    std::error_code error;
    std::string wanted = present ? path : path + " (deleted)";
    for (const fs::directory_entry &fd :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (fs::read_symlink(fd.path(), error) == wanted)
            return true;
    return false;
}

// Ends the saver with SIGTERM: it must end with 0 and have said nothing.
void endsQuietly(XvfbServer &x, pid_t saver) {
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), "");
}

struct ScreenShape {
    int width, height;
};

class PicturesFit : public ::testing::TestWithParam<ScreenShape> {};

} // namespace

TEST_P(PicturesFit, TheSceneIsPaintedForTheScreenAndLoadedFromTheCacheNextTime) {
    const ScreenShape shape = GetParam();
    BlockMedians painted = paintedMeans(shape.width, shape.height);
    BlockMedians stretched = stretchedMeans(shape.width, shape.height);
    // The comparison can tell the two apart at all.
    ASSERT_GT(medianDifference(painted, stretched), kSameScene / 2);
    Copy copy = paintingCopy("fit");
    XvfbServer x(std::to_string(shape.width) + "x" + std::to_string(shape.height) + "x24");
    ASSERT_TRUE(x.ready());
    EXPECT_TRUE(showsScene(x, copy, painted, stretched));
    EXPECT_EQ(paintings(copy), 1);
    std::string pack = onlyPack(copy);
    EXPECT_NE(pack.find(std::to_string(shape.width) + "x" + std::to_string(shape.height)), std::string::npos);
    // Without a painter the scene can only come from the cache.
    fs::remove(copy.dir + "wintervale-scenegen");
    EXPECT_TRUE(showsScene(x, copy, painted, stretched));
    EXPECT_EQ(onlyPack(copy), pack);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PicturesFit,
                         ::testing::Values(ScreenShape{2560, 1080}, ScreenShape{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenShape> &info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(PaintedScene, TwoSaversStartingTogetherShareOnePainting) {
    Copy copy = paintingCopy("two");
    BlockMedians painted = paintedMeans(1024, 768), stretched = stretchedMeans(1024, 768);
    XvfbServer first("1024x768x24"), second("1024x768x24");
    ASSERT_TRUE(first.ready() && second.ready());
    EnvChanges env{"XDG_CACHE_HOME=" + copy.cache};
    pid_t a = first.start(copy.dir + "wintervale", {"/S"}, env);
    pid_t b = second.start(copy.dir + "wintervale", {"/S"}, env);
    EXPECT_TRUE(waitsForScene(first, painted, stretched));
    EXPECT_TRUE(waitsForScene(second, painted, stretched));
    for (auto [x, saver] : {std::pair<XvfbServer *, pid_t>{&first, a}, {&second, b}})
        endsQuietly(*x, saver);
    EXPECT_EQ(paintings(copy), 1);
    onlyPack(copy); // and no painting left unfinished
}

// The cache's tidying removes a pack's lock file while a saver waits on it,
// and a second saver locks the new file and paints. Once the removed file is
// let go, the first saver must wait for the second, not paint beside it.
TEST(PaintedScene, ASaverWaitingOnARemovedLockFileWaitsForThePainterOfTheNewOne) {
    Copy copy = paintingCopy("removed-lock");
    std::string gate = copy.dir + "paint-now";
    addGatedPainter(copy, gate);
    BlockMedians painted = paintedMeans(1024, 768), stretched = stretchedMeans(1024, 768);
    XvfbServer first("1024x768x24"), second("1024x768x24");
    ASSERT_TRUE(first.ready() && second.ready());
    std::string folder = copy.cache + "/wintervale";
    std::string lock = folder + "/default-" WINTERVALE_VERSION "-1024x768.lock";
    fs::create_directories(folder);
    int removed = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); // a tidying holds it
    ASSERT_GE(removed, 0);
    ASSERT_EQ(flock(removed, LOCK_EX), 0);
    EnvChanges env{"XDG_CACHE_HOME=" + copy.cache};
    pid_t a = first.start(copy.dir + "wintervale", {"/S"}, env);
    long long deadline = steadyMs() + kStartMs;
    // True as soon as `done` is; asking it once more at the end could see
    // a moment that has passed.
    auto waitFor = [&](auto done) {
        for (;; sleepMs(20)) {
            if (done())
                return true;
            if (steadyMs() >= deadline)
                return false;
        }
    };
    // Waiting holds the lock file open until the lock is had: seen open
    // twice, 50 ms apart, the saver is waiting on it, not passing by.
    auto waitsOnLock = [&] {
        if (!hasOpen(a, lock, true))
            return false;
        sleepMs(50);
        return hasOpen(a, lock, true);
    };
    ASSERT_TRUE(waitFor(waitsOnLock)) << "the first saver never waited on the lock";
    fs::remove(lock);
    pid_t b = second.start(copy.dir + "wintervale", {"/S"}, env);
    ASSERT_TRUE(waitFor([&] { return paintings(copy) == 1; })) << "the second saver never painted";
    close(removed);
    // The first saver now holds the removed file's lock: it lets it go and
    // waits on the new one, or (wrongly) paints too.
    EXPECT_TRUE(waitFor([&] { return hasOpen(a, lock, true) || paintings(copy) > 1; }));
    std::ofstream(gate).close();
    EXPECT_TRUE(waitsForScene(first, painted, stretched));
    EXPECT_TRUE(waitsForScene(second, painted, stretched));
    endsQuietly(first, a);
    endsQuietly(second, b);
    EXPECT_EQ(paintings(copy), 1) << "the size was painted twice";
    onlyPack(copy);
    EXPECT_TRUE(fs::exists(lock));
}

TEST(PaintedScene, ADamagedPaintingIsPaintedAgain) {
    Copy copy = paintingCopy("damaged");
    BlockMedians painted = paintedMeans(1024, 768), stretched = stretchedMeans(1024, 768);
    XvfbServer x("1024x768x24");
    ASSERT_TRUE(x.ready());
    ASSERT_TRUE(showsScene(x, copy, painted, stretched));
    std::string layer = onlyPack(copy) + "COL05.wvz";
    std::string whole = readFile(layer);
    ASSERT_GT(whole.size(), 100u);
    fs::resize_file(layer, whole.size() / 2);
    EXPECT_TRUE(showsScene(x, copy, painted, stretched));
    EXPECT_EQ(paintings(copy), 2);
    EXPECT_EQ(readFile(layer), whole);
}

TEST(PaintedScene, WithoutAWritableCacheTheSceneIsPaintedForTheRunOnly) {
    Copy copy = paintingCopy("unwritable");
    BlockMedians painted = paintedMeans(1024, 768), stretched = stretchedMeans(1024, 768);
    std::string blocker = copy.dir + "not-a-folder", temporary = copy.dir + "tmp";
    std::ofstream(blocker) << "a file where the cache's parent should be\n";
    fs::create_directory(temporary);
    XvfbServer x("1024x768x24");
    ASSERT_TRUE(x.ready());
    for (const EnvChanges &env : {EnvChanges{"XDG_CACHE_HOME=" + blocker + "/cache", "TMPDIR=" + temporary},
                                  EnvChanges{"XDG_CACHE_HOME", "HOME", "TMPDIR=" + temporary}}) {
        SCOPED_TRACE(env[0] + " " + env[1]);
        EXPECT_TRUE(showsScene(x, copy, painted, stretched, env));
        EXPECT_TRUE(fs::is_empty(temporary)) << "the run's painting was left behind";
    }
    EXPECT_EQ(paintings(copy), 2);
}

TEST(PaintedScene, AChangedPackIsStretchedAsBeforeAndNothingIsPainted) {
    Copy copy = paintingCopy("changed");
    // The user's own star: the pack is no longer the generator's.
    std::ofstream(copy.dir + "Wintervale/STAR.png", std::ios::app) << '\n';
    XvfbServer x("1024x768x24");
    ASSERT_TRUE(x.ready());
    EXPECT_TRUE(showsScene(x, copy, stretchedMeans(1024, 768), paintedMeans(1024, 768)));
    EXPECT_EQ(paintings(copy), 0);
    EXPECT_TRUE(cacheEntries(copy).empty());
}

TEST(PaintedScene, ASmallScreenShowsTheNearestPaintingScaledAndPaintsNone) {
    Copy copy = paintingCopy("small");
    {
        XvfbServer x("1024x768x24");
        ASSERT_TRUE(x.ready());
        ASSERT_TRUE(showsScene(x, copy, paintedMeans(1024, 768), stretchedMeans(1024, 768)));
    }
    std::string pack = onlyPack(copy);
    XvfbServer x("624x468x24");
    ASSERT_TRUE(x.ready());
    EXPECT_TRUE(showsScene(x, copy, paintedMeans(1024, 768, 624, 468), stretchedMeans(624, 468)));
    EXPECT_EQ(paintings(copy), 1);
    EXPECT_EQ(onlyPack(copy), pack);
}

TEST(PaintedScene, AStopWhilePaintingEndsTheRunAndLeavesNoPainting) {
    Copy copy = paintingCopy("stopped");
    XvfbServer x("3840x2160x24");
    ASSERT_TRUE(x.ready());
    pid_t saver = x.start(copy.dir + "wintervale", {"/S"}, {"XDG_CACHE_HOME=" + copy.cache});
    long long deadline = steadyMs() + kStartMs;
    while (paintings(copy) == 0 && steadyMs() < deadline)
        sleepMs(20);
    ASSERT_EQ(paintings(copy), 1);
    sleepMs(300);
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, 2000, &status)) << "the run did not end within 2 s";
    EXPECT_EQ(status, 0);
    pid_t painter = static_cast<pid_t>(std::stol(readFile(copy.log)));
    EXPECT_NE(kill(painter, 0), 0) << "the painter is still running";
    EXPECT_TRUE(cacheEntries(copy).empty()) << "a painting was left in the cache";
}

// The default scene's own painting stands in for a photograph: the tool
// fits it to the screen by cropping, which neither default scene looks like.
TEST(PhotoScene, APhotoIsSnowedOnAtTheScreensSizeAndLoadedFromTheCacheNextTime) {
    Copy copy = paintingCopy("photo", "wintervale-photo");
    std::string photo = copy.dir + "valley photo.jpg";
    fs::copy_file(kBuild + "Wintervale/BG.jpg", photo);
    BlockMedians painted = paintedMeans(1024, 768);
    XvfbServer x("1024x768x24");
    ASSERT_TRUE(x.ready());
    // What the tool makes of the photo, found once the saver has cached it.
    pid_t saver =
        x.start(copy.dir + "wintervale", {"/S", "--photo", photo}, {"XDG_CACHE_HOME=" + copy.cache});
    long long deadline = steadyMs() + kStartMs;
    std::string pack;
    while (pack.empty() && steadyMs() < deadline) {
        for (const std::string &name : cacheEntries(copy))
            if (name.rfind("photo-", 0) == 0 && fs::exists(copy.cache + "/wintervale/" + name + "/BG.jpg"))
                pack = copy.cache + "/wintervale/" + name + "/";
        sleepMs(50);
    }
    ASSERT_FALSE(pack.empty()) << "no photo pack in the cache";
    EXPECT_NE(pack.find("-1024x768/"), std::string::npos);
    BlockMedians fitted = pictureMedians(pack + "BG.jpg", 1024, 768);
    StillScreen still;
    EXPECT_TRUE(x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
        BlockMedians seen = still.add(shot);
        return medianDifference(seen, fitted) < kSameScene &&
               2 * medianDifference(seen, fitted) < medianDifference(seen, painted);
    }));
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, kEndMs, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.stderrOf(saver), "");
    EXPECT_EQ(paintings(copy), 1);
    // Without the tool the photo's pack can only come from the cache.
    fs::remove(copy.dir + "wintervale-photo");
    EXPECT_TRUE(showsScene(x, copy, fitted, painted, {}, {"/S", "--photo", photo}));
    EXPECT_EQ(paintings(copy), 1);
}

TEST(PhotoScene, APhotoThatCannotBeUsedShowsTheDefaultSceneWithOneLine) {
    Copy copy = paintingCopy("bad-photo", "wintervale-photo");
    addLoggingPainter(copy, "wintervale-scenegen");
    std::string notAPhoto = copy.dir + "notes.jpg";
    std::ofstream(notAPhoto) << "not a picture\n";
    BlockMedians painted = paintedMeans(1024, 768), stretched = stretchedMeans(1024, 768);
    XvfbServer x("1024x768x24");
    ASSERT_TRUE(x.ready());
    const struct {
        std::string photo;
        bool withTool;
        std::string reason;
    } cases[] = {
        {copy.dir + "missing.jpg", true, "no such file"},
        {notAPhoto, true, ""}, // the tool's own words
        {notAPhoto, false, "wintervale-photo is not installed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.photo + (c.withTool ? "" : " without the tool"));
        if (!c.withTool)
            fs::remove(copy.dir + "wintervale-photo");
        pid_t saver =
            x.start(copy.dir + "wintervale", {"/S", "--photo", c.photo}, {"XDG_CACHE_HOME=" + copy.cache});
        StillScreen still;
        EXPECT_TRUE(x.waitForScreen(kStartMs, [&](const Screenshot &shot) {
            BlockMedians seen = still.add(shot);
            return medianDifference(seen, painted) < kSameScene &&
                   2 * medianDifference(seen, painted) < medianDifference(seen, stretched);
        })) << "the default scene did not show";
        kill(saver, SIGTERM);
        int status = -1;
        EXPECT_TRUE(x.wait(saver, kEndMs, &status));
        EXPECT_EQ(status, 0);
        std::string text = x.stderrOf(saver);
        std::string start = "wintervale: --photo " + c.photo + ": ";
        std::string end = "; showing the default scene\n";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        ASSERT_GT(text.size(), start.size() + end.size()) << text;
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        if (!c.reason.empty()) {
            EXPECT_EQ(text, start + c.reason + end);
        }
    }
    for (const std::string &name : cacheEntries(copy))
        EXPECT_EQ(name.rfind("photo-", 0), std::string::npos) << name;
}
