// The Debian package as a user gets it: built with cpack, installed with apt,
// run from xscreensaver's hack dir, and purged without leaving anything behind.
// It changes the machine, so it runs only as root, and never over an install
// that was there before.
#include "tests/elf_checks.h"
#include "tests/install_support.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kBuildDir = WINTERVALE_BUILD_DIR;
constexpr int kAptMs = 600000; // apt may have to fetch the runtime libraries
// Waits for dpkg's lock instead of failing at once when another apt runs.
const std::string kAptGet = "DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q ";

std::string run(const std::string &command, int *status, int timeoutMs = 120000) {
    return shellOutput(command, status, timeoutMs);
}

std::string firstLine(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

// dpkg's state of the package: empty when dpkg does not know it.
std::string packageState() {
    int status = -1;
    std::string state = run("dpkg-query -W -f='${Status}' wintervale 2>/dev/null", &status);
    return status == 0 ? state : std::string();
}

bool packagePresent() {
    std::string state = packageState();
    return !state.empty() && state.find("not-installed") == std::string::npos;
}

bool lexists(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Paths in the package's data, as absolute paths ("/usr/lib/wintervale/…").
std::vector<std::string> packagePaths(const std::string &deb, int *status) {
    std::vector<std::string> paths;
    const std::string listing = "dpkg-deb --fsys-tarfile " + shellQuoted(deb) + " | tar -t";
    for (std::string entry : lines(run(listing, status))) {
        if (entry.rfind("./", 0) == 0)
            entry.erase(0, 1);
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        if (entry != "/" && entry != ".")
            paths.push_back(entry);
    }
    return paths;
}

// Purges the packages when the test ends, whatever failed on the way.
struct PurgeOnExit {
    bool armed = false;
    ~PurgeOnExit() {
        int status = -1;
        if (armed)
            run(kAptGet + "purge wintervale wintervale-photo", &status, kAptMs);
    }
};

// wintervale-photo, the package that alone brings OpenCV: it depends on the
// screensaver, Debian's OpenCV libraries and libexif, and makes a scene once
// installed.
void expectPhotoPackageWorks(const std::string &deb, const std::string &version) {
    int status = -1;
    std::string depends = run("dpkg-deb -f " + shellQuoted(deb) + " Depends", &status);
    for (const std::string &library : {"wintervale (= " + version + ")", std::string("libopencv-core406"),
                                      std::string("libopencv-imgproc406"), std::string("libexif12")})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from: " << depends;
    std::string unpacked = makeTempDir("photo-package-files");
    std::string output = run("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(unpacked), &status);
    ASSERT_EQ(status, 0) << output;
    ASSERT_NO_FATAL_FAILURE(expectHardenedProgram(unpacked + "usr/lib/wintervale/wintervale-photo"));
    ASSERT_NO_FATAL_FAILURE(expectStrippedProgram(unpacked + "usr/lib/wintervale/wintervale-photo"));

    output = run(kAptGet + "install --no-install-recommends " + shellQuoted(deb), &status, kAptMs);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(firstLine(run("man -w 6 wintervale-photo", &status)), "/usr/share/man/man6/wintervale-photo.6.gz");
    std::string pack = makeTempDir("photo-package-pack") + "pack";
    output = run("env PATH=/usr/bin:/bin:/usr/games wintervale-photo --size 320x180 "
                 "/usr/lib/wintervale/Wintervale/BG.jpg " + shellQuoted(pack), &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(fs::is_regular_file(pack + "/COL16.gif"));
}

} // namespace

TEST(DebianPackage, InstallsWithAptRunsAsAHackAndPurgesWithoutATrace) {
    int status = -1;
    if (geteuid() != 0)
        GTEST_SKIP() << "installing a package needs root";
    run("command -v apt-get && command -v dpkg-deb && command -v cpack", &status);
    if (status != 0)
        GTEST_SKIP() << "apt-get, dpkg-deb or cpack is missing: not a Debian machine";
    if (packagePresent())
        GTEST_SKIP() << "wintervale is installed here already (" << packageState() << "); left alone";

    std::string out = makeTempDir("package");
    std::string output = run("cpack -G DEB -B " + shellQuoted(out) + " --config " +
                                 shellQuoted(kBuildDir + "/CPackConfig.cmake"),
                             &status, kAptMs);
    ASSERT_EQ(status, 0) << output;
    // Two packages: the screensaver, and wintervale-photo.
    std::set<std::string> debs;
    for (const auto &entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb")
            debs.insert(entry.path().filename().string());
    ASSERT_EQ(debs.size(), 2u) << output;
    std::string arch = firstLine(run("dpkg --print-architecture", &status));
    std::string version;
    for (const std::string &name : debs)
        if (name.rfind("wintervale_", 0) == 0)
            version = firstLine(run("dpkg-deb -f " + shellQuoted(out + name) + " Version", &status));
    ASSERT_FALSE(version.empty()) << "no wintervale_*.deb";
    EXPECT_EQ(debs, (std::set<std::string>{"wintervale_" + version + "_" + arch + ".deb",
                                           "wintervale-photo_" + version + "_" + arch + ".deb"}));
    const std::string deb = out + "wintervale_" + version + "_" + arch + ".deb";
    const std::string photoDeb = out + "wintervale-photo_" + version + "_" + arch + ".deb";
    RecordProperty("package_bytes", static_cast<int>(fs::file_size(deb)));
    // dpkg-shlibdeps found the libraries the program links.
    std::string depends = run("dpkg-deb -f " + shellQuoted(deb) + " Depends", &status);
    for (const char *library : {"libsdl1.2debian", "libsdl-image1.2", "libsdl-gfx1.2", "libx11-6", "libc6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from: " << depends;
    EXPECT_EQ(depends.find("opencv"), std::string::npos) << "the screensaver pulls in OpenCV: " << depends;

    std::vector<std::string> paths = packagePaths(deb, &status);
    ASSERT_EQ(status, 0);
    // The program as lintian sees it: hardened, and stripped as dh_strip would.
    std::string unpacked = makeTempDir("package-files");
    output = run("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(unpacked), &status);
    ASSERT_EQ(status, 0) << output;
    ASSERT_NO_FATAL_FAILURE(expectHardenedProgram(unpacked + "usr/lib/wintervale/wintervale"));
    ASSERT_NO_FATAL_FAILURE(expectStrippedProgram(unpacked + "usr/lib/wintervale/wintervale"));
    std::set<std::string> existedBefore;
    for (const std::string &path : paths)
        if (lexists(path))
            existedBefore.insert(path);

    PurgeOnExit purge;
    purge.armed = true;
    output = run(kAptGet + "install --no-install-recommends " + shellQuoted(deb), &status, kAptMs);
    ASSERT_EQ(status, 0) << output;
    ASSERT_EQ(packageState(), "install ok installed");
    std::vector<std::string> listed = lines(run("dpkg -L wintervale", &status));
    ASSERT_EQ(status, 0);
    std::set<std::string> listedSet(listed.begin(), listed.end());
    for (const std::string &path : paths)
        EXPECT_TRUE(listedSet.count(path)) << path << " is in the package but not listed by dpkg";
    EXPECT_EQ(firstLine(run("man -w 6 wintervale", &status)), "/usr/share/man/man6/wintervale.6.gz");

    ASSERT_NO_FATAL_FAILURE(expectSceneUntilSigterm("/usr/libexec/xscreensaver/wintervale", {"/S"}));
    // The command users type: /usr/games is on Debian's PATH for every login.
    EXPECT_EQ(run("env PATH=/usr/bin:/bin:/usr/games which wintervale", &status), "/usr/games/wintervale\n");
    std::error_code missing; // an empty path then: no throw in the middle of the test
    EXPECT_EQ(fs::canonical("/usr/games/wintervale", missing), "/usr/lib/wintervale/wintervale");

    ASSERT_NO_FATAL_FAILURE(expectPhotoPackageWorks(photoDeb, version));

    output = run(kAptGet + "purge wintervale wintervale-photo", &status, kAptMs);
    purge.armed = false;
    ASSERT_EQ(status, 0) << output;
    EXPECT_FALSE(packagePresent()) << packageState();
    // What the package made is gone; the directories it shares with the
    // system (/usr, /usr/share/man/man6, …) are still there.
    for (const std::string &path : listed) {
        if (path == "/.")
            continue;
        if (existedBefore.count(path))
            EXPECT_TRUE(lexists(path)) << path << " existed before the install and is gone";
        else
            EXPECT_FALSE(lexists(path)) << path << " is left behind";
    }
}
