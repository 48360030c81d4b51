// The cross-built Windows programs (make windows) run in Wine on a private
// Xvfb: the screensaver's starts and statuses as Windows gives them, its
// pictures read from folders whose paths the old ANSI calls cannot open, and
// the cross-built renderer drawing what the Linux one draws.
//
// Wine runs with a prefix of its own in the Windows build folder, made once
// (the first test that needs it), its chatter off and its output in files;
// every test ends the prefix's processes before its Xvfb goes.
#include "tests/loaded_picture.h"
#include "tests/support/block_medians.h"
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kWindowsBuild = WINTERVALE_WINDOWS_DIR "/";
const std::string kPack = WINTERVALE_BUILD_DIR "/Wintervale";
constexpr int kWineStartMs =
    120000; // a fresh prefix's first window takes about 14 s; the machine may be busy
constexpr int kEndMs = 30000;
constexpr int kRenderMs = 600000; // only against a hang: a long run on a busy machine
constexpr double kSameScene = 6;  // mean difference of block medians, 0..255
constexpr const char *kScreen = "640x360x24";

EnvChanges wineEnvironment() {
    // No Mono or Gecko: their installers would ask in a dialog.
    return {"WINEPREFIX=" + kWindowsBuild + "wine-prefix", "WINEDEBUG=-all", "WINEARCH=win64",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

bool winePrefixReady() {
    if (fs::exists(kWindowsBuild + "wine-prefix/system.reg"))
        return true;
    int status = -1;
    std::string complaint;
    EnvChanges env = wineEnvironment();
    env.push_back("DISPLAY");
    bool ended = runProgram(which("wineboot"), {"-i"}, env, kWineStartMs, &status, &complaint);
    runProgram(which("wineserver"), {"-w"}, env, kWineStartMs, &status, &complaint);
    return ended && fs::exists(kWindowsBuild + "wine-prefix/system.reg");
}

// Ends whatever still runs in the prefix (the desktop process, a saver a
// failed test left), so nothing outlives this test's Xvfb.
void endWine() {
    int status = -1;
    std::string complaint;
    runProgram(which("wineserver"), {"-k"}, wineEnvironment(), kEndMs, &status, &complaint);
}

// The saver as a user extracts it: Wintervale.scr, SDL.dll and the pack in
// `folder` (made here, any depth). Its path.
std::string installSaver(const std::string &folder) {
    fs::create_directories(folder);
    for (const char *file : {"Wintervale.scr", "SDL.dll"})
        fs::copy_file(kWindowsBuild + file, folder + file, fs::copy_options::overwrite_existing);
    fs::copy(kPack, folder + "Wintervale",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder + "Wintervale.scr";
}

class WineTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(winePrefixReady()) << "wineboot -i failed"; }
    void TearDown() override { endWine(); }

    // The saver run to its end with these arguments; its exit status, -1
    // when it did not end in time.
    int runSaver(XvfbServer &server, const std::string &saver, const std::vector<std::string> &args) {
        std::vector<std::string> all{saver};
        all.insert(all.end(), args.begin(), args.end());
        pid_t pid = server.start(which("wine"), all, wineEnvironment());
        int status = -1;
        if (pid <= 0 || !server.wait(pid, kWineStartMs, &status))
            return -1;
        return status;
    }

    // Polls until the screen shows the pack's background (falling flakes
    // drop out of the block medians); the last difference in *difference.
    bool showsBackground(XvfbServer &server, const std::string &saverFolder, double *difference) {
        BlockMedians background = pictureMedians(saverFolder + "Wintervale/BG.jpg", 640, 360);
        return server.waitForScreen(kWineStartMs, [&](const Screenshot &shot) {
            *difference = medianDifference(
                blockMedians(shot.width, shot.height, [&](int x, int y) { return shot.at(x, y); }),
                background);
            return *difference < kSameScene;
        });
    }
};

TEST_F(WineTest, StartsThatAreNotTheSaverEndAtOnceWithZero) {
    XvfbServer server(kScreen);
    ASSERT_TRUE(server.ready());
    const std::string folder = makeTempDir("wine-other") + "saver/";
    const std::string saver = installSaver(folder);
    const std::vector<std::vector<std::string>> starts = {{}, {"/c"}, {"/p", "1234"}};
    for (const auto &args : starts) {
        SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
        EXPECT_EQ(runSaver(server, saver, args), 0);
    }
    EXPECT_FALSE(fs::exists(folder + "stdout.txt"));
    EXPECT_FALSE(fs::exists(folder + "stderr.txt"));
}

TEST_F(WineTest, ShowsThePackUntilAKeyAndASecondStartGives255) {
    XvfbServer server(kScreen);
    ASSERT_TRUE(server.ready());
    const std::string folder = makeTempDir("wine-show") + "saver/";
    const std::string saver = installSaver(folder);
    pid_t first = server.start(which("wine"), {saver, "/S"}, wineEnvironment());
    ASSERT_GT(first, 0);
    ASSERT_TRUE(server.waitForWindow(0, kWineStartMs)) << server.stderrOf(first);
    double difference = 255;
    EXPECT_TRUE(showsBackground(server, folder, &difference)) << "mean block difference " << difference;

    EXPECT_EQ(runSaver(server, saver, {"/s"}), 255);
    int status = -1;
    EXPECT_FALSE(server.wait(first, 1000, &status)) << "the first saver ended when the second started";

    ASSERT_TRUE(server.key("space"));
    ASSERT_TRUE(server.wait(first, kEndMs, &status)) << "a key did not end the saver";
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(folder + "stdout.txt"));
}

// Windows asks a window to close in two ways the saver tells apart: the
// title bar's close (WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE; Wine turns the X
// window manager's WM_DELETE_WINDOW into the same), which a screensaver
// ignores, and logging off (WM_QUERYENDSESSION, then WM_ENDSESSION), after
// which the system may end the process at any moment, so the saver ends at
// once with 0. send_message.exe, a test helper of the Windows build, sends
// them to the window titled "Wintervale ".
TEST_F(WineTest, IgnoresTheCloseAndEndsWithZeroWhenTheSessionEnds) {
    XvfbServer server(kScreen);
    ASSERT_TRUE(server.ready());
    const std::string folder = makeTempDir("wine-session") + "saver/";
    const std::string saver = installSaver(folder);
    const std::string sender = kWindowsBuild + "send_message.exe";
    ASSERT_TRUE(fs::exists(sender)) << "make windows builds it";
    pid_t pid = server.start(which("wine"), {saver, "/S"}, wineEnvironment());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(server.waitForWindow(0, kWineStartMs)) << server.stderrOf(pid);
    double difference = 255;
    ASSERT_TRUE(showsBackground(server, folder, &difference)) << "mean block difference " << difference;

    auto sendToSaver = [&](const std::string &message) {
        pid_t helper = server.start(which("wine"), {sender, message}, wineEnvironment());
        int status = -1;
        EXPECT_TRUE(helper > 0 && server.wait(helper, kWineStartMs, &status)) << message;
        EXPECT_EQ(status, 0) << message << ": " << server.stderrOf(helper);
    };

    sendToSaver("close");
    int status = -1;
    EXPECT_FALSE(server.wait(pid, 2000, &status)) << "the close ended the saver with " << status;
    EXPECT_FALSE(server.windowsNamed().empty()) << "the close took the saver's window away";
    EXPECT_TRUE(showsBackground(server, folder, &difference)) << "after the close: " << difference;

    sendToSaver("endsession");
    ASSERT_TRUE(server.wait(pid, kEndMs, &status)) << "ending the session did not end the saver";
    EXPECT_EQ(status, 0) << server.stderrOf(pid);
    EXPECT_FALSE(fs::exists(folder + "stdout.txt"));
}

TEST_F(WineTest, AMissingPictureEndsWithItsStatus) {
    XvfbServer server(kScreen);
    ASSERT_TRUE(server.ready());
    struct Case {
        const char *missing;
        int status;
    };
    const Case cases[] = {{"COL07.gif", 254}, {"Flake4.png", 253}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        const std::string folder = makeTempDir("wine-missing") + "saver/";
        const std::string saver = installSaver(folder);
        fs::remove(folder + "Wintervale/" + c.missing);
        EXPECT_EQ(runSaver(server, saver, {"/S"}), c.status);
    }
}

// Folders the ANSI file calls cannot open: a name outside the code page, and
// a path past the old 259-character limit (the saver's own path stays
// under it, so Windows can start it; its pictures' paths go beyond).
TEST_F(WineTest, ReadsItsPackThroughAnyPath) {
    const std::string base = makeTempDir("wine-paths");
    std::string deep = base;
    while (deep.size() < 240)
        deep += "a-folder-deep-in-the-tree/";
    ASSERT_GT(std::string("Z:" + deep + "Wintervale/SANTA_RIGHT.png").size(), 259u);
    const std::string folders[] = {base + "Schnee-снег-雪/", deep};
    for (const std::string &folder : folders) {
        SCOPED_TRACE(folder);
        XvfbServer server(kScreen);
        ASSERT_TRUE(server.ready());
        const std::string saver = installSaver(folder);
        pid_t pid = server.start(which("wine"), {saver, "/S"}, wineEnvironment());
        ASSERT_GT(pid, 0);
        double difference = 255;
        EXPECT_TRUE(showsBackground(server, folder, &difference)) << "mean block difference " << difference;
        ASSERT_TRUE(server.key("space"));
        int status = -1;
        ASSERT_TRUE(server.wait(pid, kEndMs, &status)) << server.stderrOf(pid);
        EXPECT_EQ(status, 0) << server.stderrOf(pid);
        endWine();
    }
}

std::string fileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> fields(const std::string &line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        result.push_back(field);
    return result;
}

// flakes.tsv of the two renderers: y, speed, layer and shrink the same, x
// the same to the whole pixel and within 1e-9 (the sine's last bits differ
// between the hosts' maths libraries). The lines whose x differs at all.
int differingFlakeLines(const std::string &onLinux, const std::string &onWindows) {
    std::istringstream a(onLinux), b(onWindows);
    std::string lineA, lineB;
    int differing = 0, number = 0;
    while (std::getline(a, lineA)) {
        ++number;
        EXPECT_TRUE(std::getline(b, lineB)) << "the Windows dump ends at line " << number;
        std::vector<std::string> x = fields(lineA), y = fields(lineB);
        EXPECT_EQ(x.size(), 5u);
        EXPECT_EQ(y.size(), 5u);
        if (x.size() != 5 || y.size() != 5)
            return -1;
        for (size_t i = 1; i < 5; ++i)
            EXPECT_EQ(x[i], y[i]) << "line " << number << ", column " << i + 1;
        if (x[0] == y[0])
            continue;
        ++differing;
        double xOnLinux = std::strtod(x[0].c_str(), nullptr), xOnWindows = std::strtod(y[0].c_str(), nullptr);
        EXPECT_LE(std::fabs(xOnLinux - xOnWindows), 1e-9) << "line " << number;
        EXPECT_EQ(std::floor(xOnLinux), std::floor(xOnWindows)) << "line " << number;
    }
    EXPECT_FALSE(std::getline(b, lineB)) << "the Windows dump has more lines";
    return differing;
}

void expectSamePixels(const std::string &a, const std::string &b) {
    LoadedPicture onLinux = loadPicture(a), onWindows = loadPicture(b);
    ASSERT_TRUE(onLinux.loaded) << a;
    ASSERT_TRUE(onWindows.loaded) << b;
    ASSERT_EQ(onLinux.width, onWindows.width);
    ASSERT_EQ(onLinux.height, onWindows.height);
    EXPECT_TRUE(onLinux.rgba == onWindows.rgba) << b << " differs from " << a;
}

// A screen depth and a run's length: at 32 bpp long enough for the sine's
// last bits to move a flake's x (after about 20,000 frames), the others
// shorter, as their drawing is slower.
struct RenderRun {
    int depth;
    int frames;
};

class WineRendererTest : public WineTest, public ::testing::WithParamInterface<RenderRun> {};

TEST_P(WineRendererTest, DrawsWhatTheLinuxRendererDraws) {
    const int depth = GetParam().depth, frames = GetParam().frames;
    const std::string out = makeTempDir("wine-render-" + std::to_string(depth));
    const std::vector<std::string> common{"--size",   "480x270",
                                          "--depth",  std::to_string(depth),
                                          "--seed",   "7",
                                          "--frames", std::to_string(frames),
                                          "--every",  std::to_string(frames / 4),
                                          "--dump"};
    std::vector<std::string> linuxArgs{"--data", kPack, "--out", out + "linux"};
    std::vector<std::string> windowsArgs{kWindowsBuild + "wintervale-render.exe", "--data", "Z:" + kPack,
                                         "--out", "Z:" + out + "windows"};
    linuxArgs.insert(linuxArgs.end(), common.begin(), common.end());
    windowsArgs.insert(windowsArgs.end(), common.begin(), common.end());
    fs::create_directories(out + "linux");
    fs::create_directories(out + "windows");

    int status = -1;
    std::string complaint;
    ASSERT_TRUE(
        runProgram(WINTERVALE_RENDER, linuxArgs, {"SDL_VIDEODRIVER=dummy"}, kRenderMs, &status, &complaint));
    ASSERT_EQ(status, 0) << complaint;
    EnvChanges env = wineEnvironment();
    env.push_back("DISPLAY");
    ASSERT_TRUE(runProgram(which("wine"), windowsArgs, env, kRenderMs, &status, &complaint));
    ASSERT_EQ(status, 0) << complaint;

    int pictures = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(out + "linux")) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(fs::exists(out + "windows/" + name)) << name;
        if (entry.path().extension() == ".png") {
            SCOPED_TRACE(name);
            expectSamePixels(entry.path().string(), out + "windows/" + name);
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 4 + 16 + 1) << "frames, the background and the layers";
    EXPECT_EQ(fileText(out + "linux/scene.tsv"), fileText(out + "windows/scene.tsv"));
    int differing =
        differingFlakeLines(fileText(out + "linux/flakes.tsv"), fileText(out + "windows/flakes.tsv"));
    std::printf("flakes.tsv at %d bpp after %d frames: %d lines differ in x's last digits\n", depth, frames,
                differing);
    RecordProperty("flakes_tsv_lines_with_x_digits_differing", differing);
}

INSTANTIATE_TEST_SUITE_P(Depths, WineRendererTest,
                         ::testing::Values(RenderRun{32, 20000}, RenderRun{24, 400}, RenderRun{16, 400},
                                           RenderRun{8, 400}));

} // namespace
