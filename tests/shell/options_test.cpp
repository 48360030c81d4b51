// The options after /S: which pack to show, and what is left out with or
// without a warning.
#include "shell/chosen_scene.h"
#include "shell/options.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RunOptions parse(std::vector<std::string> args) {
    std::vector<char *> argv{const_cast<char *>("wintervale")};
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return parseRunOptions(static_cast<int>(argv.size() - 1), argv.data());
}

std::string shown(const std::vector<std::string> &args) {
    std::string text;
    for (const std::string &a : args)
        text += "[" + a + "]";
    return text;
}

} // namespace

TEST(RunOptions, SceneFolderAndWarnings) {
    const std::string needsFolder = "--scene needs a folder; ignored";
    const struct {
        std::vector<std::string> args; // after the program name
        std::string sceneFolder;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"/S"}, "", {}},
        {{"/S", "--scene", "/x/y"}, "/x/y", {}},
        {{"/s", "--scene", "packs/mine/"}, "packs/mine/", {}},
        {{"/S", "--scene=rel"}, "rel", {}},
        {{"/S", "--scene", "a", "--scene", "b"}, "b", {}},
        {{"/S", "--scene", "./--odd"}, "./--odd", {}},
        // The option is read only after the first argument.
        {{"--scene", "a"}, "", {"unknown option a; ignored"}},
        {{"/S", "--scene"}, "", {needsFolder}},
        {{"/S", "--scene", ""}, "", {needsFolder}},
        {{"/S", "--scene="}, "", {needsFolder}},
        {{"/S", "--scene", "--fast"}, "", {needsFolder, "unknown option --fast; ignored"}},
        {{"/S", "--fast"}, "", {"unknown option --fast; ignored"}},
        {{"/S", "-x", "--scene", "d"}, "d", {"unknown option -x; ignored"}},
        {{"/S", "--SCENE", "d"}, "", {"unknown option --SCENE; ignored", "unknown option d; ignored"}},
        // xscreensaver-settings' preview pane: left out silently, its value too.
        {{"/S", "--window-id", "0x1a00007"}, "", {}},
        {{"/S", "-window-id", "0x1a00007", "--scene", "d"}, "d", {}},
        {{"/S", "--scene", "d", "--window-id", "0x1a00007"}, "d", {}},
        {{"/S", "--scene", "--window-id", "0x1a00007"}, "", {needsFolder}},
        {{"/S", "--window-id"}, "", {}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.sceneFolder, c.sceneFolder) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

TEST(RunOptions, PhotoFileAndWarnings) {
    const std::string needsFile = "--photo needs a file; ignored";
    const struct {
        std::vector<std::string> args;
        std::string photoFile;
        std::string sceneFolder;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"/S", "--photo", "/x/farm.jpg"}, "/x/farm.jpg", "", {}},
        {{"/S", "--photo=farm.jpg"}, "farm.jpg", "", {}},
        {{"/S", "--photo", "a.jpg", "--photo", "b.jpg"}, "b.jpg", "", {}},
        {{"/S", "--photo"}, "", "", {needsFile}},
        {{"/S", "--photo="}, "", "", {needsFile}},
        {{"/S", "--photo", "--window-id", "0x1a00007"}, "", "", {needsFile}},
        // xscreensaver's settings with the photo left empty give no value.
        {{"/S", "--photo", "--scene", "d"}, "", "d", {needsFile}},
        {{"/S", "--scene", "d", "--photo", "p.jpg"}, "p.jpg", "", {"--scene and --photo both given; showing the photo"}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
        EXPECT_EQ(options.sceneFolder, c.sceneFolder) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

TEST(RunOptions, TheFirstSourceWinsAndTheOthersAreNamed) {
    const struct {
        std::vector<std::string> args;
        std::string photoFile, sceneFolder;
        bool desktop, hostImages;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"/S", "--desktop"}, "", "", true, false, {}},
        {{"/S", "--host-images"}, "", "", false, true, {}},
        {{"/S", "--desktop", "--desktop"}, "", "", true, false, {}},
        {{"/S", "--scene", "d", "--desktop"}, "", "", true, false,
         {"--scene and --desktop both given; showing the desktop"}},
        {{"/S", "--desktop", "--photo", "p.jpg"}, "p.jpg", "", false, false,
         {"--desktop and --photo both given; showing the photo"}},
        {{"/S", "--host-images", "--desktop"}, "", "", true, false,
         {"--host-images and --desktop both given; showing the desktop"}},
        {{"/S", "--scene", "d", "--host-images"}, "", "", false, true,
         {"--scene and --host-images both given; showing the host's image"}},
        {{"/S", "--scene", "d", "--host-images", "--desktop", "--photo=p.jpg"}, "p.jpg", "", false, false,
         {"--scene, --host-images, --desktop and --photo given; showing the photo"}},
        // A photo option without its file is no source.
        {{"/S", "--photo", "--desktop"}, "", "", true, false, {"--photo needs a file; ignored"}},
        {{"/S", "--desktop=yes"}, "", "", false, false, {"unknown option --desktop=yes; ignored"}},
        {{"/S", "--Desktop", "--host-image"}, "", "", false, false,
         {"unknown option --Desktop; ignored", "unknown option --host-image; ignored"}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
        EXPECT_EQ(options.sceneFolder, c.sceneFolder) << shown(c.args);
        EXPECT_EQ(options.desktop, c.desktop) << shown(c.args);
        EXPECT_EQ(options.hostImages, c.hostImages) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

// A saver clamps a number out of range and leaves out one that is not a
// number, one line each; nothing stops the run.
TEST(RunOptions, SettingsTakeGoodValuesAndWarnAboutBadOnes) {
    const struct {
        std::vector<std::string> args;
        int flakes;
        double density, wind;
        bool sleigh, star;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"/S"}, 0, 0.0, 1.0, true, true, {}},
        {{"/S", "--flakes", "2000"}, 2000, 0.0, 1.0, true, true, {}},
        {{"/S", "--flakes=500", "--wind=0"}, 500, 0.0, 0.0, true, true, {}},
        {{"/S", "--flakes", "40000", "--wind", "3"}, 40000, 0.0, 3.0, true, true, {}},
        {{"/S", "--density=0.1"}, 0, 0.1, 1.0, true, true, {}},
        {{"/S", "--density", "3"}, 0, 3.0, 1.0, true, true, {}},
        {{"/S", "--density", "1.5", "--wind", ".25"}, 0, 1.5, 0.25, true, true, {}},
        {{"/S", "--wind", "2e-1"}, 0, 0.0, 0.2, true, true, {}},
        {{"/S", "--flakes", "+900", "--flakes", "1000"}, 1000, 0.0, 1.0, true, true, {}},
        {{"/S", "--no-sleigh"}, 0, 0.0, 1.0, false, true, {}},
        {{"/S", "--no-star", "--no-sleigh"}, 0, 0.0, 1.0, false, false, {}},
        {{"/S", "--flakes", "lots"}, 0, 0.0, 1.0, true, true,
         {"--flakes lots is not a whole number from 500 to 40000; ignored"}},
        {{"/S", "--flakes", "2000.5"}, 0, 0.0, 1.0, true, true,
         {"--flakes 2000.5 is not a whole number from 500 to 40000; ignored"}},
        {{"/S", "--flakes", "100"}, 500, 0.0, 1.0, true, true,
         {"--flakes 100 is out of 500 to 40000; taking 500"}},
        {{"/S", "--flakes", "-3"}, 500, 0.0, 1.0, true, true,
         {"--flakes -3 is out of 500 to 40000; taking 500"}},
        {{"/S", "--flakes=99999999999999999999999"}, 40000, 0.0, 1.0, true, true,
         {"--flakes 99999999999999999999999 is out of 500 to 40000; taking 40000"}},
        {{"/S", "--flakes"}, 0, 0.0, 1.0, true, true, {"--flakes needs a number from 500 to 40000; ignored"}},
        {{"/S", "--flakes", "--no-star"}, 0, 0.0, 1.0, true, false,
         {"--flakes needs a number from 500 to 40000; ignored"}},
        {{"/S", "--density", "0"}, 0, 0.1, 1.0, true, true, {"--density 0 is out of 0.1 to 3; taking 0.1"}},
        {{"/S", "--density", "1e9"}, 0, 3.0, 1.0, true, true, {"--density 1e9 is out of 0.1 to 3; taking 3"}},
        {{"/S", "--density", "1,5"}, 0, 0.0, 1.0, true, true,
         {"--density 1,5 is not a number from 0.1 to 3; ignored"}},
        {{"/S", "--density", "nan"}, 0, 0.0, 1.0, true, true,
         {"--density nan is not a number from 0.1 to 3; ignored"}},
        {{"/S", "--density", "inf"}, 0, 0.0, 1.0, true, true,
         {"--density inf is not a number from 0.1 to 3; ignored"}},
        {{"/S", "--density", " 1"}, 0, 0.0, 1.0, true, true,
         {"--density  1 is not a number from 0.1 to 3; ignored"}},
        {{"/S", "--wind", "-1"}, 0, 0.0, 0.0, true, true, {"--wind -1 is out of 0 to 3; taking 0"}},
        {{"/S", "--wind", "4"}, 0, 0.0, 3.0, true, true, {"--wind 4 is out of 0 to 3; taking 3"}},
        {{"/S", "--wind", "1e"}, 0, 0.0, 1.0, true, true, {"--wind 1e is not a number from 0 to 3; ignored"}},
        {{"/S", "--wind="}, 0, 0.0, 1.0, true, true, {"--wind needs a number from 0 to 3; ignored"}},
        {{"/S", "--wind", "-"}, 0, 0.0, 1.0, true, true, {"--wind - is not a number from 0 to 3; ignored"}},
        {{"/S", "--no-sleigh=1", "--nostar"}, 0, 0.0, 1.0, true, true,
         {"unknown option --no-sleigh=1; ignored", "unknown option --nostar; ignored"}},
        {{"/S", "--density", "2", "--flakes", "900"}, 900, 0.0, 1.0, true, true,
         {"--density and --flakes both given; taking --flakes"}},
        {{"/S", "--flakes", "x", "--density", "2"}, 0, 2.0, 1.0, true, true,
         {"--flakes x is not a whole number from 500 to 40000; ignored"}},
        // The host's preview window after a number still goes silently.
        {{"/S", "--wind", "2", "--window-id", "0x1a00007"}, 0, 0.0, 2.0, true, true, {}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.settings.flakes, c.flakes) << shown(c.args);
        EXPECT_EQ(options.settings.density, c.density) << shown(c.args);
        EXPECT_EQ(options.settings.wind, c.wind) << shown(c.args);
        EXPECT_EQ(options.settings.sleigh, c.sleigh) << shown(c.args);
        EXPECT_EQ(options.settings.star, c.star) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

TEST(RunOptions, ReasonsNameTheFolderOrThePicture) {
    std::string folder = makeTempDir("scene-reasons");
    ASSERT_TRUE(writeBytes(folder + "BG.jpg", "not a picture\n"));
    ASSERT_TRUE(makeDirectoryAt(folder + "STAR.png"));
    EXPECT_EQ(sceneFolderProblem(folder), "");
    EXPECT_EQ(sceneFolderProblem(folder.substr(0, folder.size() - 1)), "");
    EXPECT_EQ(sceneFolderProblem(folder + "none"), "no such folder");
    EXPECT_EQ(sceneFolderProblem(folder + "BG.jpg"), "not a folder");
    EXPECT_EQ(pictureProblem(folder, "BG.jpg"), "BG.jpg is not a usable picture");
    EXPECT_EQ(pictureProblem(folder, "STAR.png"), "STAR.png is missing or unreadable");
    EXPECT_EQ(pictureProblem(folder, "COL07.gif"), "COL07.gif is missing or unreadable");
}

TEST(RunOptions, HelpAndVersionAreAskedAmongTheOptionsOnly) {
    const struct {
        std::vector<std::string> args; // after the program name
        bool help, version;
        std::string photoFile;
    } cases[] = {
        {{"/S", "--help"}, true, false, ""},
        {{"/S", "-h"}, true, false, ""},
        {{"/S", "--version"}, false, true, ""},
        {{"/s", "--photo", "a.jpg", "--fast", "--help"}, true, false, "a.jpg"},
        {{"/S", "--photo", "--version"}, false, true, ""}, // "--..." is never a value
        {{"/S", "--photo", "-h"}, false, false, "-h"},      // "-h" is: a file may be named so
        // The first argument is the run switch's, read by the entry.
        {{"--help"}, false, false, ""},
        {{"/S", "--helpme"}, false, false, ""},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.helpAsked, c.help) << shown(c.args);
        EXPECT_EQ(options.versionAsked, c.version) << shown(c.args);
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
    }
}
