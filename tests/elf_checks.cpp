/*
 * Runs readelf on a built program and turns its text listings into test expectations about
 * linking, hardening and stripping. Both checks go through one helper that runs the tool, and two
 * parsers reduce its tables to plain names. Failures are recorded with EXPECT, so one run reports
 * each property that is missing.
 */
#include "tests/elf_checks.h"
#include "tests/install_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// A non-zero exit is recorded as a failure here, yet the output is still returned. An empty
// listing would pass the strip check's loop, so this expectation is what exposes a failed run.
std::string readelf(const std::string &options, const std::string &path) {
    int status = -1;
    std::string output = shellOutput("readelf -W " + options + " " + shellQuoted(path), &status);
    EXPECT_EQ(status, 0) << output;
    return output;
}

// The names of the functions the program takes from shared libraries.
std::vector<std::string> importedFunctions(const std::string &path) {
    std::vector<std::string> names;
    std::istringstream in(readelf("--dyn-syms", path));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // Num: Value Size Type Bind Vis Ndx Name
        if (words.size() >= 8 && words[3] == "FUNC" && words[6] == "UND")
            names.push_back(words[7].substr(0, words[7].find('@')));
    }
    return names;
}

// The section names, as readelf lists them.
std::vector<std::string> sectionNames(const std::string &path) {
    std::vector<std::string> names;
    std::istringstream in(readelf("-S", path));
    for (std::string line; std::getline(in, line);) {
        // Indexes are padded, as in "[ 1] .interp", so splitting the whole line on spaces would
        // shift the fields.
        size_t close = line.find("] ");
        if (line.find('[') == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string name;
        if (fields >> name && name != "Name")
            names.push_back(name);
    }
    return names;
}

} // namespace

void expectHardenedProgram(const std::string &path) {
    std::string dynamic = readelf("-d", path);
    // The linker may record this as its own entry or as a flag. The space in " NOW" keeps
    // "BIND_NOW" from matching.
    bool bindNow =
        dynamic.find("(BIND_NOW)") != std::string::npos ||
        (dynamic.find("(FLAGS_1)") != std::string::npos && dynamic.find(" NOW") != std::string::npos);
    EXPECT_TRUE(bindNow) << path << " is not linked with -z now:\n" << dynamic;
    EXPECT_NE(readelf("-l", path).find("GNU_RELRO"), std::string::npos) << path << " has no RELRO segment";

    std::vector<std::string> fortified;
    bool stackProtector = false;
    std::string all;
    // "__stack_chk_fail" does not end in "_chk", so it never counts as fortified.
    for (const std::string &name : importedFunctions(path)) {
        all += name + " ";
        if (name == "__stack_chk_fail")
            stackProtector = true;
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, "_chk") == 0)
            fortified.push_back(name);
    }
    EXPECT_FALSE(fortified.empty()) << path << " calls no fortified libc function; it imports: " << all;
    EXPECT_TRUE(stackProtector) << path << " has no stack protector; it imports: " << all;
    ::testing::Test::RecordProperty("fortified_imports", static_cast<int>(fortified.size()));
}

void expectStrippedProgram(const std::string &path) {
    // Whole names are compared except for the ".debug" prefix, so ".note.gnu.build-id" passes
    // while ".debug_info" fails.
    for (const std::string &name : sectionNames(path)) {
        EXPECT_NE(name, ".symtab") << path << " keeps its symbol table";
        EXPECT_NE(name, ".comment") << path << " keeps the compilers' .comment";
        EXPECT_NE(name, ".note") << path << " keeps a .note section";
        EXPECT_NE(name.rfind(".debug", 0), 0u) << path << " keeps debug information: " << name;
    }
}
