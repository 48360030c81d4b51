// Every program answers --help and --version on stdout with status 0, and a
// bad --size says what is wrong with it. No display is given: a saver that
// started instead of answering would fail to open one and say so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kBuild = WINTERVALE_BUILD_DIR "/";

struct Answer {
    int status = -1;
    std::string out, err;
};

std::string contents(const std::string &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The arguments are plain words: no quoting is needed for the shell.
Answer run(const std::string &program, const std::vector<std::string> &args) {
    std::string dir =
        std::filesystem::temp_directory_path().string() + "/answers-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string command = "env -u DISPLAY -u SDL_VIDEODRIVER '" + kBuild + program + "'";
    for (const std::string &arg : args)
        command += " " + arg;
    command += " >'" + dir + "/out' 2>'" + dir + "/err' </dev/null";
    int raw = std::system(command.c_str());
    Answer answer;
    answer.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    answer.out = contents(dir + "/out");
    answer.err = contents(dir + "/err");
    std::filesystem::remove_all(dir);
    return answer;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

struct Question {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out; // a part of stdout; empty: stdout is empty
    std::string err; // a part of stderr; empty: stderr is empty
};

std::vector<Question> questions() {
    const std::string version = " " WINTERVALE_VERSION "\n";
    std::vector<std::string> programs{"wintervale", "wintervale-render", "wintervale-scenegen"};
#ifdef WINTERVALE_PHOTO_BUILT
    programs.push_back("wintervale-photo");
#endif
    std::vector<Question> all;
    for (const std::string &program : programs)
        for (const char *help : {"--help", "-h"})
            all.push_back({program, {help}, 0, "usage: " + program + " ", ""});
    for (const std::string &program : programs)
        all.push_back({program, {"--version"}, 0, program + version, ""});
    std::vector<Question> more{
        // The saver answers after its run switch too, and does not start.
        {"wintervale", {"/S", "--help"}, 0, "Exit status:", ""},
        {"wintervale", {"/s", "--scene", "packs", "-h"}, 0, "~/.cache/wintervale", ""},
        {"wintervale", {"/S", "--version"}, 0, "wintervale" + version, ""},
        {"wintervale-scenegen", {"--size", "99999x10", "out"}, 2, "",
         "wintervale-scenegen: --size 99999x10: each side must be 64 to 16384 pixels\n"},
        {"wintervale-scenegen", {"--size", "wide", "out"}, 2, "", "--size wide: not WIDTHxHEIGHT\n"},
        {"wintervale-render", {"--size", "99999x10"}, 2, "", "each side 1 to 16383 pixels"},
#ifdef WINTERVALE_PHOTO_BUILT
        {"wintervale-photo", {"--size", "99999x10", "a.jpg", "out"}, 2, "",
         "wintervale-photo: --size 99999x10: each side must be 64 to 16384 pixels\n"},
        {"wintervale-photo", {"a.jpg", "out", "--size"}, 2, "",
         "wintervale-photo: --size needs WIDTHxHEIGHT\n"},
#endif
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

} // namespace

TEST(CommandAnswers, HelpVersionAndABadSize) {
    for (const Question &q : questions()) {
        std::string shown = q.program;
        for (const std::string &arg : q.args)
            shown += " " + arg;
        SCOPED_TRACE(shown);
        Answer a = run(q.program, q.args);
        EXPECT_EQ(a.status, q.status) << a.err;
        EXPECT_TRUE(q.out.empty() ? a.out.empty() : has(a.out, q.out)) << a.out;
        EXPECT_TRUE(q.err.empty() ? a.err.empty() : has(a.err, q.err)) << a.err;
        // A bad command line ends with the usage.
        EXPECT_EQ(q.status == 2, has(a.err, "usage: " + q.program)) << a.err;
    }
}
