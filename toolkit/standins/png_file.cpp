// PNG pictures through libpng.
#include "toolkit/standins/image_load.h"
#include "toolkit/standins/picture_surface.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

struct PngBytes {
    const uint8_t *bytes;
    size_t size;
    size_t at; // the next byte libpng reads
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    PngBytes *file = static_cast<PngBytes *>(png_get_io_ptr(png));
    if (length > file->size - file->at)
        png_error(png, "the file ends early");
    std::memcpy(out, file->bytes + file->at, length);
    file->at += length;
}

void escapeOnError(png_structp png, png_const_charp message) {
    SDL_SetError("Cannot decode the PNG picture: %s", message);
    png_longjmp(png, 1);
}

// libpng's warnings (an unknown chunk, a bad gamma value) leave the picture
// usable; the program does not print them.
void keepQuiet(png_structp, png_const_charp) {}

// What the decoding made, owned here so that libpng's longjmp out of
// runDecoder leaves nothing behind.
struct PngPicture {
    SDL_Surface *surface = nullptr;
    std::vector<png_bytep> rows;
};

// What a tRNS chunk makes of the picture.
struct Transparency {
    bool expand = false;   // a palette with translucent entries, or several clear ones: RGBA
    int keyIndex = -1;     // a palette's only clear entry, all others opaque: the colour key
    bool keyColour = false; // grey or RGB: the colour key is (key.red, key.green, key.blue) ...
    png_color_16 key{};    // ... of which SDL_image keeps the low bytes; libpng leaves them 0 for grey
};

Transparency transparencyOf(png_structp png, png_infop info) {
    Transparency transparency;
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alphas, &count, &colour) == 0)
        return transparency;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        transparency.keyColour = true;
        transparency.key = *colour;
        return transparency;
    }
    for (int i = 0; i < count && !transparency.expand; ++i) {
        if (alphas[i] == 0 && transparency.keyIndex < 0)
            transparency.keyIndex = i;
        else if (alphas[i] != 255)
            transparency.expand = true;
    }
    if (transparency.expand)
        transparency.keyIndex = -1;
    return transparency;
}

void setColourKey(SDL_Surface *surface, const Transparency &transparency) {
    if (transparency.keyIndex >= 0) {
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, static_cast<Uint32>(transparency.keyIndex));
    } else if (transparency.keyColour) {
        const png_color_16 &key = transparency.key;
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY,
                        SDL_MapRGB(surface->format, static_cast<Uint8>(key.red), static_cast<Uint8>(key.green),
                                   static_cast<Uint8>(key.blue)));
    }
}

void copyPalette(png_structp png, png_infop info, SDL_Palette *palette) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    palette->ncolors = count;
    for (int i = 0; i < count; ++i)
        palette->colors[i] = SDL_Color{colours[i].red, colours[i].green, colours[i].blue, 0};
}

void greyPalette(SDL_Palette *palette) {
    palette->ncolors = 256;
    for (int i = 0; i < 256; ++i)
        palette->colors[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 0};
}

bool runDecoder(png_structp png, png_infop info, PngPicture &picture) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    int type = png_get_color_type(png, info);
    Transparency transparency = transparencyOf(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    // Grey: 1, 2 and 4 bits spread over 0..255, and a tRNS value made an
    // alpha channel (two bytes a pixel).
    if (type == PNG_COLOR_TYPE_GRAY || transparency.expand)
        png_set_expand(png);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    int width = static_cast<int>(png_get_image_width(png, info));
    int height = static_cast<int>(png_get_image_height(png, info));
    int channels = png_get_channels(png, info);
    bool palette = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    picture.surface = newPictureSurface(width, height, 8 * channels, palette ? 0 : kByteR, palette ? 0 : kByteG,
                                        palette ? 0 : kByteB, channels == 4 ? kByteA : 0);
    if (picture.surface == nullptr)
        return false;
    if (palette)
        copyPalette(png, info, picture.surface->format->palette);
    else if (channels == 1)
        greyPalette(picture.surface->format->palette);
    setColourKey(picture.surface, transparency);

    picture.rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        picture.rows[y] = static_cast<png_bytep>(picture.surface->pixels) + y * picture.surface->pitch;
    png_read_image(png, picture.rows.data());
    return true;
}

} // namespace

SDL_Surface *decodePng(const uint8_t *bytes, size_t size) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, escapeOnError, keepQuiet);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SDL_OutOfMemory();
        return nullptr;
    }
    PngBytes file{bytes, size, 0};
    png_set_read_fn(png, &file, readBytes);
    PngPicture picture;
    bool decoded = runDecoder(png, info, picture);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        SDL_FreeSurface(picture.surface);
        return nullptr;
    }
    return picture.surface;
}
