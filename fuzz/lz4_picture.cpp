// The cache's raw pictures (.wvz), from any bytes.
#include "toolkit/lz4_picture.h"

#include "surface_check.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SDL_Surface *surface = decodeLz4PictureBytes(data, size);
    if (surface != nullptr) {
        volatile unsigned sum = surfaceChecksum(surface);
        (void)sum;
        SDL_FreeSurface(surface);
    }
    return 0;
}
