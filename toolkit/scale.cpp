#include "toolkit/scale.h"

#include "toolkit/surface.h"

#include <cstring>
#include <vector>

namespace {

// For each destination index, the source index whose block wrote it last,
// or -1 where no block reaches. Walks the blocks exactly as a pixel-by-pixel
// replication would, so rounding in the scale factor is reproduced as it is.
std::vector<int> lastWriterMap(int sourceLength, int length) {
    std::vector<int> map(static_cast<size_t>(length), -1);
    double scale = static_cast<double>(length) / sourceLength;
    for (int j = 0; j < sourceLength; ++j) {
        int start = static_cast<int>(j * scale);
        for (int l = 0; l < scale; ++l)
            if (start + l < length)
                map[static_cast<size_t>(start + l)] = j;
    }
    return map;
}

// One destination row from its source row, for pixels of `Bytes` bytes: the
// same copies as getPixel and putPixel would make, without asking each time
// how large a pixel is.
template <int Bytes>
void fillRowOf(SDL_Surface *src, int sourceRow, SDL_Surface *dst, int row, const std::vector<int> &columns) {
    const uint8_t *from = pixelAddress(src, 0, sourceRow);
    uint8_t *to = pixelAddress(dst, 0, row);
    for (int x = 0; x < dst->w; ++x) {
        const int column = columns[static_cast<size_t>(x)];
        if (column >= 0)
            std::memcpy(to + x * Bytes, from + column * Bytes, Bytes);
    }
}

void fillRow(SDL_Surface *src, int sourceRow, SDL_Surface *dst, int row, const std::vector<int> &columns) {
    switch (dst->format->BytesPerPixel) {
    case 1:
        fillRowOf<1>(src, sourceRow, dst, row, columns);
        break;
    case 2:
        fillRowOf<2>(src, sourceRow, dst, row, columns);
        break;
    case 3:
        fillRowOf<3>(src, sourceRow, dst, row, columns);
        break;
    case 4:
        fillRowOf<4>(src, sourceRow, dst, row, columns);
        break;
    default:
        break;
    }
}

} // namespace

SDL_Surface *scaleSurface(SDL_Surface *src, uint16_t width, uint16_t height) {
    if (src == nullptr || width == 0 || height == 0)
        return nullptr;
    const SDL_PixelFormat *f = src->format;
    SDL_Surface *result = SDL_CreateRGBSurface(src->flags, width, height, f->BitsPerPixel, f->Rmask, f->Gmask,
                                               f->Bmask, f->Amask);
    if (result == nullptr)
        return nullptr;
    // A new palettized surface starts with an all-black palette; the pixels
    // copied below are indices into the source's.
    if (f->palette != nullptr)
        SDL_SetPalette(result, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
    if (src->w == 0 || src->h == 0)
        return result;

    std::vector<int> columns = lastWriterMap(src->w, width);
    std::vector<int> rows = lastWriterMap(src->h, height);
    lockIfNeeded(src);
    lockIfNeeded(result);
    const size_t rowBytes = static_cast<size_t>(width) * result->format->BytesPerPixel;
    for (int y = 0; y < height; ++y) {
        int sourceRow = rows[static_cast<size_t>(y)];
        if (sourceRow < 0)
            continue;
        if (y > 0 && rows[static_cast<size_t>(y - 1)] == sourceRow)
            std::memcpy(pixelAddress(result, 0, y), pixelAddress(result, 0, y - 1), rowBytes);
        else
            fillRow(src, sourceRow, result, y, columns);
    }
    unlockIfNeeded(result);
    unlockIfNeeded(src);
    return result;
}

void shiftAlpha(SDL_Surface *surface, int delta) {
    if (surface == nullptr)
        return;
    const SDL_PixelFormat *f = surface->format;
    lockIfNeeded(surface);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            uint32_t p = getPixel(surface, x, y);
            uint8_t r = static_cast<uint8_t>(((p & f->Rmask) >> f->Rshift) << f->Rloss);
            uint8_t g = static_cast<uint8_t>(((p & f->Gmask) >> f->Gshift) << f->Gloss);
            uint8_t b = static_cast<uint8_t>(((p & f->Bmask) >> f->Bshift) << f->Bloss);
            int a = static_cast<int>(static_cast<uint8_t>(((p & f->Amask) >> f->Ashift) << f->Aloss)) + delta;
            a = a > 255 ? 255 : (a < 0 ? 0 : a);
            putPixel(surface, x, y, SDL_MapRGBA(surface->format, r, g, b, static_cast<uint8_t>(a)));
        }
    }
    unlockIfNeeded(surface);
}
