// `wintervale /S --photo FILE` in Xvfb with whatever a setting may name: a
// folder, a pipe, a device, a file too large: one line on stderr, the
// default scene, and a prompt end at SIGTERM. A photo already made into a
// pack is found in the cache under the name its digest and versions give.
#include "tests/support/broken_files.h"
#include "tests/support/fixture_pack.h"
#include "tests/support/two_scenes.h"
#include "tests/support/xvfb.h"
#include "tools/photo/derivation_version.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMs = 30000; // generous: the machine may be busy
// Far above the 0.1 s the program takes; a saver stuck on its photo never ends.
constexpr int kStopMs = 2000;

// Runs the saver with args until `red` tells the scene shown, then stops it
// with SIGTERM: it must end within kStopMs with 0. Returns its stderr.
std::string runUntilShown(XvfbServer &x, const std::string &program, const std::vector<std::string> &args,
                          bool red, const EnvChanges &env = {}) {
    pid_t saver = x.start(program, args, env);
    EXPECT_TRUE(x.waitForWindow(saver, kStartMs));
    EXPECT_TRUE(x.waitForScreen(kStartMs, red ? showsRedScene : showsFixtureScene))
        << "the expected scene did not show";
    long long sent = steadyMs();
    kill(saver, SIGTERM);
    int status = -1;
    EXPECT_TRUE(x.wait(saver, kStopMs, &status)) << "still running " << kStopMs << " ms after SIGTERM";
    EXPECT_EQ(status, 0);
    ::testing::Test::RecordProperty("stop_ms", static_cast<int>(steadyMs() - sent));
    return x.stderrOf(saver);
}

class OddPhotoRun : public ::testing::TestWithParam<OddPhoto> {};

} // namespace

TEST_P(OddPhotoRun, GivesOneLineAndTheDefaultScene) {
    const OddPhoto &odd = GetParam();
    if (odd.rootReadsIt && geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    std::string dir = installedCopy("odd-photo-" + odd.name);
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    std::string photo = odd.make(dir);
    ASSERT_FALSE(photo.empty()) << "cannot make the case";
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    EXPECT_EQ(runUntilShown(x, dir + "wintervale", {"/S", "--photo", photo}, false),
              "wintervale: --photo " + photo + ": " + odd.reason + "; showing the default scene\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, OddPhotoRun, ::testing::ValuesIn(oddPhotos()),
                         [](const ::testing::TestParamInfo<OddPhoto> &info) { return info.param.name; });

// The pack made from a photo is named by the fnv1a64 digest of its bytes
// ("foobar": FNV-1a's published 85944171f73967e8), the program's version,
// the derivation's version and the size; a pack put there under that name
// shows without the tool.
TEST(PhotoCache, APhotoFindsItsPackUnderItsDigestVersionsAndSize) {
    std::string dir = installedCopy("photo-name");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    ASSERT_TRUE(writeBytes(dir + "photo.jpg", "foobar"));
    std::string cache = dir + "cache";
    std::string pack = cache + "/wintervale/photo-85944171f73967e8-" WINTERVALE_VERSION "-d" +
                       std::to_string(kDerivationVersion) + "-320x240/";
    ASSERT_TRUE(writeRedPack(pack));
    XvfbServer x("320x240x24");
    ASSERT_TRUE(x.ready());
    EXPECT_EQ(runUntilShown(x, dir + "wintervale", {"/S", "--photo", dir + "photo.jpg"}, true,
                            {"XDG_CACHE_HOME=" + cache}),
              "");
}
