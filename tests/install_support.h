// Shared by the install and package tests: shell commands run to their end,
// and the installed program run in Xvfb the way a screensaver host runs it.
#pragma once

#include "tests/support/xvfb.h"

#include <string>
#include <vector>

// Runs `command` with /bin/sh; its standard output and error together
// (runProgram keeps only standard error, so output goes there).
// *status is -1 when it did not end within timeoutMs (it is killed then).
std::string shellOutput(const std::string &command, int *status, int timeoutMs = 120000);

// Quotes a path for the shell.
std::string shellQuoted(const std::string &text);

// The pictures the program reads from its data folder.
std::vector<std::string> dataFolderFiles();

// Starts `program args` in a fresh Xvfb, waits for the winter picture (not the
// two-colour loading screen), stops it with SIGTERM and expects status 0 and
// nothing on standard error. Use with ASSERT_NO_FATAL_FAILURE.
void expectSceneUntilSigterm(const std::string &program, const std::vector<std::string> &args,
                             const EnvChanges &env = {});
