/*
 * Decodes the first image of a GIF held in memory into an 8-bit palettised SDL surface. A path is
 * first read whole into a buffer, so both entry points share one route. giflib then pulls its
 * bytes through readUnread, which advances a cursor on the decoder's stack; the same cursor tells
 * how much data remains when an image's claimed size is checked. Records are walked in file order,
 * so a transparent index must be picked up before the image descriptor that ends the walk. The
 * handle and the unfinished surface have owners that release them on each early return.
 */
#include "toolkit/gif.h"

#include "platform/host.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct GifCloser {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface *surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

SDL_Surface *newIndexedSurface(const GifFileType *gif, int transparent) {
    const GifImageDesc &image = gif->Image;
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, image.Width, image.Height, 8, 0, 0, 0, 0);
    if (surface == nullptr)
        return nullptr;
    // The image's own table wins over the file's. With neither, the loop below copies nothing and
    // all 256 entries stay black.
    const ColorMapObject *map = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    SDL_Color colours[256] = {};
    for (int i = 0; map != nullptr && i < map->ColorCount && i < 256; ++i)
        colours[i] = SDL_Color{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 0};
    SDL_SetPalette(surface, SDL_LOGPAL, colours, 0, 256);
    if (transparent >= 0)
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, static_cast<Uint32>(transparent));
    return surface;
}

// Rows in the order the file holds them: interlaced images in four passes.
bool readRows(GifFileType *gif, SDL_Surface *surface) {
    const int height = surface->h, width = surface->w;
    // Rows are stepped by pitch, not width, since SDL may pad each row.
    auto row = [&](int y) { return static_cast<GifPixelType *>(surface->pixels) + y * surface->pitch; };
    if (!gif->Image.Interlace) {
        for (int y = 0; y < height; ++y)
            if (DGifGetLine(gif, row(y), width) != GIF_OK)
                return false;
        return true;
    }
    // For a height of 10 the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9.
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            if (DGifGetLine(gif, row(y), width) != GIF_OK)
                return false;
    return true;
}

// An LZW code of a GIF is 12 bits at most and stands for at most 4096
// pixels: the bytes left after an image's descriptor cannot fill more pixels
// than these. A damaged or hostile header may claim 65535 x 65535 pixels in
// a hundred bytes; it is refused before 4 GB are allocated for them.
constexpr size_t kMostPixelsPerByte = 4096 * 8 / 12 + 1;

bool dataCanFill(const GifImageDesc &image, size_t bytesLeft) {
    // The product is taken in size_t, as two large sides would overflow an int. With 100 bytes
    // left the limit is 101 * 2731 = 275831 pixels.
    return size_t(image.Width) * size_t(image.Height) <= (bytesLeft + 1) * kMostPixelsPerByte;
}

// giflib reads through a callback: the bytes still to be read.
struct Unread {
    const unsigned char *next;
    size_t left;
};

int readUnread(GifFileType *gif, GifByteType *into, int wanted) {
    Unread *unread = static_cast<Unread *>(gif->UserData);
    // A request past the end gets only what is left, and giflib takes the short count as a failed
    // read.
    size_t count = wanted < 0 ? 0 : std::min(static_cast<size_t>(wanted), unread->left);
    if (count > 0)
        std::memcpy(into, unread->next, count);
    unread->next += count;
    unread->left -= count;
    return static_cast<int>(count);
}

} // namespace

SDL_Surface *decodeGif(const char *path) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, bytes))
        return nullptr;
    return decodeGifBytes(bytes.data(), bytes.size());
}

SDL_Surface *decodeGifBytes(const unsigned char *bytes, size_t size) {
    int error = 0;
    Unread unread{bytes, size};
    GifFile gif(DGifOpen(&unread, readUnread, &error));
    if (!gif)
        return nullptr;
    // -1 means no colour key; a later graphic control block replaces what an earlier one set.
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return nullptr;
        if (record == TERMINATE_RECORD_TYPE)
            return nullptr; // no image at all
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return nullptr;
            GraphicsControlBlock control;
            // block[0] is the sub-block's length and its data starts at block + 1.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            // The remaining sub-blocks must be drained before the next record type can be read.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return nullptr;
            continue;
        }
        // The order matters: gif->Image describes this image only once DGifGetImageDesc has
        // succeeded.
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) != GIF_OK ||
            !dataCanFill(gif->Image, unread.left))
            return nullptr;
        Surface surface(newIndexedSurface(gif.get(), transparent));
        if (!surface || !readRows(gif.get(), surface.get()))
            return nullptr;
        return surface.release();
    }
}
