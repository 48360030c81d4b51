// A straight line across the sky found: the horizon of a sea, or the top of
// a range of hills so far off that haze gives them nearly the sky's colour.
// Both pass for sky by colour and smoothness, and neither holds snow unless
// the line is where the sky ends. A cloud's edge is seldom straight, level
// and one way round (brighter above, or below) across the whole width.
#pragma once

#include "analysis.h"

// Gives the ground whatever `analysis.sky` holds below such a line, when
// one runs over most of the width.
void cutSkyAtLine(Analysis &analysis);
