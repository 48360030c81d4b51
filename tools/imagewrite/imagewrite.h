// Writing pictures: PNG (with alpha), JPEG, and GIF or paletted PNG (exact
// palette colours).
// Used by the scene generator, the headless renderer and the tests' fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // 4 bytes a pixel, r g b a, rows top to bottom

    Image() = default;
    Image(int w, int h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255);
    uint8_t *at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t *at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    void fillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255); // clipped
};

// Up to 256 colours, r g b.
using GifPalette = std::vector<std::array<uint8_t, 3>>;

// Each returns false, leaving no partial file behind, when the file cannot be
// written. Output is deterministic: the same image gives the same bytes.
bool writePng(const std::string &path, const Image &image);                    // 8-bit RGBA
bool writeJpeg(const std::string &path, const Image &image, int quality = 92); // alpha dropped
// Every colour kept exactly (alpha ignored); false when the image holds more
// than 256 distinct colours.
bool writeGif(const std::string &path, const Image &image);
// The image as indexes into its colours, in order of colour value as
// writeGif writes them; false over 256 colours.
bool indexImage(const Image &image, std::vector<uint8_t> &indexes, GifPalette &palette);

// A GIF from palette indexes (width x height, rows top to bottom) and up to
// 256 palette colours (r g b); false when an index has no colour.
bool writeIndexedGif(const std::string &path, int width, int height, const std::vector<uint8_t> &indexes,
                     const GifPalette &palette);
// The raw form the screensaver's cache keeps, which decodes many times
// faster than GIF, PNG or JPEG (toolkit/lz4_picture.h reads it):
//   "WVLZ" 1 KIND 0 0   KIND 1: 8-bit indexes, 4: bytes b g r 0 (the
//                       32-bit 0xRRGGBB words most screens show as they are)
//   u32 width, u32 height, u32 colours, colours x (r g b)   little-endian
//   u32 n, then n bytes: the pixels, rows top to bottom, as one LZ4 block
bool writeLz4Indexed(const std::string &path, int width, int height, const std::vector<uint8_t> &indexes,
                     const GifPalette &palette);
// A colour picture from width x height words 0x..RRGGBB, rows without
// padding (the top byte is ignored), as a cairo RGB24 surface holds them.
bool writeLz4Words(const std::string &path, int width, int height, const uint32_t *words);
