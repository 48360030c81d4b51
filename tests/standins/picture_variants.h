// JPEG and PNG files of every kind a decoder must handle, written with libjpeg
// and libpng from a picture's RGBA pixels, so the decoders can be held
// against each other on each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels to write: 4 bytes a pixel, r g b a, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t *at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The part of `pixels` at x, y of w x h, clipped to the picture.
Pixels cropPixels(const Pixels &pixels, int x, int y, int w, int h);

enum class JpegColours { Rgb, Grey, Cmyk, Ycck };

struct JpegVariant {
    const char *name;
    JpegColours colours;
    int lumaWide, lumaHigh; // sampling factors of the first component: 2 2 is 4:2:0, 2 1 4:2:2
    bool progressive;
    int quality;        // 1..100
    int restartRows;    // restart markers every this many MCU rows, 0 for none
    bool arithmetic;    // arithmetic coding instead of Huffman
};

struct PngVariant {
    const char *name;
    int colourType; // PNG_COLOR_TYPE_*
    int bitDepth;   // 1, 2, 4, 8 or 16, as the colour type allows
    bool interlaced;
    // tRNS: for a palette, the alpha of each entry from the first (missing
    // ones opaque); for grey and RGB, a single value, the colour of pixel 0 0.
    std::vector<int> transparency;
    int paletteSize; // PLTE entries for a palette, at most 2^bitDepth
};

// Each writes `path`; false when it cannot.
bool writeJpegVariant(const std::string &path, const Pixels &pixels, const JpegVariant &variant);
bool writePngVariant(const std::string &path, const Pixels &pixels, const PngVariant &variant);
