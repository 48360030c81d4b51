// The GIF checks and decoding of the collision layers, from any bytes.
#include "toolkit/gif.h"

#include "surface_check.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SDL_Surface *surface = decodeGifBytes(data, size);
    if (surface != nullptr) {
        volatile unsigned sum = surfaceChecksum(surface);
        (void)sum;
        SDL_FreeSurface(surface);
    }
    return 0;
}
