/*
 * Turns pixels held in memory into PNG, JPEG, GIF or LZ4-packed files. The public writers hand an
 * encoder to writeAtomically, which opens the file, runs the encoder on it and decides from its
 * result whether the picture gets its real name. An image bound for GIF first goes through
 * indexImage, which builds a sorted palette and one index byte a pixel, and then takes the same
 * path as indexes supplied by a caller. Indexes and palette are checked before a file is opened,
 * so the encoders take them as given.
 */
#include "imagewrite.h"

#include <gif_lib.h>
#include <lz4.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

// The cast makes the whole product size_t; as int, w * h * 4 would overflow from about 23171
// pixels square. Width and height must be set before fillRect, which clips against them.
Image::Image(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    fillRect(0, 0, w, h, r, g, b, a);
}

// Does no bounds check: x and y must lie inside the image. An x equal to width would land on the
// next row's first pixel.
void Image::set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t *p = at(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Only the start is raised to 0, while the end stays x + w, so the part outside is lost and not
// shifted in: x = -2 with w = 5 fills columns 0 to 2. A zero or negative size fills nothing.
void Image::fillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (int row = y < 0 ? 0 : y; row < y + h && row < height; ++row)
        for (int column = x < 0 ? 0 : x; column < x + w && column < width; ++column)
            set(column, row, r, g, b, a);
}

namespace {

// Writes to a temporary name and renames on success, so a failed write
// leaves no partial picture under the real name.
template <typename Writer> bool writeAtomically(const std::string &path, Writer write) {
    // The temporary file sits beside the real one, so the rename stays within one file system.
    std::string temporary = path + ".part";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = write(file);
    // Closing flushes what stdio still buffers, so a full disk may show only here. fclose stands
    // first in the condition so that the file is closed even when the encoder failed.
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

// libpng reports errors by longjmp to the setjmp here; `rows` sets the
// header and writes the rows between the file's start and end.
template <typename Rows> bool pngWith(FILE *file, Rows rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first and nonzero when a libpng call below fails, including those made
    // inside `rows`. The destroy call accepts an info that is still null.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    rows(png, info);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool pngTo(FILE *file, const Image &image) {
    return pngWith(file, [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // The header must be out before the first row. Image rows are already 8-bit r g b a
        // without padding, so they go to libpng unconverted.
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    });
}

bool jpegTo(FILE *file, const Image &image, int quality) {
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file);
    jpeg.image_width = static_cast<JDIMENSION>(image.width);
    jpeg.image_height = static_cast<JDIMENSION>(image.height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality comes after, because
    // the defaults set their own quantization tables.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (jpeg.next_scanline < jpeg.image_height) {
        const uint8_t *source = image.at(0, static_cast<int>(jpeg.next_scanline));
        // Packs 4 bytes a pixel into 3: pixel 2 moves from source bytes 8 to 10 to row bytes 6 to
        // 8.
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + c] = source[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    return true;
}

// Called by giflib for its output. Returning the count really written lets giflib notice a short
// write.
int gifWrite(GifFileType *gif, const GifByteType *data, int length) {
    FILE *file = static_cast<FILE *>(gif->UserData);
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(length), file));
}

// Red takes the highest bits, so keys sort by red, then green, then blue: 255, 128, 0 becomes
// 0xFF8000. indexImage unpacks keys with the same shifts.
uint32_t rgbKey(const uint8_t *p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// Row y as palette indexes. A layer is long runs of one colour, so the last
// lookup is kept: the map is asked once a run, not once a pixel.
void indexRow(const Image &image, int y, const std::map<uint32_t, int> &palette, uint8_t *indexes) {
    // The palette must hold every colour of the row, since at() throws on a missing key.
    uint32_t lastKey = rgbKey(image.at(0, y));
    uint8_t lastIndex = static_cast<uint8_t>(palette.at(lastKey));
    for (int x = 0; x < image.width; ++x) {
        uint32_t key = rgbKey(image.at(x, y));
        if (key != lastKey) {
            lastKey = key;
            lastIndex = static_cast<uint8_t>(palette.at(key));
        }
        indexes[x] = lastIndex;
    }
}

bool gifTo(FILE *file, int width, int height, const std::vector<uint8_t> &indexes, const GifPalette &palette) {
    // A GIF colour table holds a power of two entries: 5 colours need 3 bits and 8 entries, and a
    // single colour still gets 2.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()))
        ++bits;
    ColorMapObject *colours = GifMakeMapObject(1 << bits, nullptr);
    if (colours == nullptr)
        return false;
    // Entries past the palette become black, so the spare part of the table is the same each time.
    for (int i = 0; i < colours->ColorCount; ++i)
        colours->Colors[i] = GifColorType{0, 0, 0};
    for (size_t i = 0; i < palette.size(); ++i)
        colours->Colors[i] = GifColorType{palette[i][0], palette[i][1], palette[i][2]};
    int error = 0;
    GifFileType *gif = EGifOpen(file, gifWrite, &error);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, width, height, bits, 0, colours) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<size_t>(width));
        for (int y = 0; ok && y < height; ++y) {
            const uint8_t *row = &indexes[static_cast<size_t>(y) * width];
            // giflib takes a writable line and may mask its pixels in place, so it gets a copy and
            // the caller's indexes stay unchanged.
            line.assign(row, row + width);
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
        // Closing writes the trailer and frees gif, so it runs even after a failed line. The FILE
        // itself stays open for writeAtomically to close.
        ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    }
    // giflib keeps its own copy of the screen's colours, so this map is freed here whether or not
    // encoding worked.
    GifFreeMapObject(colours);
    return ok;
}

// Palette indexes in order of colour value, so the bytes never depend on the
// order in which colours first appear. False over 256 colours.
bool paletteOf(const Image &image, std::map<uint32_t, int> &palette) {
    // Stores 0 for now: a colour found later may sort before earlier ones, so numbers wait until
    // all are known. Comparing with the previous pixel spares a map lookup within a run.
    for (int y = 0; y < image.height; ++y) {
        uint32_t lastKey = rgbKey(image.at(0, y));
        palette.emplace(lastKey, 0);
        for (int x = 1; x < image.width; ++x) {
            uint32_t key = rgbKey(image.at(x, y));
            if (key != lastKey)
                palette.emplace(key, 0);
            lastKey = key;
        }
    }
    if (palette.size() > 256 || palette.empty())
        return false;
    // The map iterates in key order, so 0x000000, 0x0000FF and 0xFF0000 get 0, 1 and 2.
    int index = 0;
    for (auto &entry : palette)
        entry.second = index++;
    return true;
}

// The raw form (see writeLz4Indexed): header, palette, then the pixels as
// one LZ4 block.
bool lz4PictureTo(FILE *file, int width, int height, uint8_t kind, const GifPalette &palette,
                  const uint8_t *pixels, size_t bytes) {
    // Not cleared first: a screen's worth of memory at 4K, all written below.
    const int bound = LZ4_compressBound(static_cast<int>(bytes));
    std::unique_ptr<char[]> packed(new char[static_cast<size_t>(bound)]);
    int packedBytes =
        LZ4_compress_default(reinterpret_cast<const char *>(pixels), packed.get(), static_cast<int>(bytes), bound);
    // LZ4 returns 0 when it cannot pack the input; nothing has been written to the file by then.
    if (packedBytes <= 0)
        return false;
    std::vector<uint8_t> header{'W', 'V', 'L', 'Z', 1, kind, 0, 0};
    // Appends the low byte first on any machine: 640, or 0x280, becomes 80 02 00 00 in hex.
    auto put32 = [&header](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            header.push_back(uint8_t(value >> shift));
    };
    put32(uint32_t(width));
    put32(uint32_t(height));
    put32(uint32_t(palette.size()));
    for (const auto &rgb : palette)
        header.insert(header.end(), rgb.begin(), rgb.end());
    put32(uint32_t(packedBytes));
    return std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
           std::fwrite(packed.get(), 1, size_t(packedBytes), file) == size_t(packedBytes);
}

// Requires exactly one index a pixel and each index below the palette size: with 5 colours, 0 to 4
// pass and 5 fails.
bool validIndexes(int width, int height, const std::vector<uint8_t> &indexes, const GifPalette &palette) {
    if (palette.empty() || palette.size() > 256 || indexes.size() != static_cast<size_t>(width) * height)
        return false;
    for (uint8_t index : indexes)
        if (index >= palette.size())
            return false;
    return true;
}

} // namespace

bool writePng(const std::string &path, const Image &image) {
    return writeAtomically(path, [&](FILE *file) { return pngTo(file, image); });
}

bool writeJpeg(const std::string &path, const Image &image, int quality) {
    return writeAtomically(path, [&](FILE *file) { return jpegTo(file, image, quality); });
}

bool indexImage(const Image &image, std::vector<uint8_t> &indexes, GifPalette &colours) {
    std::map<uint32_t, int> palette;
    // Cleared before the colours are counted, so a failure leaves the palette empty, while indexes
    // keeps its old content.
    colours.clear();
    if (!paletteOf(image, palette))
        return false;
    // Walks the map in the order paletteOf numbered it, so each colour lands at the position equal
    // to its index.
    for (const auto &[key, index] : palette)
        colours.push_back({uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
    indexes.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        indexRow(image, y, palette, &indexes[static_cast<size_t>(y) * image.width]);
    return true;
}

bool writeGif(const std::string &path, const Image &image) {
    std::vector<uint8_t> indexes;
    GifPalette palette;
    return indexImage(image, indexes, palette) && writeIndexedGif(path, image.width, image.height, indexes, palette);
}

bool writeIndexedGif(const std::string &path, int width, int height, const std::vector<uint8_t> &indexes,
                     const GifPalette &palette) {
    // The check runs first, so bad input leaves an existing picture at this path untouched.
    return validIndexes(width, height, indexes, palette) &&
           writeAtomically(path, [&](FILE *file) { return gifTo(file, width, height, indexes, palette); });
}

bool writeLz4Indexed(const std::string &path, int width, int height, const std::vector<uint8_t> &indexes,
                     const GifPalette &palette) {
    return validIndexes(width, height, indexes, palette) && writeAtomically(path, [&](FILE *file) {
               return lz4PictureTo(file, width, height, 1, palette, indexes.data(), indexes.size());
           });
}

bool writeLz4Words(const std::string &path, int width, int height, const uint32_t *words) {
    // Stored as bytes b g r 0 whatever the machine's byte order.
    // Not cleared first: every byte is written below.
    const size_t count = static_cast<size_t>(width) * height * 4;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[count]);
    for (size_t i = 0, n = count / 4; i < n; ++i) {
        // Shifts pick the bytes by value: 0x00336699 is stored as 99 66 33 00. The top byte is
        // written as 0, so stray bits there cannot change the output.
        bytes[i * 4] = uint8_t(words[i]);
        bytes[i * 4 + 1] = uint8_t(words[i] >> 8);
        bytes[i * 4 + 2] = uint8_t(words[i] >> 16);
        bytes[i * 4 + 3] = 0;
    }
    // A zero width or height fails here before any file is opened. The palette passed on is empty,
    // so the header records 0 colours and the pixel data follows at once.
    return width > 0 && height > 0 && writeAtomically(path, [&](FILE *file) {
               return lz4PictureTo(file, width, height, 4, {}, bytes.get(), count);
           });
}
