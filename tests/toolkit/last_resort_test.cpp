// What each program's main does with an exception nothing else caught.
#include "toolkit/last_resort.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

// Runs four small functions through runOrSayWhy, three of which throw, and compares the captured
// standard error and the returned status with a table.
struct Case {
    const char *name;
    int (*body)();
    int status;
    std::string line;
};

int fine() { return 7; }
int outOfMemory() { throw std::bad_alloc(); }
int badFile() { throw std::runtime_error("/tmp/x: Is a directory"); }
// An int carries no message, so the expected line is a fixed phrase.
int oddThrow() { throw 42; }

TEST(LastResort, TurnsEveryEscapeIntoOneLineAndTheFailureStatus) {
    const Case cases[] = {
        {"no exception", fine, 7, ""},
        {"no memory", outOfMemory, 99, "tool: std::bad_alloc\n"},
        {"standard error", badFile, 99, "tool: /tmp/x: Is a directory\n"},
        {"not a std::exception", oddThrow, 99, "tool: stopped by an unexpected failure\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        int status = runOrSayWhy("tool", 99, c.body);
        // Reading the output also ends the capture, which must happen before the next case starts
        // another.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
    }
}

} // namespace
