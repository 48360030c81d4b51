// Running a painter as a child: its outcome, and a stop that ends it.
#include "shell/painter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/support/dummy_video.h"

TEST(Painter, TheOutcomeFollowsTheChildsExit) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        PaintOutcome expected;
    } cases[] = {
        {"/bin/sh", {"-c", "exit 0"}, PaintOutcome::Painted},
        {"/bin/sh", {"-c", "exit 3"}, PaintOutcome::Failed},
        {"/bin/sh", {"-c", "kill -KILL $$"}, PaintOutcome::Failed},
        {"/nonexistent/wintervale-scenegen", {}, PaintOutcome::Failed},
        // Arguments reach the child as they are: no shell splits or expands them.
        {"/bin/sh", {"-c", "test \"$1\" = 'a b;$(x)'", "sh", "a b;$(x)"}, PaintOutcome::Painted},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runPainter(c.program, c.arguments, nullptr), c.expected) << c.program;
}

TEST(Painter, AStopEndsTheChildAndWaitsForIt) {
    std::string pidFile = makeTempDir("painter") + "pid";
    int asked = 0;
    PaintOutcome outcome = runPainter("/bin/sh", {"-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}, [&] {
        return ++asked > 20; // some 200 ms in
    });
    EXPECT_EQ(outcome, PaintOutcome::Stopped);
    std::ifstream file(pidFile);
    pid_t child = 0;
    ASSERT_TRUE(file >> child);
    EXPECT_NE(kill(child, 0), 0) << "the painter still runs";
}
