// What `wintervale --help` and `wintervale --version` print on stdout. A
// screensaver's host never asks either; a user at a terminal does, and gets
// an answer instead of a run.
#pragma once

// The usage, the options, the exit statuses and the cache folder.
void printHelp();
// "wintervale VERSION".
void printVersion();
