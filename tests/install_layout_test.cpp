// `cmake --install` into a temporary prefix: the files land where the program
// and the screensaver hosts look for them, and the installed hack runs the way
// xscreensaver runs it, by name from its hack dir.
#include "shell/pack_marker.h"
#include "tests/install_support.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = WINTERVALE_BUILD_DIR;

// Installs the build into a fresh directory; the prefix, without a trailing slash.
std::string installInto(const std::string &name, const std::string &destdir = "") {
    std::string prefix = makeTempDir(name);
    prefix.pop_back();
    std::string command = "cmake --install " + shellQuoted(kBuildDir) + " --prefix " + shellQuoted(prefix);
    if (!destdir.empty())
        command = "DESTDIR=" + shellQuoted(destdir) + " " + command;
    int status = -1;
    std::string output = shellOutput(command, &status);
    EXPECT_EQ(status, 0) << output;
    return prefix;
}

// Every file and link under root (directories left out), as paths relative to it.
std::set<std::string> filesUnder(const std::string &root) {
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink())
            files.insert(entry.path().lexically_relative(root).string());
    return files;
}

std::set<std::string> expectedFiles() {
    std::set<std::string> files{
        "lib/wintervale/wintervale",
        "lib/wintervale/wintervale-scenegen",
        "lib/wintervale/Wintervale/painted-by",
        "libexec/xscreensaver/wintervale",
        "games/wintervale",
        "share/xscreensaver/config/wintervale.xml",
        "share/applications/screensavers/wintervale.desktop",
        "share/man/man6/wintervale.6.gz",
        "share/doc/wintervale/copyright",
        "share/doc/wintervale/changelog.gz",
        // wintervale-photo's own package
        "lib/wintervale/wintervale-photo",
        "games/wintervale-photo",
        "share/man/man6/wintervale-photo.6.gz",
        "share/doc/wintervale-photo/copyright",
        "share/doc/wintervale-photo/changelog.gz",
    };
    for (const std::string &name : dataFolderFiles())
        files.insert("lib/wintervale/Wintervale/" + name);
    return files;
}

bool toolPresent(const std::string &name) {
    int status = -1;
    shellOutput("command -v " + name, &status);
    return status == 0;
}

// Runs a checking tool on a file when the tool is there; its complaint otherwise.
void expectToolAccepts(const std::string &tool, const std::string &arguments, const std::string &path) {
    if (!toolPresent(tool)) {
        ADD_FAILURE() << tool << " is missing (tools/install-deps.sh installs it)";
        return;
    }
    int status = -1;
    std::string output = shellOutput(tool + " " + arguments + " " + shellQuoted(path), &status);
    EXPECT_EQ(status, 0) << tool << ": " << output;
}

} // namespace

TEST(InstallLayout, TheProgramItsPicturesAndTheHostFilesLandWhereTheyAreLookedFor) {
    std::string prefix = installInto("install-layout");
    EXPECT_EQ(filesUnder(prefix), expectedFiles());

    struct stat program;
    ASSERT_EQ(stat((prefix + "/lib/wintervale/wintervale").c_str(), &program), 0);
    EXPECT_TRUE(S_ISREG(program.st_mode) && (program.st_mode & 0111) == 0111) << std::oct << program.st_mode;
    for (const std::string &name : dataFolderFiles())
        EXPECT_EQ(readFile(prefix + "/lib/wintervale/Wintervale/" + name),
                  readFile(kBuildDir + "/Wintervale/" + name))
            << name;

    // Relative, so the tree can be moved (DESTDIR, packages) without breaking it:
    // the hack for xscreensaver, and the command found on users' PATH.
    const struct {
        const char *link, *target;
    } links[] = {
        {"/libexec/xscreensaver/wintervale", "../../lib/wintervale/wintervale"},
        {"/games/wintervale", "../lib/wintervale/wintervale"},
    };
    for (const auto &link : links) {
        fs::path path = prefix + link.link;
        ASSERT_TRUE(fs::is_symlink(path)) << path;
        EXPECT_EQ(fs::read_symlink(path).string(), link.target);
        EXPECT_EQ(fs::canonical(path), fs::canonical(prefix + "/lib/wintervale/wintervale"));
    }
    int status = -1;
    std::string games = shellQuoted(prefix + "/games");
    std::string found = shellOutput("PATH=" + games + ":/usr/bin:/bin; command -v wintervale", &status);
    EXPECT_EQ(found, prefix + "/games/wintervale\n");
}

// The pack goes in with the marker its painter left, which still vouches for
// every installed picture; the painter itself goes beside the program and runs.
TEST(InstallLayout, ThePackKeepsItsMarkerAndTheGeneratorComesAlong) {
    std::string prefix = installInto("install-marker");
    std::string home = prefix + "/lib/wintervale/";
    EXPECT_EQ(readFile(home + "Wintervale/" + kPackMarkerName),
              readFile(kBuildDir + "/Wintervale/" + kPackMarkerName));
    EXPECT_TRUE(isUnchangedDefaultPack(home + "Wintervale"));

    struct stat generator;
    ASSERT_EQ(stat((home + "wintervale-scenegen").c_str(), &generator), 0);
    EXPECT_TRUE(S_ISREG(generator.st_mode) && (generator.st_mode & 0111) == 0111)
        << std::oct << generator.st_mode;
    std::string painted = makeTempDir("installed-generator") + "pack";
    int status = -1;
    std::string output = shellOutput(
        shellQuoted(home + "wintervale-scenegen") + " --size 96x64 " + shellQuoted(painted), &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(isUnchangedDefaultPack(painted));
}

TEST(InstallLayout, TheHostEntriesNameTheHackAndAreWellFormed) {
    std::string prefix = installInto("install-entries");
    std::string hack = prefix + "/libexec/xscreensaver/wintervale";

    std::string desktopPath = prefix + "/share/applications/screensavers/wintervale.desktop";
    std::string desktop = readFile(desktopPath);
    EXPECT_NE(desktop.find("\nExec=" + hack + " /S\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nTryExec=" + hack + "\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nCategories=Screensaver;\n"), std::string::npos) << desktop;
    expectToolAccepts("desktop-file-validate", "", desktopPath);

    // xscreensaver builds the command from the name and the <command> args.
    std::string xmlPath = prefix + "/share/xscreensaver/config/wintervale.xml";
    std::string xml = readFile(xmlPath);
    EXPECT_NE(xml.find("<screensaver name=\"wintervale\" _label=\"Wintervale\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<command arg=\"/S --density 1\"/>"), std::string::npos) << xml;
    // A file chooser whose value, when set, is added as --photo FILE.
    EXPECT_NE(xml.find("<file id=\"photo\" _label=\"Photo to snow on\" arg=\"--photo %\"/>"), std::string::npos)
        << xml;
    expectToolAccepts("xmllint", "--noout", xmlPath);

    // The manual page decompresses and formats without a warning from groff.
    std::string manPath = prefix + "/share/man/man6/wintervale.6.gz";
    int status = -1;
    std::string warnings = shellOutput("gzip -dc " + shellQuoted(manPath) +
                                           " | groff -man -Tutf8 -ww -z 2>&1 >/dev/null",
                                       &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
    std::string page = shellOutput("gzip -dc " + shellQuoted(manPath), &status);
    EXPECT_EQ(page.rfind(".TH WINTERVALE 6 ", 0), 0u) << page.substr(0, 80);
}

TEST(InstallLayout, DestdirStagesTheTreeAndTheEntriesNameTheFinalPaths) {
    std::string stage = makeTempDir("install-stage");
    stage.pop_back();
    // The prefix is only a name here: nothing may be written to it.
    std::string prefix = installInto("install-final", stage);
    EXPECT_TRUE(fs::is_empty(prefix));
    EXPECT_EQ(filesUnder(stage + prefix), expectedFiles());
    std::string desktop = readFile(stage + prefix + "/share/applications/screensavers/wintervale.desktop");
    EXPECT_NE(desktop.find("\nExec=" + prefix + "/libexec/xscreensaver/wintervale /S\n"), std::string::npos)
        << desktop;
}

TEST(InstallLayout, TheHackRunsByNameFromTheHackDirAndDrawsTheInstalledScene) {
    std::string prefix = installInto("install-run");
    // The pictures are found beside the real program, through the link: beside
    // the link there are none, and the build tree is not looked at.
    ASSERT_FALSE(fs::exists(prefix + "/libexec/xscreensaver/Wintervale"));
    // As xscreensaver does: its hack dir first on PATH, the command through sh.
    EnvChanges path{"PATH=" + prefix + "/libexec/xscreensaver:/usr/bin:/bin"};
    ASSERT_NO_FATAL_FAILURE(expectSceneUntilSigterm("/bin/sh", {"-c", "exec wintervale /S"}, path));
}
