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

// Builds a main-style argc and argv from the arguments alone, so a case lists only what follows
// the program name. The vector is taken by value: the pointers handed to parseRunOptions lead into
// this call's own strings, which live until it returns.
RunOptions parse(std::vector<std::string> args) {
    // The parser takes char pointers that aren't const, hence the cast, but writing through this
    // one would be undefined because it points at a string literal.
    std::vector<char *> argv{const_cast<char *>("wintervale")};
    // By reference, because a copy made for each turn of the loop would be gone before the parser
    // read its pointer.
    for (std::string &a : args)
        argv.push_back(a.data());
    // As in main, argv ends in a null pointer, which argc leaves out: {"/S", "--scene", "a"} makes
    // five entries and an argc of 4.
    argv.push_back(nullptr);
    return parseRunOptions(static_cast<int>(argv.size() - 1), argv.data());
}

// Labels a failing row with its arguments. The brackets keep an empty argument visible: {"/S",
// "--scene", ""} prints as [/S][--scene][].
std::string shown(const std::vector<std::string> &args) {
    std::string text;
    for (const std::string &a : args)
        text += "[" + a + "]";
    return text;
}

} // namespace

// A value that starts with "--" isn't taken as the folder but read as the next option, so "--scene
// --fast" gives two warnings, one for each. "./--odd" gets through because it starts with a dot.
// When --scene is repeated, the last folder wins without a warning.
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
        // The whole list is compared, so the wording, number and order of the warnings all count,
        // and an empty list checks that nothing was said.
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

// The rules of --scene hold for --photo too. In "--photo --scene d" the photo gets no value, yet
// --scene still takes d. When both have a value, the folder comes back empty, not merely
// outranked.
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
        {{"/S", "--scene", "d", "--photo", "p.jpg"},
         "p.jpg",
         "",
         {"--scene and --photo both given; showing the photo"}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
        EXPECT_EQ(options.sceneFolder, c.sceneFolder) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

// One scene is shown: the first of --photo, --desktop, --host-images and
// --scene, wherever each stands on the line.
TEST(RunOptions, TheFirstSceneSourceWinsAndTheOthersAreNamed) {
    // The warning names the losing sources first and the winner last. With all four given, the
    // losers stand in order of rank, not as typed: "--scene d --host-images --desktop" is reported
    // as "--desktop, --host-images, --scene". The same switch given twice is no conflict and
    // brings no warning.
    const struct {
        std::vector<std::string> args;
        std::string photoFile;
        // The rows fill these by position, desktop first; swapping the two would still compile and
        // quietly change what each row expects.
        bool desktop, hostImages;
        std::string sceneFolder;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"/S", "--desktop"}, "", true, false, "", {}},
        {{"/S", "--host-images"}, "", false, true, "", {}},
        {{"/S", "--desktop", "--desktop"}, "", true, false, "", {}},
        {{"/S", "--scene", "d", "--desktop"},
         "",
         true,
         false,
         "",
         {"--scene and --desktop both given; showing the desktop"}},
        {{"/S", "--desktop", "--photo", "p.jpg"},
         "p.jpg",
         false,
         false,
         "",
         {"--desktop and --photo both given; showing the photo"}},
        {{"/S", "--host-images", "--desktop"},
         "",
         true,
         false,
         "",
         {"--host-images and --desktop both given; showing the desktop"}},
        {{"/S", "--scene", "d", "--host-images"},
         "",
         false,
         true,
         "",
         {"--scene and --host-images both given; showing xscreensaver's image"}},
        {{"/S", "--scene", "d", "--host-images", "--desktop", "--photo=p"},
         "p",
         false,
         false,
         "",
         {"--desktop, --host-images, --scene and --photo all given; showing the photo"}},
        // Switches take no value: what follows is read on its own.
        {{"/S", "--desktop", "d"}, "", true, false, "", {"unknown option d; ignored"}},
        {{"/S", "--desktop=yes"}, "", false, false, "", {"unknown option --desktop=yes; ignored"}},
        {{"/S", "--DESKTOP"}, "", false, false, "", {"unknown option --DESKTOP; ignored"}},
        // An empty photo from xscreensaver's settings leaves the desktop.
        {{"/S", "--desktop", "--photo", ""}, "", true, false, "", {"--photo needs a file; ignored"}},
    };
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        // All four sources are compared in every row, so a loser that kept its value fails here
        // even if the right winner was picked.
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
        EXPECT_EQ(options.desktop, c.desktop) << shown(c.args);
        EXPECT_EQ(options.hostImages, c.hostImages) << shown(c.args);
        EXPECT_EQ(options.sceneFolder, c.sceneFolder) << shown(c.args);
        EXPECT_EQ(options.warnings, c.warnings) << shown(c.args);
    }
}

// Two separate checks: sceneFolderProblem judges the path of the folder itself, pictureProblem one
// named file inside it. An empty string means that no problem was found.
TEST(RunOptions, ReasonsNameTheFolderOrThePicture) {
    std::string folder = makeTempDir("scene-reasons");
    // The file can be read but its bytes are no image, which sets "not a usable picture" apart
    // from "missing or unreadable".
    ASSERT_TRUE(writeBytes(folder + "BG.jpg", "not a picture\n"));
    // A directory under a picture's name: it exists, yet it gets the same reason as a file that
    // isn't there.
    ASSERT_TRUE(makeDirectoryAt(folder + "STAR.png"));
    // The folder passes although its BG.jpg is broken, since the pictures are not part of this
    // check.
    EXPECT_EQ(sceneFolderProblem(folder), "");
    // makeTempDir's path ends in a slash; cutting off the last character checks that the folder is
    // accepted without it too.
    EXPECT_EQ(sceneFolderProblem(folder.substr(0, folder.size() - 1)), "");
    EXPECT_EQ(sceneFolderProblem(folder + "none"), "no such folder");
    EXPECT_EQ(sceneFolderProblem(folder + "BG.jpg"), "not a folder");
    EXPECT_EQ(pictureProblem(folder, "BG.jpg"), "BG.jpg is not a usable picture");
    EXPECT_EQ(pictureProblem(folder, "STAR.png"), "STAR.png is missing or unreadable");
    // This name was never created, so it is the plain missing case.
    EXPECT_EQ(pictureProblem(folder, "COL07.gif"), "COL07.gif is missing or unreadable");
}

// Asking for help or the version doesn't discard the other options: with "--photo a.jpg --fast
// --help" the photo is still reported. The match is exact, so --helpme doesn't count as --help.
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
        {{"/S", "--photo", "-h"}, false, false, "-h"},     // "-h" is: a file may be named so
        // The first argument is the run switch's, read by the entry.
        {{"--help"}, false, false, ""},
        {{"/S", "--helpme"}, false, false, ""},
    };
    // Warnings aren't compared here, so the rows with --fast and --helpme say nothing about the
    // messages those bring.
    for (const auto &c : cases) {
        RunOptions options = parse(c.args);
        EXPECT_EQ(options.helpAsked, c.help) << shown(c.args);
        EXPECT_EQ(options.versionAsked, c.version) << shown(c.args);
        EXPECT_EQ(options.photoFile, c.photoFile) << shown(c.args);
    }
}
