// The marker wintervale-scenegen leaves in every pack it paints: what painted
// it, at which size, and a digest of each of the 29 pictures. A pack whose
// marker agrees with its files is the generator's own, untouched since; the
// screensaver can then trust it without looking at the pictures themselves.
//
//   painter wintervale-scenegen 0.1.0
//   size 1920x1080
//   fnv1a64 8c3f0d2a6b1e7f45  BG.jpg
//   ... one line per picture, in defaultPackFiles() order
//
// Kept free of SDL: the generator builds this file into itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char *kPackMarkerName = "painted-by";
constexpr const char *kPackPainter = "wintervale-scenegen";

// The 29 pictures of a pack, in the order the marker lists them. The layers
// are COL01.gif .. COL16.gif, or with layerSuffix ".png" the paletted PNGs
// the generator writes for the screensaver's cache (quicker to decode).
std::vector<std::string> defaultPackFiles(const std::string &layerSuffix = ".gif");

// FNV-1a, 64 bits: enough to notice an edited or swapped picture; not a
// defence against anyone forging one.
uint64_t fnv1a64(const std::string &bytes);

// The marker for the pack in folder (ending in '/'), painted by `version` of
// the generator at width x height; empty when a picture cannot be read.
std::string packMarkerText(const std::string &folder, const std::string &version, int width, int height,
                           const std::string &layerSuffix = ".gif");

// True only when folder holds a marker naming the generator that lists every
// pack picture once (with GIF layers or with PNG ones), and every picture's bytes still have the listed digest.
bool isUnchangedDefaultPack(const std::string &folder);
