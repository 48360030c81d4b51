#include "photo_input.h"

#include "shell/photo_file.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <libexif/exif-data.h>
#include <opencv2/core.hpp>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

std::string sizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height) + " pixels";
}

std::string megapixels(long long pixels) {
    if (pixels % 1000000 == 0)
        return std::to_string(pixels / 1000000) + " megapixels";
    return std::to_string(pixels) + " pixels";
}

// The header's size against the limits, before a pixel is decoded: a
// 100-megapixel picture takes 300 MB as RGB, and a bigger header may lie.
bool sizeAllowed(long long width, long long height, long long maxPixels, std::string &reason) {
    if (width < kMinPhotoSide || height < kMinPhotoSide) {
        reason = "too small: " + sizeText(width, height) + ", each side needs at least " +
                 std::to_string(kMinPhotoSide);
        return false;
    }
    if (width * height > maxPixels) {
        reason = "too large: " + sizeText(width, height) + ", over " + megapixels(maxPixels);
        return false;
    }
    return true;
}

// ---- JPEG ------------------------------------------------------------------

// libjpeg reports errors through a callback that must not return; the jump
// back to readJpeg is the library's documented way out.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf escape;
    bool truncated = false;
    char message[JMSG_LENGTH_MAX] = "";
};

void jpegFail(j_common_ptr jpeg) {
    JpegErrors *errors = reinterpret_cast<JpegErrors *>(jpeg->err);
    jpeg->err->format_message(jpeg, errors->message);
    std::longjmp(errors->escape, 1);
}

// A file that ends early is only a warning to libjpeg, which fills the rest
// with grey; here it makes the photo unusable.
void jpegWarn(j_common_ptr jpeg, int level) {
    if (level < 0 && jpeg->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors *>(jpeg->err)->truncated = true;
}

// CMYK as libjpeg hands it over: Adobe's files store the inks inverted.
void cmykRowToRgb(const uint8_t *cmyk, uint8_t *rgb, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = uint8_t((ink * k + 127) / 255);
        }
    }
}

// ---- EXIF orientation ------------------------------------------------------

// Cameras and phones store the sensor's rows as they came and say in EXIF's
// orientation tag (APP1) how to turn them for viewing; a photo taken upright
// on a phone is stored lying on its side.
constexpr int kExifMarker = JPEG_APP0 + 1;

// The orientation tag of the first EXIF block among the saved markers, 1
// (as stored) when there is none or it cannot be read.
int exifOrientation(jpeg_saved_marker_ptr marker) {
    static const uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    for (; marker != nullptr; marker = marker->next) {
        if (marker->marker != kExifMarker || marker->data_length < sizeof kExifHeader ||
            std::memcmp(marker->data, kExifHeader, sizeof kExifHeader) != 0)
            continue;
        ExifData *exif = exif_data_new_from_data(marker->data, marker->data_length);
        if (exif == nullptr)
            return 1;
        int orientation = 1;
        ExifEntry *entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 &&
            entry->size >= 2)
            orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
        exif_data_unref(exif);
        return orientation;
    }
    return 1;
}

// Turns the stored rows to how the photo is meant to be seen. Values outside
// 1..8 are taken as 1.
void turnUpright(cv::Mat &rgb, int orientation) {
    cv::Mat turned;
    switch (orientation) {
    case 2: // mirrored left to right
        cv::flip(rgb, turned, 1);
        break;
    case 3: // upside down
        cv::rotate(rgb, turned, cv::ROTATE_180);
        break;
    case 4: // mirrored top to bottom
        cv::flip(rgb, turned, 0);
        break;
    case 5: // mirrored along the main diagonal
        cv::transpose(rgb, turned);
        break;
    case 6: // stored turned a quarter anticlockwise
        cv::rotate(rgb, turned, cv::ROTATE_90_CLOCKWISE);
        break;
    case 7: // mirrored along the other diagonal
        cv::transpose(rgb, turned);
        cv::flip(turned, turned, -1);
        break;
    case 8: // stored turned a quarter clockwise
        cv::rotate(rgb, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    default:
        return;
    }
    rgb = turned;
}

bool readJpeg(FILE *file, cv::Mat &rgb, long long maxPixels, std::string &reason) {
    jpeg_decompress_struct jpeg;
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegWarn;
    std::vector<uint8_t> cmyk;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&jpeg);
        rgb.release();
        reason = std::string("damaged JPEG: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_save_markers(&jpeg, kExifMarker, 0xffff);
    jpeg_read_header(&jpeg, TRUE);
    if (!sizeAllowed(jpeg.image_width, jpeg.image_height, maxPixels, reason)) {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    bool ink = jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK;
    jpeg.out_color_space = ink ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&jpeg);
    rgb.create(int(jpeg.output_height), int(jpeg.output_width), CV_8UC3);
    if (ink)
        cmyk.resize(size_t(jpeg.output_width) * 4);
    while (jpeg.output_scanline < jpeg.output_height && !errors.truncated) {
        uint8_t *row = rgb.ptr<uint8_t>(int(jpeg.output_scanline));
        JSAMPROW rows[1] = {ink ? cmyk.data() : row};
        jpeg_read_scanlines(&jpeg, rows, 1);
        if (ink)
            cmykRowToRgb(cmyk.data(), row, int(jpeg.output_width), jpeg.saw_Adobe_marker);
    }
    int orientation = exifOrientation(jpeg.marker_list);
    if (!errors.truncated)
        jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    if (errors.truncated) {
        rgb.release();
        reason = "truncated JPEG";
        return false;
    }
    turnUpright(rgb, orientation);
    return true;
}

// ---- PNG -------------------------------------------------------------------

struct PngErrors {
    jmp_buf escape;
    char message[200] = "";
};

void pngFail(png_structp png, png_const_charp message) {
    PngErrors *errors = static_cast<PngErrors *>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->escape, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// Alpha is laid over black: what shows through a transparent photo is night.
void dropAlpha(const uint8_t *rgba, uint8_t *rgb, int width) {
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3)
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t((rgba[c] * rgba[3] + 127) / 255);
}

bool readPng(FILE *file, cv::Mat &rgb, long long maxPixels, std::string &reason) {
    PngErrors errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, pngFail, pngWarn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "out of memory";
        return false;
    }
    cv::Mat rgba;
    std::vector<png_bytep> rows; // made before the jump point: a jump skips no destructor
    if (setjmp(errors.escape)) {
        png_destroy_read_struct(&png, &info, nullptr);
        rgb.release();
        reason = std::string("damaged or truncated PNG: ") + errors.message;
        return false;
    }
    png_init_io(png, file);
    // Sides past libpng's default cap of a million pixels are still within
    // the 100-megapixel limit checked below.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);
    if (!sizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info), maxPixels, reason)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png); // palette to RGB, small greys to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    rgba.create(height, width, CV_8UC4);
    rows.resize(size_t(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = rgba.ptr<uint8_t>(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    rgb.create(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        dropAlpha(rgba.ptr<uint8_t>(y), rgb.ptr<uint8_t>(y), width);
    return true;
}

// ---- GIF -------------------------------------------------------------------

// The transparent index of a graphic control block, or -1.
int transparentIndex(const GifByteType *block) {
    return block[0] >= 4 && (block[1] & 1) ? block[4] : -1;
}

// Draws the frame's lines onto the screen picture, clipped to it.
bool readGifFrame(GifFileType *gif, cv::Mat &rgb, int transparent) {
    const GifImageDesc &frame = gif->Image;
    const ColorMapObject *colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0)
        return false;
    std::vector<GifPixelType> line(size_t(frame.Width));
    // Interlaced frames store rows in four passes.
    static const int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = frame.Interlace ? kPassStart[pass] : 0, step = frame.Interlace ? kPassStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                return false;
            int y = frame.Top + row;
            if (y < 0 || y >= rgb.rows)
                continue;
            uint8_t *out = rgb.ptr<uint8_t>(y);
            for (int i = 0; i < frame.Width; ++i) {
                int x = frame.Left + i, index = line[size_t(i)];
                if (x < 0 || x >= rgb.cols || index == transparent || index >= colours->ColorCount)
                    continue;
                const GifColorType &c = colours->Colors[index];
                out[x * 3] = c.Red;
                out[x * 3 + 1] = c.Green;
                out[x * 3 + 2] = c.Blue;
            }
        }
    }
    return true;
}

// giflib reads through a callback: here from the photo's FILE, which may
// be a file in memory, without a descriptor of its own.
int readGifBytes(GifFileType *gif, GifByteType *into, int wanted) {
    if (wanted <= 0)
        return 0;
    return int(std::fread(into, 1, size_t(wanted), static_cast<FILE *>(gif->UserData)));
}

bool readGif(FILE *file, cv::Mat &rgb, long long maxPixels, std::string &reason) {
    int error = 0;
    GifFileType *gif = DGifOpen(file, readGifBytes, &error);
    if (gif == nullptr) {
        reason = std::string("damaged GIF: ") + GifErrorString(error);
        return false;
    }
    bool ok = sizeAllowed(gif->SWidth, gif->SHeight, maxPixels, reason);
    int transparent = -1;
    bool drawn = false;
    if (ok)
        rgb = cv::Mat(gif->SHeight, gif->SWidth, CV_8UC3, cv::Scalar(0, 0, 0));
    while (ok && !drawn) {
        GifRecordType record;
        ok = DGifGetRecordType(gif, &record) == GIF_OK;
        if (ok && record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            ok = DGifGetExtension(gif, &code, &block) == GIF_OK;
            if (ok && code == GRAPHICS_EXT_FUNC_CODE && block)
                transparent = transparentIndex(block);
            while (ok && block)
                ok = DGifGetExtensionNext(gif, &block) == GIF_OK;
        } else if (ok && record == IMAGE_DESC_RECORD_TYPE) {
            ok = DGifGetImageDesc(gif) == GIF_OK && readGifFrame(gif, rgb, transparent);
            drawn = ok;
        } else if (ok) {
            ok = false; // the file ends before its first picture
        }
        if (!ok && reason.empty())
            reason = "damaged or truncated GIF";
    }
    DGifCloseFile(gif, &error);
    if (!ok)
        rgb.release();
    return ok;
}

bool startsWith(const uint8_t *bytes, size_t count, const char *magic, size_t length) {
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

} // namespace

bool readPhoto(const std::string &path, cv::Mat &rgb, std::string &reason, long long maxPixels) {
    rgb.release();
    int fd = openPhotoFile(path, reason);
    if (fd < 0)
        return false;
    File file(fdopen(fd, "rb"));
    if (!file) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    return readPhotoFile(file.get(), rgb, reason, maxPixels);
}

bool readPhotoFile(FILE *file, cv::Mat &rgb, std::string &reason, long long maxPixels) {
    rgb.release();
    uint8_t magic[8] = {};
    size_t count = std::fread(magic, 1, sizeof magic, file);
    std::rewind(file);
    if (startsWith(magic, count, "\xff\xd8\xff", 3))
        return readJpeg(file, rgb, maxPixels, reason);
    if (startsWith(magic, count, "\x89PNG\r\n\x1a\n", 8))
        return readPng(file, rgb, maxPixels, reason);
    if (startsWith(magic, count, "GIF87a", 6) || startsWith(magic, count, "GIF89a", 6))
        return readGif(file, rgb, maxPixels, reason);
    reason = count == 0 ? "empty file" : "not a JPEG, PNG or GIF picture";
    return false;
}

bool readPhotoBytes(const uint8_t *bytes, size_t size, cv::Mat &rgb, std::string &reason, long long maxPixels) {
    rgb.release();
    if (size == 0) {
        reason = "empty file";
        return false;
    }
    // Read as a file in memory, by the very code that reads a file on disk.
    File file(fmemopen(const_cast<uint8_t *>(bytes), size, "rb"));
    if (!file) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    return readPhotoFile(file.get(), rgb, reason, maxPixels);
}
