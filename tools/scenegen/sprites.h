// The small pictures of the data folder: sleigh, reindeer, star, flakes and
// the window icon.
#pragma once

#include <string>

// Writes SANTA_LEFT/RIGHT.png, REINDEER_LEFT/RIGHT.png, STAR.png,
// Flake1..6.png and Snowcrest.png into `folder` (ending with '/').
bool writeSprites(const std::string &folder);
