// The program's own JPEG and PNG decoders, used where SDL_image is not,
// against Debian's SDL_image 1.2: the same surface, format, flags, palette,
// colour key and pixel bytes for the pack's pictures and for files of every
// kind written from them; a damaged file fails in both or in neither, and
// the decoders never crash on it.
#include "tests/loaded_picture.h"
#include "tests/standins/picture_variants.h"
#include "tests/standins/surface_differences.h"
#include "tests/support/dummy_video.h"
#include "toolkit/standins/image_load.h"

#include <SDL/SDL_image.h>
#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const std::string kPack = BUILT_PACK_DIR;

// Both decoders on the file at `path`: both fail, ours with a reason, or both
// give the same surface.
void expectSameDecoding(const std::string &path) {
    // SDL_image goes first and the error text is cleared after it, so whatever SDL_GetError
    // returns below was set by our decoder.
    SDL_Surface *theirs = IMG_Load(path.c_str());
    SDL_ClearError();
    SDL_Surface *ours = loadImageFile(path.c_str());
    if (theirs == nullptr) {
        EXPECT_EQ(ours, nullptr) << "SDL_image refuses it";
        EXPECT_STRNE(SDL_GetError(), "");
    } else if (ours == nullptr) {
        ADD_FAILURE() << "only SDL_image decodes it; ours says " << SDL_GetError();
    } else {
        // surfaceDifferences returns an empty string for equal surfaces and otherwise a
        // description, which the failed expectation then prints.
        EXPECT_EQ(surfaceDifferences(theirs, ours), "");
    }
    // Either pointer may be null here, which SDL_FreeSurface accepts.
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
}

// A file that cannot be opened gives an empty string, not a failure. Binary mode keeps the bytes
// as they are on disk.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::string &bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a decoder opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

Pixels packPixels(const std::string &name) {
    LoadedPicture loaded = loadPicture(kPack + name);
    // ASSERT_TRUE returns without a value and would not compile in a function that returns Pixels,
    // so a failed load is recorded and the test carries on.
    EXPECT_TRUE(loaded.loaded) << name << ": " << IMG_GetError();
    return Pixels{loaded.width, loaded.height, loaded.rgba};
}

// Bytes that look like nothing, the same on every run.
std::string noise(size_t length) {
    std::string bytes;
    uint32_t state = 12345;
    for (size_t i = 0; i < length; ++i) {
        // The unsigned state wraps modulo 2 to the power 32, which is well defined. From 12345 the
        // first step gives 3554416254.
        state = state * 1103515245 + 12345;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after a few
        // steps; the lowest merely alternates. The first state above yields the byte 220.
        bytes.push_back(static_cast<char>(state >> 16));
    }
    return bytes;
}

class StandinImageTest : public DummyVideoTest {
  protected:
    void SetUp() override {
        openScreen(16, 16);
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        // Paths are built as folder plus a file name, so the returned name has to end with a
        // slash.
        folder = makeTempDir("standin-image");
    }
    std::string folder;
};

// Without this the comparisons below could hold the decoders against
// themselves: IMG_Load must be SDL_image's own.
TEST_F(StandinImageTest, ComparesWithTheRealLibrary) {
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&IMG_Load), &where), 0);
    EXPECT_NE(std::strstr(where.dli_fname, "libSDL_image"), nullptr) << where.dli_fname;
}

TEST_F(StandinImageTest, PackPicturesDecodeAlike) {
    for (const char *name : {"BG.jpg", "Snowcrest.png", "SANTA_LEFT.png", "SANTA_RIGHT.png", "REINDEER_LEFT.png",
                             "REINDEER_RIGHT.png", "STAR.png", "Flake1.png", "Flake2.png", "Flake3.png",
                             "Flake4.png", "Flake5.png", "Flake6.png"}) {
        SCOPED_TRACE(name);
        // expectSameDecoding also passes when both decoders fail, so a missing or unreadable pack
        // picture would go unnoticed. Loading it once with SDL_image first rules that out.
        SDL_Surface *theirs = IMG_Load((kPack + name).c_str());
        ASSERT_NE(theirs, nullptr) << IMG_GetError();
        SDL_FreeSurface(theirs);
        expectSameDecoding(kPack + name);
    }
}

// A stretch of the pack's background with sky, hills and snow; odd sizes, so
// that no block or byte lines up with the picture's edges.
const JpegVariant kJpegVariants[] = {
    // name                       colours            sampling  progr. quality restarts arithmetic
    {"baseline 4:2:0", JpegColours::Rgb, 2, 2, false, 90, 0, false},
    {"progressive", JpegColours::Rgb, 2, 2, true, 90, 0, false},
    {"grey", JpegColours::Grey, 1, 1, false, 85, 0, false},
    {"grey, progressive", JpegColours::Grey, 1, 1, true, 85, 0, false},
    {"4:2:2", JpegColours::Rgb, 2, 1, false, 75, 0, false},
    {"4:4:0", JpegColours::Rgb, 1, 2, false, 75, 0, false},
    {"4:4:4", JpegColours::Rgb, 1, 1, false, 95, 0, false},
    {"4:1:1", JpegColours::Rgb, 4, 1, false, 60, 0, false},
    {"low quality", JpegColours::Rgb, 2, 2, false, 10, 0, false},
    {"restart markers", JpegColours::Rgb, 2, 2, false, 90, 1, false},
    {"arithmetic coding", JpegColours::Rgb, 2, 2, false, 90, 0, true},
    {"CMYK", JpegColours::Cmyk, 1, 1, false, 90, 0, false},
    {"YCCK", JpegColours::Ycck, 2, 2, false, 90, 0, false},
};

TEST_F(StandinImageTest, JpegKindsDecodeAlike) {
    Pixels background = packPixels("BG.jpg");
    // With 4:2:0 sampling a JPEG is coded in units of 16 x 16 pixels. 97 is 6 x 16 + 1 and 61 is 3
    // x 16 + 13, so the last column and row of units are only partly picture. 17 x 3 spills one
    // pixel into a second unit, and 1 x 1 is the smallest picture there can be.
    const Pixels sizes[] = {cropPixels(background, background.width / 3, background.height / 2, 97, 61),
                            cropPixels(background, 5, 7, 1, 1), cropPixels(background, 0, 0, 17, 3)};
    for (const JpegVariant &variant : kJpegVariants) {
        for (const Pixels &pixels : sizes) {
            SCOPED_TRACE(std::string(variant.name) + ", " + std::to_string(pixels.width) + " x " +
                         std::to_string(pixels.height));
            // Each variant overwrites the same file, which works because both decoders have
            // finished with it before the next one is written.
            const std::string path = folder + "variant.jpg";
            ASSERT_TRUE(writeJpegVariant(path, pixels, variant));
            expectSameDecoding(path);
        }
    }
}

// For a palette picture the tRNS list holds one alpha per entry from index 0, and entries past its
// end are opaque: {255, 255, 255, 0, 255} clears entry 3 alone. The lists cover no, one and two
// clear entries as well as translucent ones. A palette must fit its depth, so 4 bits allow at most
// 16 entries and 2 bits at most 4. Other tests pick rows by index, so a row added anywhere but at
// the end shifts their choice.
const PngVariant kPngVariants[] = {
    // name                      colour type                  depth interlaced  tRNS  palette size
    {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, 0},
    {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {}, 0},
    {"RGBA, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}, 0},
    {"RGB", PNG_COLOR_TYPE_RGB, 8, false, {}, 0},
    {"RGB, 16 bits, interlaced", PNG_COLOR_TYPE_RGB, 16, true, {}, 0},
    {"RGB, transparent colour", PNG_COLOR_TYPE_RGB, 8, false, {1}, 0},
    {"RGB, 16 bits, transparent colour", PNG_COLOR_TYPE_RGB, 16, false, {1}, 0},
    {"grey", PNG_COLOR_TYPE_GRAY, 8, false, {}, 0},
    {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, {}, 0},
    {"grey, 4 bits, interlaced", PNG_COLOR_TYPE_GRAY, 4, true, {}, 0},
    {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, {}, 0},
    {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, {}, 0},
    {"grey, transparent value", PNG_COLOR_TYPE_GRAY, 8, false, {1}, 0},
    {"grey, 4 bits, transparent value", PNG_COLOR_TYPE_GRAY, 4, false, {1}, 0},
    {"grey, 16 bits, transparent value", PNG_COLOR_TYPE_GRAY, 16, true, {1}, 0},
    {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, 0},
    {"grey with alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, {}, 0},
    {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, {}, 200},
    {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, {}, 256},
    {"palette, 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, {}, 11},
    {"palette, 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, {}, 3},
    {"palette, 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, {}, 2},
    {"palette, first entry clear", PNG_COLOR_TYPE_PALETTE, 8, false, {0}, 200},
    {"palette, one entry clear", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 255, 255, 0, 255}, 200},
    {"palette, 4 bits, one entry clear", PNG_COLOR_TYPE_PALETTE, 4, false, {255, 0}, 11},
    {"palette, two entries clear", PNG_COLOR_TYPE_PALETTE, 8, false, {0, 255, 0}, 200},
    {"palette, 2 bits, two entries clear", PNG_COLOR_TYPE_PALETTE, 2, true, {0, 0}, 3},
    {"palette, translucent entries", PNG_COLOR_TYPE_PALETTE, 8, false, {0, 128, 255, 64}, 200},
    {"palette, one translucent entry", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 255, 254}, 200},
    {"palette, tRNS all opaque", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 255}, 200},
};

TEST_F(StandinImageTest, PngKindsDecodeAlike) {
    Pixels santa = packPixels("SANTA_LEFT.png");
    // Narrow depths do not fill whole bytes at these widths: 53 pixels at 1 bit need 7 bytes and
    // leave 3 bits unused. In an interlaced 1 x 1 picture only the first of the seven passes holds
    // a pixel; the others are empty and must be skipped.
    const Pixels sizes[] = {cropPixels(santa, santa.width / 4, santa.height / 4, 53, 41),
                            cropPixels(santa, santa.width / 2, santa.height / 2, 1, 1),
                            cropPixels(santa, 0, santa.height / 3, santa.width, 5)};
    for (const PngVariant &variant : kPngVariants) {
        for (const Pixels &pixels : sizes) {
            SCOPED_TRACE(std::string(variant.name) + ", " + std::to_string(pixels.width) + " x " +
                         std::to_string(pixels.height));
            const std::string path = folder + "variant.png";
            ASSERT_TRUE(writePngVariant(path, pixels, variant));
            expectSameDecoding(path);
        }
    }
}

// Damage of the kinds a copy or a disk gives, to pictures of each decoder's
// paths: the decoders fail, or give what SDL_image gives, and never crash.
TEST_F(StandinImageTest, DamagedFilesDecodeAlike) {
    Pixels background = packPixels("BG.jpg");
    Pixels santa = packPixels("SANTA_LEFT.png");
    Pixels part = cropPixels(background, background.width / 2, background.height / 3, 45, 29);
    Pixels figure = cropPixels(santa, santa.width / 5, santa.height / 5, 45, 29);
    struct Source {
        std::string path;
        bool written;
    };
    // The files are written while this array is initialised, where no assertion can stand. Each
    // result is kept in written and asserted at the start of that source's turn in the loop.
    const Source sources[] = {
        {folder + "baseline.jpg", writeJpegVariant(folder + "baseline.jpg", part, kJpegVariants[0])},
        {folder + "progressive.jpg", writeJpegVariant(folder + "progressive.jpg", part, kJpegVariants[1])},
        {folder + "rgba.png", writePngVariant(folder + "rgba.png", figure, kPngVariants[0])},
        {folder + "interlaced.png", writePngVariant(folder + "interlaced.png", figure, kPngVariants[2])},
        {folder + "palette.png", writePngVariant(folder + "palette.png", figure, kPngVariants[16])},
    };
    for (const Source &source : sources) {
        ASSERT_TRUE(source.written) << source.path;
        const std::string whole = readFile(source.path);
        std::string flipped = whole;
        // XOR with a value other than zero changes the byte whatever it was, so this copy is sure
        // to differ from the whole file in exactly one place.
        flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
        struct Damage {
            const char *what;
            std::string bytes;
        };
        // The lengths are chosen around PNG's layout. Its signature is 8 bytes and the header
        // chunk ends at byte 33, so 30 bytes stop inside that chunk's checksum. The closing chunk
        // is 12 bytes long, so dropping 12 leaves the picture data complete but the end unmarked.
        // A JPEG cut at the same places loses other parts, including its end marker.
        const Damage damages[] = {
            {"empty", ""},
            {"the first bytes only", whole.substr(0, 30)},
            {"cut in half", whole.substr(0, whole.size() / 2)},
            {"the last bytes missing", whole.substr(0, whole.size() - 12)},
            {"a byte changed", flipped},
            {"noise after the signature", whole.substr(0, 8) + noise(whole.size())},
        };
        for (const Damage &damage : damages) {
            SCOPED_TRACE(source.path + ", " + damage.what);
            // The name has no suffix, so the format can only be told from the bytes. For the empty
            // file there is nothing to tell it from.
            const std::string path = folder + "damaged";
            writeFile(path, damage.bytes);
            expectSameDecoding(path);
        }
    }
}

// A picture read from memory, from where the stream stands, is the one read
// from its file; the stream is closed only when asked.
TEST_F(StandinImageTest, StreamsDecodeAsFiles) {
    for (const char *name : {"BG.jpg", "Flake1.png"}) {
        SCOPED_TRACE(name);
        const std::string bytes = "leading bytes" + readFile(kPack + name);
        SDL_RWops *stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // 13 is the length of "leading bytes". A decoder that rewound to the start of the stream,
        // instead of reading from its current position, would meet that text and fail.
        ASSERT_EQ(SDL_RWseek(stream, 13, RW_SEEK_SET), 13);
        SDL_Surface *fromStream = loadImageStream(stream, false);
        // The false above leaves the stream with the caller. If loadImageStream had closed it
        // anyway, this call would work on a freed stream.
        SDL_RWclose(stream);
        SDL_Surface *fromFile = loadImageFile((kPack + name).c_str());
        ASSERT_NE(fromStream, nullptr) << SDL_GetError();
        ASSERT_NE(fromFile, nullptr) << SDL_GetError();
        EXPECT_EQ(surfaceDifferences(fromFile, fromStream), "");
        SDL_FreeSurface(fromStream);
        SDL_FreeSurface(fromFile);
    }
    // A null stream has to be refused even when closing is requested, since there is nothing to
    // close.
    EXPECT_EQ(loadImageStream(nullptr, true), nullptr);
}

// BMP goes through SDL's own reader, as SDL_image reads it.
TEST_F(StandinImageTest, BmpDecodesAlike) {
    SDL_Surface *flake = IMG_Load((kPack + "Flake2.png").c_str());
    ASSERT_NE(flake, nullptr) << IMG_GetError();
    const std::string path = folder + "flake.bmp";
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        // Zero masks let SDL choose its default layout for the depth.
        SDL_Surface *converted = SDL_CreateRGBSurface(SDL_SWSURFACE, flake->w, flake->h, depth, 0, 0, 0, 0);
        ASSERT_NE(converted, nullptr);
        // How faithfully the flake survives this conversion does not matter: both decoders are
        // given the same BMP file, and only their results are compared.
        SDL_BlitSurface(flake, nullptr, converted, nullptr);
        ASSERT_EQ(SDL_SaveBMP(converted, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(converted);
        expectSameDecoding(path);
    }
    SDL_FreeSurface(flake);
}

// SDL 1.2 keeps a surface's pitch in 16 bits: a wider picture would get a
// buffer too small for its rows. It is refused instead (SDL_image overruns).
TEST_F(StandinImageTest, PicturesTooWideForSdlAreRefused) {
    Pixels row;
    // The largest 16-bit pitch is 65,535, so 66,000 would be kept as 464.
    row.width = 22000; // 66,000 bytes a row at 24 bits
    row.height = 1;
    row.rgba.assign(static_cast<size_t>(row.width) * 4, 200);
    ASSERT_TRUE(writePngVariant(folder + "wide.png", row, kPngVariants[3]));
    ASSERT_TRUE(writeJpegVariant(folder + "wide.jpg", row, kJpegVariants[0]));
    for (const char *name : {"wide.png", "wide.jpg"}) {
        SCOPED_TRACE(name);
        SDL_ClearError();
        // Only our decoder is called on these two files. expectSameDecoding would also run
        // SDL_image on them, which must not happen at this width.
        EXPECT_EQ(loadImageFile((folder + name).c_str()), nullptr);
        EXPECT_STRNE(SDL_GetError(), "");
    }
    row.width = 16000; // 64,000 bytes: still fits
    // The buffer holds four values a pixel, so it shrinks from 88,000 to 64,000, and those that
    // remain are still 200.
    row.rgba.resize(static_cast<size_t>(row.width) * 4);
    ASSERT_TRUE(writePngVariant(folder + "wide.png", row, kPngVariants[3]));
    // At this width SDL_image can take part again, which shows that the refusal above does not
    // reach pictures that fit.
    expectSameDecoding(folder + "wide.png");
}

// What the decoders do not read fails with a reason, and no picture.
TEST_F(StandinImageTest, OtherFilesAreRefused) {
    writeFile(folder + "words.png", "This is not a picture at all.\n");
    writeFile(folder + "empty.jpg", "");
    // The literal has no zero byte, so the string keeps all 8 bytes of the PNG signature. The file
    // passes a signature check and then ends before its first chunk.
    writeFile(folder + "signature.png", "\x89PNG\r\n\x1A\n");
    // On Linux a directory can be opened for reading and only the read fails, so this path
    // exercises a later failure than missing.png, which is never created.
    makeTempDir("standin-image/folder.png");
    for (const std::string &path : {kPack + "COL01.gif", folder + "words.png", folder + "empty.jpg",
                                    folder + "signature.png", folder + "folder.png", folder + "missing.png"}) {
        SCOPED_TRACE(path);
        // Cleared for every path, so that a reason left by the previous file cannot stand in for
        // one this file failed to set.
        SDL_ClearError();
        EXPECT_EQ(loadImageFile(path.c_str()), nullptr);
        EXPECT_STRNE(SDL_GetError(), "");
    }
    EXPECT_EQ(imageFormatsReady(IMG_INIT_JPG | IMG_INIT_PNG), IMG_INIT_JPG | IMG_INIT_PNG);
    SDL_ClearError();
    // The answer holds only the requested formats that are ready. Asking for PNG and TIFF gives
    // PNG alone, and the shortfall has to leave an error text as well.
    EXPECT_EQ(imageFormatsReady(IMG_INIT_PNG | IMG_INIT_TIF), IMG_INIT_PNG);
    EXPECT_STRNE(SDL_GetError(), "");
}

} // namespace
