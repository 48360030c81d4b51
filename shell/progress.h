// One line of the loading screen: a text and, optionally, a ten-cell bar.
#pragma once

#include "scene/loading_lines.h"

#include <string>

constexpr int kProgressCells = 10; // each cell stands for 10 percent
constexpr int kProgressX = 10;     // px, left edge of every line

// Composes "text" or "text <bar>" into scene.progressLine, draws it at row y
// in dark grey over what is there (the screen is never cleared, so a bar can
// only grow), and shows it at once: the whole screen the first time and on a
// page-flipping screen, else only the rows of the line. Needs the open
// screen. Ends the process first when a stop signal came (loading_stop.h).
void showProgress(std::string text, int y, int percent);
