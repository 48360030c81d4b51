// Whether a command line asks for a full-screen run.
#include "shell/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs argument lists with the answer expected from wantsFullScreenRun, which wants calls with a
// C-style argv built around them.
struct CommandLine {
    std::vector<std::string> args; // after the program name
    bool runs;
};

bool wants(std::vector<std::string> args) {
    // The pointers aim into args, a by-value copy, so they stay valid for the call. With {"x",
    // "/s"} argv ends up with four entries and argc is 3, the closing null left out.
    std::vector<char *> argv{const_cast<char *>("wintervale")};
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return wantsFullScreenRun(static_cast<int>(argv.size() - 1), argv.data());
}

} // namespace

TEST(CommandLine, OnlyTheFirstArgumentDecides) {
    // In these rows a run needs /s in the first argument, in either case and at any place, and a
    // /c in the same argument wins in either order.
    const CommandLine cases[] = {
        {{}, false},          {{"/s"}, true},          {{"/S"}, true},       {{"-/s"}, true},
        {{"/sx"}, true},      {{"run/s"}, true},       {{"/c"}, false},      {{"/C"}, false},
        {{"/c:1234"}, false}, {{"/p", "1234"}, false}, {{"/p1234"}, false},  {{"/S/C"}, false},
        {{"/C/S"}, false},    {{"/s/c"}, false},       {{"x", "/s"}, false}, {{"/s", "/c"}, true},
        {{""}, false},        {{"S"}, false},          {{"/"}, false},       {{"\\s"}, false},
    };
    for (const CommandLine &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(wants(c.args), c.runs) << shown;
    }
}

TEST(CommandLine, ReadsNothingBeyondArgc) {
    // argc of 1 with a stray pointer after the name: still no run.
    char name[] = "wintervale", stray[] = "/S";
    char *argv[] = {name, stray, nullptr};
    EXPECT_FALSE(wantsFullScreenRun(1, argv));
    EXPECT_FALSE(wantsFullScreenRun(0, argv));
}
