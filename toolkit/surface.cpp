#include "toolkit/surface.h"

#include "platform/host.h"
#include "toolkit/gif.h"
#include "toolkit/lz4_picture.h"

#include <SDL/SDL_gfxBlitFunc.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <SDL/SDL_image.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Pictures are loaded on several threads at once. SDL_image 1.2 decodes a GIF
// in static variables of its own (the screen descriptor, the LZW tables), so
// GIFs go to giflib instead, which keeps its state per file; and SDL_image
// loads the library of a format on first use, with an unguarded count. JPEG
// and PNG keep their state per call and their libraries are loaded by
// IMG_Init on the main thread before any worker starts: those are decoded
// side by side too, all else one at a time.
std::mutex oneDecoder;

enum class Decoding {
    SideBySide, // a JPEG or a PNG
    Gif,        // a whole GIF: giflib, side by side
    Lz4,        // a raw picture of the cache (toolkit/lz4_picture.h), side by side
    OneAtATime, // anything else
    CutShort,   // a GIF without its trailer byte: SDL_image would decode it
                // as far as its data goes, the missing rows left black; for a
                // collision layer that would silently open the ground to the snow
};

Decoding decodingOf(const std::vector<unsigned char> &bytes) {
    const unsigned char *magic = bytes.data();
    bool read = bytes.size() >= 6;
    bool gif = read && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0);
    if (gif)
        return bytes.back() == 0x3B ? Decoding::Gif : Decoding::CutShort;
    if (read && std::memcmp(magic, kLz4PictureMagic, 4) == 0)
        return Decoding::Lz4;
    bool jpeg = read && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
    bool png = read && std::memcmp(magic, "\x89PNG", 4) == 0;
    return jpeg || png ? Decoding::SideBySide : Decoding::OneAtATime;
}

// The largest file taken for a picture: far above the largest the painter
// paints (16384 pixels square), so that a huge file given by mistake is
// refused before it is read into memory.
constexpr size_t kMaxPictureBytes = size_t(1) << 30;

} // namespace

SDL_Surface *loadPicture(const char *path) {
    // Read once through the host, which opens any path it can name; the
    // decoders work on the bytes.
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, bytes, kMaxPictureBytes))
        return nullptr;
    Decoding decoding = decodingOf(bytes);
    if (decoding == Decoding::CutShort)
        return nullptr;
    if (decoding == Decoding::Gif)
        return decodeGifBytes(bytes.data(), bytes.size());
    if (decoding == Decoding::Lz4)
        return decodeLz4PictureBytes(bytes.data(), bytes.size());
    std::unique_lock<std::mutex> alone(oneDecoder, std::defer_lock);
    if (decoding == Decoding::OneAtATime)
        alone.lock();
    // libpng prints its own complaint about a damaged picture; the program's
    // only message is the one for a display that cannot be opened, and a bad
    // picture is told by the null result alone.
    int savedError = muteStandardError();
    // The contents decide the format, not the name's extension.
    SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface *loaded = source == nullptr ? nullptr : IMG_Load_RW(source, 1);
    restoreStandardError(savedError);
    if (alone.owns_lock())
        alone.unlock();
    return loaded;
}

namespace {
// Already what SDL_DisplayFormat would make of it: the screen's depth and
// masks, no palette, no alpha channel.
bool inDisplayFormat(const SDL_Surface *picture) {
    const SDL_Surface *screen = SDL_GetVideoSurface();
    const SDL_PixelFormat *a = picture->format;
    return screen != nullptr && a->palette == nullptr && a->Amask == 0 &&
           a->BitsPerPixel == screen->format->BitsPerPixel && a->Rmask == screen->format->Rmask &&
           a->Gmask == screen->format->Gmask && a->Bmask == screen->format->Bmask;
}
} // namespace

SDL_Surface *loadImage(const char *path, bool withAlpha) {
    SDL_Surface *loaded = loadPicture(path);
    if (loaded == nullptr)
        return nullptr;
    // The cache's raw background comes in the screen's own format: converting
    // it would only copy it, into a second screen's worth of fresh memory.
    if (!withAlpha && inDisplayFormat(loaded))
        return loaded;
    SDL_Surface *converted = withAlpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

namespace {
SDL_Rect placeAt(SDL_Surface *src, int x, int y) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(src->w);
    rect.h = static_cast<Uint16>(src->h);
    return rect;
}
} // namespace

int blitAt(SDL_Surface *src, int x, int y, SDL_Surface *dst, SDL_Rect *srcRect) {
    SDL_Rect rect = placeAt(src, x, y);
    return SDL_UpperBlit(src, srcRect, dst, &rect);
}

int blitRGBAAt(SDL_Surface *src, int x, int y, SDL_Surface *dst, SDL_Rect *srcRect) {
    SDL_Rect rect = placeAt(src, x, y);
    return SDL_gfxBlitRGBA(src, srcRect, dst, &rect);
}

namespace {
bool sameLayout(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->BytesPerPixel == b->BytesPerPixel &&
           a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
           a->palette == nullptr && b->palette == nullptr;
}
} // namespace

bool copiesByBytes(const SDL_Surface *src, const SDL_Surface *dst) {
    return src->w == dst->w && src->h == dst->h && sameLayout(src->format, dst->format) &&
           (src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 && !needsLock(src) && !needsLock(dst);
}

int copyWhole(SDL_Surface *src, SDL_Surface *dst) {
    if (!copiesByBytes(src, dst))
        return blitAt(src, 0, 0, dst, nullptr);
    const size_t rowBytes = static_cast<size_t>(src->w) * src->format->BytesPerPixel;
    for (int y = 0; y < src->h; ++y)
        std::memcpy(pixelAddress(dst, 0, y), pixelAddress(src, 0, y), rowBytes);
    return 0;
}

void lockIfNeeded(SDL_Surface *surface) {
    if (needsLock(surface))
        SDL_LockSurface(surface);
}

void unlockIfNeeded(SDL_Surface *surface) {
    if (needsLock(surface))
        SDL_UnlockSurface(surface);
}

void blendPixel(SDL_Surface *surface, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 255)
        putPixel(surface, x, y, SDL_MapRGBA(surface->format, r, g, b, 255));
    else
        pixelRGBA(surface, static_cast<Sint16>(x), static_cast<Sint16>(y), r, g, b, a);
}

int drawTextOn(SDL_Surface *surface, const char *text, int x, int y, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a) {
    return stringRGBA(surface, static_cast<Sint16>(x), static_cast<Sint16>(y), text, r, g, b, a);
}
