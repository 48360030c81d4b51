// Telling the format of a picture by its first bytes and handing it to its
// decoder.
#include "toolkit/standins/image_load.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int kReadyFormats = 0x1 | 0x2; // IMG_INIT_JPG | IMG_INIT_PNG

// Everything `source` yields, read to its end: a pipe cannot be looked at
// twice, and the decoders want the whole file. False when a read fails, or
// past 2 GiB: SDL 1.2 counts a stream's bytes in an int.
bool readAll(SDL_RWops *source, std::vector<uint8_t> &bytes) {
    constexpr size_t kChunk = 1 << 16;
    while (bytes.size() <= static_cast<size_t>(INT_MAX) - kChunk) {
        size_t had = bytes.size();
        bytes.resize(had + kChunk);
        int got = SDL_RWread(source, bytes.data() + had, 1, static_cast<int>(kChunk));
        if (got < 0)
            return false;
        bytes.resize(had + static_cast<size_t>(got));
        if (got == 0)
            return true;
    }
    return false;
}

bool startsWith(const std::vector<uint8_t> &bytes, const char *magic, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

SDL_Surface *decode(const std::vector<uint8_t> &bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return decodeJpeg(bytes.data(), bytes.size());
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return decodePng(bytes.data(), bytes.size());
    if (startsWith(bytes, "BM", 2))
        return SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    SDL_SetError("Unsupported image format");
    return nullptr;
}

} // namespace

SDL_Surface *loadImageFile(const char *path) {
    SDL_RWops *source = SDL_RWFromFile(path, "rb");
    if (source == nullptr)
        return nullptr; // SDL has said why
    return loadImageStream(source, true);
}

SDL_Surface *loadImageStream(SDL_RWops *source, bool closeSource) {
    if (source == nullptr) {
        SDL_SetError("No picture to read");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    bool read = readAll(source, bytes);
    if (closeSource)
        SDL_RWclose(source);
    if (!read) {
        SDL_SetError("Cannot read the picture, or it is over 2 GiB");
        return nullptr;
    }
    return decode(bytes);
}

int imageFormatsReady(int formats) {
    if ((formats & ~kReadyFormats) != 0)
        SDL_SetError("Only JPEG and PNG pictures can be decoded");
    return formats & kReadyFormats;
}
