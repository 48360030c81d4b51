#include "sprites.h"

bool writeSprites(const std::string &) { return true; }
