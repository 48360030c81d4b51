// Where snow can lie, and at which depth: the ledges of the photo.
#pragma once

#include "analysis.h"

constexpr uint8_t kNoLedge = 255;

// At the working size, per pixel the depth band (0 .. 15) of the ledge whose
// top edge lies there, or kNoLedge. Ledges are the skyline, the tops of
// segments standing in front of something farther away, long
// near-horizontal edges brighter above on upright things (sills, wall tops,
// fences, rails), and thin bright bands on something darker under open
// space (snow on a rail or a pine's tier; read at twice the working size
// too, for the tiers of small far trees and the snow on a roof's slope).
// Fragments are joined into chains along their length and short chains
// dropped (chains.h), since a short ledge grows a lone cone.
// Ledges of one depth stacked in a column are spread over the neighbouring
// depths, since snow of one depth only ever reaches the topmost of them. A
// long flat ledge on which an hour's snow at its depth would stand taller
// than a twentieth of the height (pile_growth.h: on a small screen) takes a
// farther depth, whose snow settles slower; the skyline no farther than 3.
cv::Mat findLedges(const Analysis &analysis);

// The share of the columns (0 .. 1) that hold a ledge above the picture's
// bottom tenth.
double ledgeCover(const cv::Mat &ledges);

// Coarser cues for a photo in which findLedges found too little: the
// strongest long near-horizontal brightness steps below the sky, ever
// fainter ones until the ledges cover `wanted` of the columns (or the
// faintest are in). Adds them to `ledges` where none is yet; returns the
// share covered then.
double addStrongEdges(const Analysis &analysis, cv::Mat &ledges, double wanted);

// A picture's ledges from the start: the picture prepared and its sky,
// segments and depths found, into `analysis`, then findLedges.
cv::Mat ledgesOfPicture(const cv::Mat &picture, Analysis &analysis);
