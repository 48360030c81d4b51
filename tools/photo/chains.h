// Ledges joined along their length. A ledge found in a photo comes in
// fragments: a sill broken where a shadow crosses it, a crest whose rows
// cross from one depth band into the next, a ridge that steps a few rows
// from one column to the next. Each fragment alone grows a lone cone of
// snow; joined, they hold one long cap, as a real ledge does.
#pragma once

#include "analysis.h"

// What found a ledge pixel. A chain is of the kind that found most of it,
// and of the skyline if any of it is.
enum LedgeKind : uint8_t {
    kNoKind = 0,
    kStepKind = 1,    // a level brightness step (a sill, a rail, a crest), or an edge lying in the ground
    kOutlineKind = 2, // the top of a segment in front of a farther one
    kCapKind = 3,     // a thin bright band lying on something darker: snow or light on a rail, a tier, a sill
    kSkylineKind = 4, // land with sky straight above
};

// Labels (CV_32S) of the pieces of `mask` (non-zero), where a piece's top
// edge may step up to 5 rows from one column to the next; 0 off the mask.
// Returns the number of labels, 0 included.
int jaggedPieces(const cv::Mat &mask, cv::Mat &labels);

// On `ledges` (depth per pixel, or kNoLedge; `kinds` says what found each):
// a chain is a jagged piece of ledges of any depth. A chain ending near the
// start of another, at about its row and depth, with no sky between, is
// joined to it and the gap filled. Along a chain, a run of one depth under
// 2% of the width takes a neighbouring run's depth, and so does one under
// 15% unless it stands above the chain on both sides (a roof's peak over
// the line of a field behind it): a facade or a crest running across depth
// bands holds one long cap instead of a row of cones with notches between
// them. Chains
// that stay short are dropped: outlines and steps under 12% of the width
// (texture has short edges of its own, and a short ledge grows a lone cone
// of snow). The skyline, and a chain that is mostly caps (a band that ends
// where its object ends), are kept however short.
void joinChains(const Analysis &analysis, const cv::Mat &kinds, cv::Mat &ledges);

// Columns a step must run, alone or joined, to be kept as a ledge.
int shortestStep(const Analysis &analysis);
