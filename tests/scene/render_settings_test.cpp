// wintervale-render with the settings a user may change: the values it takes
// and refuses, and what each does to a run, read from its dumps.
#include "scene/settings.h"
#include "tests/scene/render_support.h"
#include "tests/scene/scene_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DumpedFlake {
    double x, y, speed;
    int layer;
};

std::vector<DumpedFlake> readFlakes(const std::string &flakesTsv) {
    std::vector<DumpedFlake> flakes;
    std::istringstream lines(readFile(flakesTsv));
    std::string line;
    while (std::getline(lines, line)) {
        DumpedFlake flake{};
        int shrink = 0;
        std::istringstream fields(line);
        fields >> flake.x >> flake.y >> flake.speed >> flake.layer >> shrink;
        flakes.push_back(flake);
    }
    return flakes;
}

// A small run's dump folder, or "" when the run failed.
std::string dumpOf(const std::string &pack, const std::string &options) {
    std::string out = makeTempDir("settingsout");
    Outcome run = render("--data " + pack + " --size 96x64 --seed 5 --dump --out " + out + " " + options);
    EXPECT_EQ(run.status, 0) << options << ": " << run.err;
    return run.status == 0 ? out : "";
}

} // namespace

// A tool refuses what a saver would clamp: status 2 and its usage.
TEST(RenderSettings, ValuesInRangeRunAndOthersGiveTheUsageAndStatusTwo) {
    const char *refused[] = {"--flakes 499",  "--flakes 40001", "--flakes lots",  "--flakes 2000.5",
                             "--flakes",      "--flakes -600",  "--density 0.09", "--density 3.01",
                             "--density x",   "--density",      "--density nan",  "--wind -0.1",
                             "--wind 3.5",    "--wind inf",     "--wind 1,5",     "--wind",
                             "--no-sleigh=1", "--no-stars",     "--nosleigh"};
    for (const char *arguments : refused) {
        Outcome run = render(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("usage: wintervale-render"), std::string::npos) << arguments;
    }
    std::string pack = writePack("settingsgood");
    const char *taken[] = {"--flakes 500",
                           "--flakes 40000",
                           "--density 0.1",
                           "--density 3",
                           "--wind 0",
                           "--wind 3",
                           "--wind 0.25",
                           "--no-sleigh --no-star",
                           "--flakes 2000 --density 2 --wind 1.5"};
    for (const char *arguments : taken) {
        Outcome run = render("--data " + pack + " --size 96x64 --frames 2 --out " + makeTempDir("taken") +
                             " " + arguments);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
        EXPECT_EQ(run.err, "") << arguments;
    }
    Outcome help = render("--help >" + makeTempDir("help") + "usage.txt");
    EXPECT_EQ(help.status, 0);
}

// The count given, or the density's, is the number of flakes dumped, each
// layer its share; --flakes wins over --density.
TEST(RenderSettings, TheFlakesDumpedAreTheCountChosen) {
    std::string pack = writePack("settingscount");
    const struct {
        const char *options;
        int flakes;
    } cases[] = {
        {"--flakes 2000", 2000},
        {"--flakes 2000 --density 3", 2000},
        {"--density 3 --flakes 2000", 2000},
        {"--density 1", kMinFlakeCount}, // 96 x 64 px hold 24 flakes at density 1
        {"", kDefaultFlakeCount},
    };
    for (const auto &c : cases) {
        std::string out = dumpOf(pack, std::string("--frames 3 ") + c.options);
        std::vector<DumpedFlake> flakes = readFlakes(out + "flakes.tsv");
        EXPECT_EQ(flakes.size(), static_cast<size_t>(c.flakes)) << c.options;
        int expected[kLayerCount], counts[kLayerCount] = {};
        spreadFlakes(c.flakes, expected);
        for (const DumpedFlake &flake : flakes)
            ++counts[flake.layer];
        for (int layer = 0; layer < kLayerCount; ++layer)
            EXPECT_EQ(counts[layer], expected[layer]) << c.options << ", layer " << layer;
    }
}

// Over 3000 frames (99 s of the virtual clock; the first flight is due
// within 38 s, a star within 15 s) the usual run flies the sleigh and shows
// the star; --no-sleigh and --no-star never do.
TEST(RenderSettings, NoSleighAndNoStarNeverShowOverALongRun) {
    std::string pack = writePack("settingslong");
    const struct {
        const char *options;
        bool sleigh, star;
    } cases[] = {
        {"", true, true},
        {"--no-sleigh", false, true},
        {"--no-star", true, false},
        {"--no-sleigh --no-star", false, false},
    };
    for (const auto &c : cases) {
        std::string out = dumpOf(pack, std::string("--frames 3000 ") + c.options);
        std::string sceneTsv = readFile(out + "scene.tsv");
        // A first flight sets the direction for good; without one it stays 0.
        EXPECT_EQ(sceneValue(sceneTsv, "sleighDirection") != "0", c.sleigh) << c.options;
        // The star's fade counter moves only while a star is placed.
        EXPECT_EQ(sceneValue(sceneTsv, "starPhase") != "0", c.star) << c.options;
    }
}

// One frame after the same set-up: every flake that fell freely drifted by
// the wind times its speed, so --wind 0 leaves x alone and --wind 3 drifts
// three times as far as the usual wind.
TEST(RenderSettings, TheWindSettingScalesTheDrift) {
    std::string pack = writePack("settingswind");
    std::vector<DumpedFlake> start = readFlakes(dumpOf(pack, "--frames 0") + "flakes.tsv");
    std::vector<DumpedFlake> usual = readFlakes(dumpOf(pack, "--frames 1") + "flakes.tsv");
    std::vector<DumpedFlake> still = readFlakes(dumpOf(pack, "--frames 1 --wind 0") + "flakes.tsv");
    std::vector<DumpedFlake> strong = readFlakes(dumpOf(pack, "--frames 1 --wind 3") + "flakes.tsv");
    ASSERT_EQ(start.size(), static_cast<size_t>(kDefaultFlakeCount));
    ASSERT_EQ(usual.size(), start.size());
    ASSERT_EQ(still.size(), start.size());
    ASSERT_EQ(strong.size(), start.size());
    int free = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        const DumpedFlake &s = start[i];
        auto fellFreely = [&](const DumpedFlake &after) {
            return after.y == s.y + s.speed && std::fabs(after.x - s.x) < 0.5;
        };
        if (!fellFreely(usual[i]) || !fellFreely(still[i]) || !fellFreely(strong[i]))
            continue;
        ++free;
        const double drift = usual[i].x - s.x;
        EXPECT_NE(drift, 0.0) << "flake " << i;
        EXPECT_EQ(still[i].x, s.x) << "flake " << i;
        EXPECT_NEAR(strong[i].x - s.x, 3.0 * drift, 1e-9) << "flake " << i;
    }
    EXPECT_GT(free, kDefaultFlakeCount / 2);
}
