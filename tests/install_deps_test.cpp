// tools/install-deps.sh runs before every build: with every package in place
// it must leave apt alone, and when apt is needed it must wait for the locks
// another apt holds. Run against a fake dpkg-query and apt-get on PATH.
#include "tests/support/dummy_video.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

const std::string kScript = std::string(WINTERVALE_SOURCE_DIR) + "/tools/install-deps.sh";

void writeTool(const std::string &path, const std::string &body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

// A folder of fakes, found through $FAKES: dpkg-query answers from
// status/<package>, or with $FALLBACK for the others (empty: dpkg does not know
// them); apt-get writes its arguments to apt-calls, and fails its first update
// on a held lock when lists-locked exists; sudo only runs its command.
std::string fakeTools(const std::string &name) {
    std::string dir = makeTempDir(name);
    mkdir((dir + "status").c_str(), 0755);
    writeTool(dir + "dpkg-query", R"(eval package=\${$#}
status=$FALLBACK
[ -f "$FAKES/status/$package" ] && status=$(cat "$FAKES/status/$package")
[ -n "$status" ] || { echo "no packages found matching $package" >&2; exit 1; }
printf '%s' "$status"
)");
    writeTool(dir + "apt-get", R"(echo "$*" >> "$FAKES/apt-calls"
case "$*" in *update*)
  if [ -f "$FAKES/lists-locked" ]; then
    rm "$FAKES/lists-locked"
    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1' >&2
    exit 100
  fi;;
esac
)");
    writeTool(dir + "sudo", "exec \"$@\"\n");
    return dir;
}

void setStatus(const std::string &dir, const std::string &package, const std::string &status) {
    std::ofstream(dir + "status/" + package) << status;
}

int runScript(const std::string &dir, const std::string &fallback, std::string *output) {
    int status = -1;
    EXPECT_TRUE(runProgram("/bin/bash", {"-c", "exec 1>&2; bash " + kScript},
                           {"PATH=" + dir + ":/usr/bin:/bin", "FAKES=" + dir, "FALLBACK=" + fallback}, 60000,
                           &status, output));
    return status;
}

} // namespace

TEST(InstallDeps, PackagesWaitingForTriggersCountAsInstalledAndAptIsNotCalled) {
    std::string dir = fakeTools("deps-all-there");
    setStatus(dir, "cmake", "install ok installed");
    setStatus(dir, "g++", "install ok triggers-awaited");
    setStatus(dir, "make", "hold ok installed");
    std::string output;
    EXPECT_EQ(runScript(dir, "install ok triggers-pending", &output), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(readFile(dir + "apt-calls"), "") << "apt was called with everything installed";
}

TEST(InstallDeps, OnlyTheMissingAreInstalledAndAptWaitsForHeldLocks) {
    std::string dir = fakeTools("deps-some-missing");
    setStatus(dir, "xvfb", "deinstall ok config-files");
    setStatus(dir, "valgrind", "");
    setStatus(dir, "strace", "install ok half-configured");
    std::ofstream(dir + "lists-locked") << "";
    std::string output;
    EXPECT_EQ(runScript(dir, "install ok installed", &output), 0) << output;
    // The update that found the lists locked is tried again, not given up.
    const std::string apt = "-o DPkg::Lock::Timeout=600 ";
    EXPECT_EQ(readFile(dir + "apt-calls"), apt + "update -q\n" + apt + "update -q\n" + apt +
                                               "install -y -q --no-install-recommends xvfb valgrind strace\n")
        << output;
}
