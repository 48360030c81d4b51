// The sky found column by column, checked against the colours of the whole
// picture: OpenCV's grabCut, seeded with the smooth heart of the sky found
// and the textured heart of the ground, learns a colour model of each and
// settles the pixels between. It takes back for the sky what a cable or a
// branch cut off from the top (open sky under a bridge's cable), and gives
// the ground what only passed for sky by colour but is textured (a white
// tower, a grey tiled roof under an overcast sky).
#pragma once

#include "analysis.h"

// Changes `analysis.sky` only by whole regions of some size whose texture
// agrees with the change: smooth ones become sky, textured ones ground.
void cutSky(Analysis &analysis);
