// A photo chosen in xscreensaver's settings, end to end: Debian's daemon runs
// the real saver with the command line the settings write for the "photo"
// entry of packaging/wintervale.xml, the saver has wintervale-photo make a
// pack at its window's size, and the window shows the photo, not the
// default scene, with snow settling on the photo's skyline.
#include "tests/loaded_picture.h"
#include "tests/support/block_medians.h"
#include "tests/support/fixture_pack.h"
#include "tests/support/xscreensaver.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMs = 90000; // making the pack as well, on a busy machine
constexpr int kEndMs = 15000;
constexpr int kWidth = 640, kHeight = 400;

// The photo: wider than the screen, so it is cropped at the sides. A dusk
// sky over a grey ridge with a level top, and a red barn on the field. The
// snow, lit by the photo's own light, is brighter than that sky.
constexpr int kPhotoWidth = 900, kPhotoHeight = 500;
constexpr int kRidgeTop = 200;                                      // photo rows
constexpr int kScreenRidgeTop = kRidgeTop * kHeight / kPhotoHeight; // 160: the photo shrinks by 0.8

Image winterPhoto() {
    Image photo(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            uint8_t grain = uint8_t((unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) >> 7) % 16;
            if (y < kRidgeTop)
                photo.set(x, y, uint8_t(30 + y / 10), uint8_t(40 + y / 10), uint8_t(90 + y / 8));
            else if (y < 320)
                photo.set(x, y, uint8_t(100 + grain), uint8_t(96 + grain), uint8_t(104 + grain));
            else
                photo.set(x, y, uint8_t(70 + grain), uint8_t(120 + grain), uint8_t(50 + grain));
        }
    photo.fillRect(500, 330, 160, 90, 170, 40, 36);
    return photo;
}

// The saver's command line as xscreensaver-settings writes it from the xml:
// the program, the <command> arguments, then the photo entry's arguments
// with % replaced by the chosen file.
std::string settingsCommand(const std::string &program, const std::string &photo) {
    std::string xml = readFile(WINTERVALE_SOURCE_DIR "/packaging/wintervale.xml");
    std::smatch command, file;
    EXPECT_TRUE(std::regex_search(xml, command, std::regex("<command arg=\"([^\"]*)\"")));
    EXPECT_TRUE(std::regex_search(xml, file, std::regex("<file id=\"photo\"[^>]* arg=\"([^\"]*)\"")));
    std::string entry = file.size() > 1 ? file[1].str() : "";
    size_t mark = entry.find('%');
    EXPECT_NE(mark, std::string::npos) << entry;
    if (mark != std::string::npos)
        entry.replace(mark, 1, photo);
    return program + " " + (command.size() > 1 ? command[1].str() : "") + " " + entry;
}

// Per pixel the darkest of a few screenshots: flakes are lighter than what
// they cover and move on, settled snow stays.
Screenshot stillScreen(XvfbServer &x) {
    Screenshot still;
    for (int i = 0; i < 4; ++i) {
        Screenshot shot;
        if (!x.screenshot(&shot))
            return Screenshot();
        if (still.rgb.empty())
            still = shot;
        for (size_t p = 0; p < still.rgb.size() && p < shot.rgb.size(); ++p)
            still.rgb[p] = std::min(still.rgb[p], shot.rgb[p]);
        sleepMs(150);
    }
    return still;
}

// Pixels just above the ridge that were dark before and are now snow.
int newSnowOnTheRidge(const Screenshot &before, const Screenshot &after) {
    int count = 0;
    for (int y = kScreenRidgeTop - 12; y < kScreenRidgeTop + 2; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t *b = before.at(x, y), *a = after.at(x, y);
            count += a[0] > b[0] + 40 && a[1] > b[1] + 40;
        }
    return count;
}

// The photo's pack in the daemon user's cache, once it is whole.
std::string cachedPhotoPack(const std::string &home) {
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(home + ".cache/wintervale", error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("photo-", 0) == 0 && fs::exists(entry.path() / "COL16.gif") &&
            fs::exists(entry.path() / "BG.jpg"))
            return entry.path().string() + "/";
    }
    return "";
}

} // namespace

TEST(PhotoUnderXscreensaver, TheChosenPhotoShowsAtTheWindowsSizeAndSnowSettlesOnItsSkyline) {
    std::string reason = XscreensaverDaemon::unavailable();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    XvfbServer x(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", {"-ac"}); // -ac: other users
    ASSERT_TRUE(x.ready());
    std::string dir = installedCopy("photo-xscreensaver");
    ASSERT_TRUE(writeFixturePack(dir + "Wintervale/"));
    fs::copy_file(WINTERVALE_BUILD_DIR "/wintervale-photo", dir + "wintervale-photo");
    ASSERT_TRUE(writeJpeg(dir + "barn.jpg", winterPhoto(), 92));
    openToAllUsers(dir);

    XscreensaverDaemon daemon(x);
    ASSERT_TRUE(daemon.start(dir + "home/", settingsCommand(dir + "wintervale", dir + "barn.jpg"), kStartMs));
    ASSERT_EQ(daemon.command("-activate"), 0);
    const pid_t saver = waitForProcessOf(dir + "wintervale", kStartMs);
    ASSERT_GT(saver, 0) << "the daemon started no saver";
    EXPECT_EQ(readFile("/proc/" + std::to_string(saver) + "/cmdline"),
              dir + "wintervale" + '\0' + "/S" + '\0' + "--density" + '\0' + "1" + '\0' + "--photo" + '\0' +
                  dir + "barn.jpg" + '\0');

    // The pack is made at the window's size, the whole screen here.
    std::string pack;
    for (long long deadline = steadyMs() + kStartMs; pack.empty() && steadyMs() < deadline; sleepMs(200))
        pack = cachedPhotoPack(daemon.home());
    ASSERT_FALSE(pack.empty()) << "no photo pack in the daemon user's cache";
    EXPECT_NE(pack.find("-" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "/"),
              std::string::npos)
        << pack;
    BlockMedians photo = pictureMedians(pack + "BG.jpg", kWidth, kHeight),
                 valley = pictureMedians(dir + "Wintervale/BG.jpg", kWidth, kHeight);
    ASSERT_GT(medianDifference(photo, valley), 30) << "the comparison cannot tell the two apart";
    LoadedPicture background = loadPicture(pack + "BG.jpg");
    EXPECT_EQ(background.width, kWidth);
    EXPECT_EQ(background.height, kHeight);

    double shown = 255;
    Screenshot first;
    long long deadline = steadyMs() + kStartMs;
    do {
        first = stillScreen(x);
        if (!first.rgb.empty())
            shown = medianDifference(
                blockMedians(kWidth, kHeight, [&](int px, int py) { return first.at(px, py); }), photo);
    } while (shown >= 6 && steadyMs() < deadline);
    ASSERT_LT(shown, 6) << "the window does not show the photo's pack";

    // Snow lands on the ridge within seconds, and stays.
    int settled = 0;
    long long since = steadyMs();
    for (long long until = steadyMs() + 60000; settled < 40 && steadyMs() < until;)
        settled = newSnowOnTheRidge(first, stillScreen(x));
    RecordProperty("ridge_snow_after_ms", int(steadyMs() - since));
    EXPECT_GE(settled, 40) << "no snow settles on the photo's skyline";

    ASSERT_EQ(daemon.command("-deactivate"), 0);
    std::string log = daemon.stop(kEndMs);
    // The saver's stderr goes to the daemon's: no "showing the default scene".
    EXPECT_EQ(log.find("wintervale"), std::string::npos) << log;
}
