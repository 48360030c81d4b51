// The program as the package and `make install` ship it: built with Debian's
// hardening flags (the Makefile passes dpkg-buildflags' to CMake) and, once
// installed stripped, without symbols, debug information or tool comments.
#include "tests/elf_checks.h"
#include "tests/install_support.h"
#include "tests/support/dummy_video.h"

#include <gtest/gtest.h>

namespace {

const std::string kBuildDir = WINTERVALE_BUILD_DIR;

} // namespace

TEST(InstallHardening, TheBuiltProgramIsLinkedBindNowAndCallsFortifiedFunctions) {
    ASSERT_NO_FATAL_FAILURE(expectHardenedProgram(kBuildDir + "/wintervale"));
}

TEST(InstallHardening, AStrippedInstallKeepsNeitherSymbolsNorToolComments) {
    std::string prefix = makeTempDir("install-stripped");
    prefix.pop_back();
    int status = -1;
    // As `make install` runs it.
    std::string output = shellOutput("cmake --install " + shellQuoted(kBuildDir) + " --prefix " +
                                         shellQuoted(prefix) + " --strip",
                                     &status);
    ASSERT_EQ(status, 0) << output;
    std::string program = prefix + "/lib/wintervale/wintervale";
    ASSERT_NO_FATAL_FAILURE(expectStrippedProgram(program));
    // Stripping keeps what the loader reads.
    ASSERT_NO_FATAL_FAILURE(expectHardenedProgram(program));
}
