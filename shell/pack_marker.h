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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr const char *kPackMarkerName = "painted-by";
constexpr const char *kPackPainter = "wintervale-scenegen";

// How a pack's background and layers are stored: as every pack is (BG.jpg,
// COL01.gif ..), or in the raw form the generator writes for the
// screensaver's cache (BG.wvz, COL01.wvz ..; toolkit/lz4_picture.h), which
// loads several times faster.
struct PackForm {
    const char *background;
    const char *layerSuffix;
};
constexpr PackForm kPackForm{"BG.jpg", ".gif"};
constexpr PackForm kCacheForm{"BG.wvz", ".wvz"};

// The 29 pictures of a pack, in the order the marker lists them.
std::vector<std::string> defaultPackFiles(const PackForm &form = kPackForm);

// FNV-1a, 64 bits: enough to notice an edited or swapped picture; not a
// defence against anyone forging one.
uint64_t fnv1a64(const std::string &bytes);

// The same digest taken piece by piece: start from kFnv1a64Start and add the
// bytes in order; any cut into pieces gives fnv1a64 of the whole.
constexpr uint64_t kFnv1a64Start = 0xcbf29ce484222325u;
inline uint64_t fnv1a64Add(uint64_t hash, const unsigned char *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3u;
    }
    return hash;
}

// The marker for the pack in folder (ending in '/'), painted by `version` of
// the generator at width x height; empty when a picture cannot be read.
std::string packMarkerText(const std::string &folder, const std::string &version, int width, int height,
                           const PackForm &form = kPackForm);

// True only when folder holds a marker naming the generator that lists every
// pack picture once (in either form), and every picture's bytes still have the listed digest.
bool isUnchangedDefaultPack(const std::string &folder);

// The same check on a marker's text already read, with `readPicture` giving
// the bytes of the pack's picture of that name (false when it cannot be
// read): the whole of the check but the files themselves.
using PackPictureReader = std::function<bool(const std::string &name, std::string &bytes)>;
bool markerAgrees(const std::string &text, const PackPictureReader &readPicture);
