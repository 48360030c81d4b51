/*
 * Runs the renderer through the shell, keeping its stderr in a temporary file, and gives the tests
 * the fixture pack to run it on and small readers for the text it leaves.
 */
#include "tests/scene/render_support.h"

#include "tests/scene/scene_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Outcome render(const std::string &arguments) {
    std::string err = makeTempDir("stderr") + "err.txt";
    // The stderr redirection comes last, so `arguments` may carry its own redirection of stdout.
    std::string command = std::string(WINTERVALE_RENDER) + " " + arguments + " 2>" + err;
    int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(err)};
}

std::string writePack(const std::string &name, int w, int h) {
    std::string folder = makeTempDir(name);
    // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(writeFixturePack(folder, winterPack(w, h)));
    return folder;
}

int lineCount(const std::string &text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

std::string sceneValue(const std::string &sceneTsv, const std::string &name) {
    std::istringstream in(sceneTsv);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + "\t", 0) == 0)
            return line.substr(name.size() + 1);
    return "?";
}
