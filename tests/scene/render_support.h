// Running wintervale-render as a program and reading what it leaves: for the
// tests of its arguments, pictures and dumps.
#pragma once

#include <string>

struct Outcome {
    int status;      // the exit status; -1 when it did not exit
    std::string err; // what it wrote on stderr
};

// The renderer with `arguments` (as a shell reads them), stderr kept.
Outcome render(const std::string &arguments);
std::string readFile(const std::string &path); // empty when unreadable
// The winter fixture pack written into a new temporary folder.
std::string writePack(const std::string &name, int w = 96, int h = 64);
int lineCount(const std::string &text);
// The value of `name` in a scene.tsv dump; "?" when it is not there.
std::string sceneValue(const std::string &sceneTsv, const std::string &name);
