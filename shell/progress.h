// One line of the loading screen: a text and, optionally, a ten-cell bar.
#pragma once

#include <string>

constexpr int kTextOnly = -1;      // percent value for a line without a bar
constexpr int kProgressCells = 10; // each cell stands for 10 percent
constexpr int kProgressX = 10;     // px, left edge of every line

// Composes "text" or "text <bar>" into scene.progressLine, draws it at row y
// in dark grey over what is there (the screen is never cleared, so a bar can
// only grow), and shows the screen at once. Needs the open screen.
void showProgress(std::string text, int y, int percent);
