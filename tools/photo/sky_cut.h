// The sky found column by column, checked against the colours of the whole
// picture: OpenCV's grabCut, seeded with the smooth heart of the sky found
// and the textured heart of the ground, learns a colour model of each and
// settles the pixels between. It gives the ground what only passed for sky
// by colour but is textured (a grey tiled roof under an overcast sky).
#pragma once

#include "analysis.h"

// Takes from `analysis.sky` only whole regions of some size that the cut
// gives the ground and that are textured.
void cutSky(Analysis &analysis);
