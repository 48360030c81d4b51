// Two scenes that a screenshot tells apart at a glance: the fixture pack
// (fixture_pack.h), whose night sky is dark blue, and the same pack with a
// red background. End-to-end tests use them to see which pack a run chose.
#pragma once

#include "tests/support/xvfb.h"

#include <string>

// The fixture pack with a red background, written into folder (ending '/').
bool writeRedPack(const std::string &folder);

// More than half of the screen is the red background, or the dark blue sky.
bool showsRedScene(const Screenshot &shot);
bool showsFixtureScene(const Screenshot &shot);
