/*
 * Encodes a picture's RGBA pixels as JPEG or PNG files whose colour layout, depth and compression
 * follow a variant record. jpegRow hands libjpeg interleaved bytes, while pngRow collects sample
 * values through addSamples and packs them itself, because libpng is told to transform nothing.
 * addTransparency goes through addSamples too, so its key colour equals the written samples bit
 * for bit. In both writers the order of library calls matters, since later settings build on
 * earlier ones.
 */
#include "tests/standins/picture_variants.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>

namespace {

// The weights add up to 256, so white gives 255 * 256 >> 8 = 255 and the result always fits a
// byte.
uint8_t greyOf(const uint8_t *p) {
    return static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
}

// One row of the variant's samples as the file holds them, before packing.
std::vector<uint8_t> jpegRow(const Pixels &pixels, int y, JpegColours colours) {
    std::vector<uint8_t> row;
    for (int x = 0; x < pixels.width; ++x) {
        const uint8_t *p = pixels.at(x, y);
        if (colours == JpegColours::Grey) {
            row.push_back(greyOf(p));
        } else if (colours == JpegColours::Rgb) {
            row.insert(row.end(), p, p + 3);
        } else { // inverted CMY and a black from their darkest, as Adobe writes them
            // Cmyk and Ycck rows are the same here, as libjpeg does the conversion to YCCK. The
            // inverted black is the largest of r, g, b: 200 100 50 becomes 200 100 50 200.
            uint8_t k = std::max({p[0], p[1], p[2]});
            row.insert(row.end(), {p[0], p[1], p[2], k});
        }
    }
    return row;
}

} // namespace

// Only the right and bottom edges are clipped, so x and y must not be negative. In a picture 100
// wide, x 90 and w 20 give a part 10 wide.
Pixels cropPixels(const Pixels &pixels, int x, int y, int w, int h) {
    Pixels part;
    part.width = std::max(0, std::min(w, pixels.width - x));
    part.height = std::max(0, std::min(h, pixels.height - y));
    for (int row = 0; row < part.height; ++row)
        part.rgba.insert(part.rgba.end(), pixels.at(x, y + row), pixels.at(x, y + row) + part.width * 4);
    return part;
}

bool writeJpegVariant(const std::string &path, const Pixels &pixels, const JpegVariant &variant) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors); // the fixtures are well formed: an error ends the test program
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = static_cast<JDIMENSION>(pixels.width);
    jpeg.image_height = static_cast<JDIMENSION>(pixels.height);
    bool grey = variant.colours == JpegColours::Grey, rgb = variant.colours == JpegColours::Rgb;
    jpeg.input_components = grey ? 1 : rgb ? 3 : 4;
    jpeg.in_color_space = grey ? JCS_GRAYSCALE : rgb ? JCS_RGB : JCS_CMYK;
    // Derives the file's colour space from in_color_space and resets the coding settings, so it
    // must stand after the former and before the variant's own settings. CMYK input stays CMYK by
    // default, which is why Ycck has to ask for its colour space.
    jpeg_set_defaults(&jpeg);
    if (variant.colours == JpegColours::Ycck)
        jpeg_set_colorspace(&jpeg, JCS_YCCK);
    jpeg_set_quality(&jpeg, variant.quality, TRUE);
    // Choosing a colour space resets the sampling factors, so these come after it.
    jpeg.comp_info[0].h_samp_factor = variant.lumaWide;
    jpeg.comp_info[0].v_samp_factor = variant.lumaHigh;
    jpeg.restart_in_rows = variant.restartRows;
    jpeg.arith_code = variant.arithmetic;
    // The scan script depends on the components and colour space, which must be settled by now.
    if (variant.progressive)
        jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    for (int y = 0; y < pixels.height; ++y) {
        std::vector<uint8_t> row = jpegRow(pixels, y, variant.colours);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    // Expects all image_height rows to have been written. libjpeg leaves the FILE open, so it is
    // closed here, and fclose reports a failed last flush.
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return std::fclose(file) == 0;
}

namespace {

int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// A palette entry: a colour ramp, so that indexes far apart differ.
png_color paletteColour(int i) {
    // The casts wrap at 256: entry 7 is 3 234 77, since 7 * 37 = 259. As 37 is odd, no two of 256
    // entries share a red.
    return png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 3), static_cast<png_byte>(i * 11)};
}

// The samples of pixel x y at the variant's depth, before packing.
void addSamples(std::vector<int> &samples, const Pixels &pixels, int x, int y, const PngVariant &variant) {
    const uint8_t *p = pixels.at(x, y);
    if (variant.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Scales grey to 0..paletteSize - 1: with 16 entries, 255 * 16 / 256 gives 15, so no index
        // passes the palette's end.
        samples.push_back(greyOf(p) * variant.paletteSize / 256);
        return;
    }
    uint8_t values[4] = {p[0], p[1], p[2], p[3]};
    int count = channelsOf(variant.colourType);
    if (variant.colourType == PNG_COLOR_TYPE_GRAY || variant.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        values[0] = greyOf(p);
        values[1] = p[3];
    }
    // At 16 bits the value becomes the high byte: 200 at x 1, y 0, channel 0 is 200 * 256 + 31 =
    // 51231. At lower depths the top bits remain: 200 at 4 bits is 12.
    for (int c = 0; c < count; ++c) {
        if (variant.bitDepth == 16) // a low byte that rounding would carry into the high one
            samples.push_back(values[c] << 8 | ((x * 31 + y * 17 + c * 101) & 255));
        else
            samples.push_back(values[c] >> (8 - variant.bitDepth));
    }
}

std::vector<uint8_t> pngRow(const Pixels &pixels, int y, const PngVariant &variant) {
    std::vector<int> samples;
    for (int x = 0; x < pixels.width; ++x)
        addSamples(samples, pixels, x, y, variant);
    std::vector<uint8_t> row;
    // PNG stores 16 bit samples high byte first.
    if (variant.bitDepth >= 8) {
        for (int sample : samples) {
            if (variant.bitDepth == 16)
                row.push_back(static_cast<uint8_t>(sample >> 8));
            row.push_back(static_cast<uint8_t>(sample));
        }
        return row;
    }
    int perByte = 8 / variant.bitDepth;
    // Rounds up for a partly filled last byte: 5 samples of 2 bits take 2 bytes. The zeros matter,
    // as samples are ORed in.
    row.assign((samples.size() + perByte - 1) / perByte, 0);
    // The leftmost pixel takes the highest bits: at 2 bits the shifts run 6, 4, 2, 0.
    for (size_t i = 0; i < samples.size(); ++i)
        row[i / perByte] |= static_cast<uint8_t>(samples[i] << (8 - variant.bitDepth * (1 + int(i % perByte))));
    return row;
}

// The tRNS chunk of the variant, if it has one.
void addTransparency(png_structp png, png_infop info, const Pixels &pixels, const PngVariant &variant) {
    if (variant.transparency.empty())
        return;
    if (variant.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_byte> alphas(variant.transparency.begin(), variant.transparency.end());
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        return;
    }
    // Here the list only has to be non-empty; its values are not used. At 16 bits the low bytes
    // count too, so a pixel of the same colour elsewhere may stay opaque. Colour types with their
    // own alpha must leave the list empty.
    std::vector<int> first;
    addSamples(first, pixels, 0, 0, variant);
    png_color_16 colour{};
    if (variant.colourType == PNG_COLOR_TYPE_GRAY) {
        colour.gray = static_cast<png_uint_16>(first[0]);
    } else {
        colour.red = static_cast<png_uint_16>(first[0]);
        colour.green = static_cast<png_uint_16>(first[1]);
        colour.blue = static_cast<png_uint_16>(first[2]);
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
}

} // namespace

bool writePngVariant(const std::string &path, const Pixels &pixels, const PngVariant &variant) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // The fixtures are well formed: libpng's default error handling (abort)
    // is never reached.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // Comes before the palette and transparency, which libpng checks against this depth and colour
    // type.
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
                 variant.bitDepth, variant.colourType,
                 variant.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (variant.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> colours;
        for (int i = 0; i < variant.paletteSize; ++i)
            colours.push_back(paletteColour(i));
        png_set_PLTE(png, info, colours.data(), variant.paletteSize);
    }
    addTransparency(png, info, pixels, variant);
    png_set_gAMA(png, info, 1 / 2.2); // a gamma the decoders must leave alone
    // png_set_rows keeps pointers only, so rows and starts must live until png_write_png returns.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> starts;
    for (int y = 0; y < pixels.height; ++y)
        rows.push_back(pngRow(pixels, y, variant));
    for (std::vector<uint8_t> &row : rows)
        starts.push_back(row.data());
    png_set_rows(png, info, starts.data());
    // Makes the Adam7 passes itself from the full rows when the variant is interlaced.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
