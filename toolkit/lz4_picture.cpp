#include "toolkit/lz4_picture.h"

#include "platform/host.h"
#include "platform/huge_pages.h"

#include <lz4.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint8_t kIndexed = 1;
constexpr uint8_t kColour = 4;
constexpr uint32_t kMaxSide = 16384; // the largest the painter paints
constexpr size_t kMostUnpackedPerByte = 255;

// The file's bytes, read from the front; every read fails once past the end.
struct Reader {
    const uint8_t *next;
    size_t left;

    bool take(void *into, size_t count) {
        if (count > left)
            return false;
        if (count > 0)
            std::memcpy(into, next, count);
        next += count;
        left -= count;
        return true;
    }
};

bool read32(Reader &file, uint32_t &value) {
    uint8_t bytes[4];
    if (!file.take(bytes, 4))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// A surface over pixels of its own in huge pages, left uncleared: the
// picture is decoded over every byte. SDL would clear fresh memory first,
// a page fault every 4 KiB. SDL_FreeSurface releases the pixels with free(),
// as it does those it allocates, once the surface no longer says they were
// given to it.
SDL_Surface *surfaceOver(void *pixels, int width, int height, int depth, int pitch, uint32_t red, uint32_t green,
                         uint32_t blue) {
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceFrom(pixels, width, height, depth, pitch, red, green, blue, 0);
    if (surface == nullptr) {
        std::free(pixels);
        return nullptr;
    }
    surface->flags &= ~SDL_PREALLOC;
    return surface;
}

SDL_Surface *surfaceFor(uint8_t kind, int width, int height) {
    const int pitch = (width * kind + 3) & ~3; // SDL's own row alignment
    if (pitch > 0xFFFF) // SDL 1.2 keeps a surface's pitch in 16 bits
        return nullptr;
    void *pixels = allocateHugePaged(size_t(pitch) * size_t(height));
    if (pixels == nullptr)
        return nullptr;
    if (kind == kIndexed)
        return surfaceOver(pixels, width, height, 8, pitch, 0, 0, 0);
    // Bytes b g r 0 in memory: on most screens the display format itself, so
    // that making the background is a copy, not a conversion.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
        return surfaceOver(pixels, width, height, 32, pitch, 0xFF0000, 0x00FF00, 0x0000FF);
    return surfaceOver(pixels, width, height, 32, pitch, 0x0000FF00, 0x00FF0000, 0xFF000000);
}

} // namespace

SDL_Surface *decodeLz4Picture(const char *path) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, bytes))
        return nullptr;
    return decodeLz4PictureBytes(bytes.data(), bytes.size());
}

SDL_Surface *decodeLz4PictureBytes(const unsigned char *data, size_t size) {
    Reader file{data, size};
    uint8_t head[8];
    uint32_t width, height, colours, packedBytes;
    if (!file.take(head, 8) || std::memcmp(head, kLz4PictureMagic, 4) != 0 || head[4] != 1 ||
        (head[5] != kIndexed && head[5] != kColour) || !read32(file, width) || !read32(file, height) ||
        !read32(file, colours))
        return nullptr;
    const uint8_t kind = head[5];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        colours > (kind == kIndexed ? 256u : 0u))
        return nullptr;
    std::vector<SDL_Color> palette(colours);
    for (SDL_Color &colour : palette) {
        uint8_t rgb[3];
        if (!file.take(rgb, 3))
            return nullptr;
        colour = SDL_Color{rgb[0], rgb[1], rgb[2], 0};
    }
    const size_t rowBytes = size_t(width) * kind, bytes = rowBytes * height;
    // The packed pixels end the file: nothing may follow them. An LZ4 block
    // unpacks to at most 255 times its size, so a file too short for its
    // picture is refused before the picture's memory is taken.
    if (!read32(file, packedBytes) || packedBytes == 0 || packedBytes > uint32_t(LZ4_compressBound(int(bytes))) ||
        file.left != packedBytes || bytes > size_t(packedBytes) * kMostUnpackedPerByte)
        return nullptr;
    const char *packed = reinterpret_cast<const char *>(file.next);
    SDL_Surface *surface = surfaceFor(kind, int(width), int(height));
    if (surface == nullptr)
        return nullptr;
    if (kind == kIndexed && !palette.empty())
        SDL_SetColors(surface, palette.data(), 0, int(palette.size()));
    // Straight into the surface when its rows have no padding, as they have
    // at every common screen width; else through a buffer, row by row.
    bool direct = size_t(surface->pitch) == rowBytes;
    std::unique_ptr<char[]> buffer(direct ? nullptr : new char[bytes]);
    char *pixels = direct ? static_cast<char *>(surface->pixels) : buffer.get();
    if (LZ4_decompress_safe(packed, pixels, int(packedBytes), int(bytes)) != int(bytes)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    for (uint32_t y = 0; !direct && y < height; ++y) {
        char *row = static_cast<char *>(surface->pixels) + size_t(y) * surface->pitch;
        std::memcpy(row, &pixels[y * rowBytes], rowBytes);
        std::memset(row + rowBytes, 0, size_t(surface->pitch) - rowBytes); // the padding, as SDL leaves it
    }
    return surface;
}
