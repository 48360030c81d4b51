// A picture for scene authors: the background beside a view of the depths.
#pragma once

#include "canvas.h"

#include <string>

// Writes a PNG: on the left the painted picture, on the right every pixel
// tinted by the nearest depth that is solid there (blue far, red near),
// lighter along the top edges where snow piles up, panes in magenta; a
// legend of the 16 tints below. Both halves at half size.
bool writePreview(const std::string &path, const Canvas &canvas);
