// JPEG pictures through libjpeg, with its default decoding.
#include "toolkit/standins/image_load.h"
#include "toolkit/standins/picture_surface.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

namespace {

// libjpeg's error manager, with the way back to the decoding function: its
// default one ends the process, and a damaged picture must only fail to load.
struct JpegErrors {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    jmp_buf escape;
};

void escapeOnError(j_common_ptr jpeg) {
    char message[JMSG_LENGTH_MAX];
    jpeg->err->format_message(jpeg, message);
    SDL_SetError("Cannot decode the JPEG picture: %s", message);
    longjmp(reinterpret_cast<JpegErrors *>(jpeg->err)->escape, 1);
}

// Warnings (a file cut short, a corrupt stretch) are not printed: libjpeg
// decodes on, and the picture is used as it comes out.
void keepQuiet(j_common_ptr) {}

// A CMYK picture keeps its four bytes, C M Y K in memory; SDL_image's masks
// for it read them as B G R A.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr uint32_t kCmykR = 0x00FF0000, kCmykG = 0x0000FF00, kCmykB = 0x000000FF, kCmykA = 0xFF000000;
#else
constexpr uint32_t kCmykR = 0x0000FF00, kCmykG = 0x00FF0000, kCmykB = 0xFF000000, kCmykA = 0x000000FF;
#endif

// Decodes into *surface, which the caller frees on failure. libjpeg leaves by
// longjmp on an error, so nothing here holds what would need freeing.
bool runDecoder(jpeg_decompress_struct &jpeg, JpegErrors &errors, const uint8_t *bytes, size_t size,
                SDL_Surface **surface) {
    if (setjmp(errors.escape) != 0)
        return false;
    jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg, TRUE);
    bool cmyk = jpeg.num_components == 4;
    jpeg.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&jpeg);
    int width = static_cast<int>(jpeg.output_width), height = static_cast<int>(jpeg.output_height);
    *surface = cmyk ? newPictureSurface(width, height, 32, kCmykR, kCmykG, kCmykB, kCmykA)
                    : newPictureSurface(width, height, 24, kByteR, kByteG, kByteB, 0);
    if (*surface == nullptr)
        return false;
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = static_cast<JSAMPROW>((*surface)->pixels) + jpeg.output_scanline * (*surface)->pitch;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

} // namespace

SDL_Surface *decodeJpeg(const uint8_t *bytes, size_t size) {
    jpeg_decompress_struct jpeg;
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = escapeOnError;
    errors.manager.output_message = keepQuiet;
    jpeg_create_decompress(&jpeg);
    SDL_Surface *surface = nullptr;
    bool decoded = runDecoder(jpeg, errors, bytes, size, &surface);
    jpeg_destroy_decompress(&jpeg);
    if (!decoded) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}
