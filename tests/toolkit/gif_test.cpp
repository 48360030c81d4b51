// GIFs decoded through giflib against SDL_image's own loader: the same size,
// index bytes, palette and colour key, for the kinds of GIF a pack may hold,
// and null for damaged ones.
#include "toolkit/gif.h"
#include "tests/support/dummy_video.h"

#include <SDL/SDL_image.h>
#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes small GIFs with giflib, one for each entry of a shape table, and checks that decodeGif
// and SDL_image's loader agree on them pixel index by pixel index. The writer is the common base:
// the comparison test runs it over the whole table, and the damage test runs it once and then cuts
// up the bytes it produced. Pixels and colours come from fixed formulas, so a failure repeats
// exactly.
struct GifShape {
    const char *what;
    int width, height;
    int colours;     // entries of the colour table: a power of two, 2..256
    bool local;      // the table belongs to the image, not the file
    bool interlaced; // rows stored in four passes
    int transparent; // index, or -1 for no graphic control block
    int left, top;   // the image's place on the GIF's screen
};

// The first entry is also the file DamagedFilesGiveNull cuts up, which relies on its 256-entry
// table belonging to the file and on no control block coming before the image. A transparent index
// has to stay below the entry's colour count.
const GifShape kShapes[] = {
    {"plain, 256 colours", 37, 23, 256, false, false, -1, 0, 0},
    {"interlaced", 19, 29, 16, false, true, -1, 0, 0},
    {"local table", 24, 10, 64, true, false, -1, 0, 0},
    {"transparent index", 16, 16, 8, false, false, 5, 0, 0},
    {"two colours, interlaced, local", 9, 17, 2, true, true, 1, 0, 0},
    {"offset on a larger screen", 12, 8, 4, false, false, -1, 5, 3},
};

// Returns true only if each giflib call succeeded. After a failure the later writes are skipped
// through ok, but the colour map is still freed and the file still closed.
bool writeTestGif(const std::string &path, const GifShape &shape) {
    int error = 0;
    // The false lets giflib overwrite an existing file, which the comparison test needs because it
    // writes test.gif again for each shape.
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr)
        return false;
    std::vector<GifColorType> colours(static_cast<size_t>(shape.colours));
    for (int i = 0; i < shape.colours; ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i),
                                  static_cast<GifByteType>(i * 11)};
    ColorMapObject *map = GifMakeMapObject(shape.colours, colours.data());
    // The screen is just large enough for the image at its offset: 12x8 at (5, 3) makes a 17x11
    // screen. The colour table goes either here or with the image, never in both places.
    bool ok = EGifPutScreenDesc(gif, shape.width + shape.left, shape.height + shape.top, 8, 0,
                                shape.local ? nullptr : map) == GIF_OK;
    // A graphic control block applies to the image that follows it, so it must be written before
    // the image descriptor.
    if (ok && shape.transparent >= 0) {
        GraphicsControlBlock control{0, false, 0, shape.transparent};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, shape.left, shape.top, shape.width, shape.height, shape.interlaced,
                                shape.local ? map : nullptr) == GIF_OK;
    // The file holds rows in the order the reader expects them.
    std::vector<int> order;
    if (shape.interlaced) {
        // For a height of 17 the passes hold rows 0 8 16, then 4 12, then 2 6 10 14, then the odd
        // rows 1 to 15: 3 + 2 + 4 + 8 = 17, each row once. giflib writes lines as they are handed
        // over, so this order has to be made here.
        const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < shape.height; y += steps[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < shape.height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> row(static_cast<size_t>(shape.width));
    for (int y : order) {
        // Neighbouring rows are shifted by 3 indices, so a decoder that mixes up the passes gives
        // different bytes. With 8 colours, index 5 appears at x = 3, y = 0 (21 % 8), so the
        // transparent index really occurs in the picture.
        for (int x = 0; x < shape.width; ++x)
            row[x] = static_cast<GifPixelType>((x * 7 + y * 3) % shape.colours);
        ok = ok && EGifPutLine(gif, row.data(), shape.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The close comes first in the expression so that it runs even when ok is already false.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// Takes only the w index bytes of each row, since the pitch may be longer and the padding has no
// defined content. It holds for 8-bit surfaces, where one pixel is one byte.
std::string indexBytes(SDL_Surface *surface) {
    std::string bytes;
    for (int y = 0; y < surface->h; ++y)
        bytes.append(static_cast<const char *>(surface->pixels) + y * surface->pitch, surface->w);
    return bytes;
}

class GifTest : public DummyVideoTest {};

TEST_F(GifTest, DecodesAsSdlImageDoes) {
    openScreen(16, 16);
    const std::string folder = makeTempDir("gif");
    for (const GifShape &shape : kShapes) {
        SCOPED_TRACE(shape.what);
        const std::string path = folder + "test.gif";
        ASSERT_TRUE(writeTestGif(path, shape));
        SDL_Surface *ours = decodeGif(path.c_str());
        SDL_Surface *theirs = IMG_Load(path.c_str());
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(ours->w, theirs->w);
        EXPECT_EQ(ours->h, theirs->h);
        EXPECT_EQ(ours->format->BitsPerPixel, 8);
        EXPECT_TRUE(indexBytes(ours) == indexBytes(theirs));
        const SDL_Palette *a = ours->format->palette, *b = theirs->format->palette;
        // Stops the test on unequal counts, because the loop below indexes both palettes with one
        // bound.
        ASSERT_EQ(a->ncolors, b->ncolors);
        for (int i = 0; i < a->ncolors; ++i) {
            EXPECT_EQ(a->colors[i].r, b->colors[i].r) << "entry " << i;
            EXPECT_EQ(a->colors[i].g, b->colors[i].g) << "entry " << i;
            EXPECT_EQ(a->colors[i].b, b->colors[i].b) << "entry " << i;
        }
        EXPECT_EQ(ours->flags & SDL_SRCCOLORKEY, theirs->flags & SDL_SRCCOLORKEY);
        // The key value means something only while the flag is set.
        if ((theirs->flags & SDL_SRCCOLORKEY) != 0) {
            EXPECT_EQ(ours->format->colorkey, theirs->format->colorkey);
        }
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

TEST_F(GifTest, DamagedFilesGiveNull) {
    openScreen(16, 16);
    const std::string folder = makeTempDir("gifbad");
    const std::string good = folder + "good.gif";
    ASSERT_TRUE(writeTestGif(good, kShapes[0]));
    FILE *file = std::fopen(good.c_str(), "rb");
    std::string bytes(4096, '\0');
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    std::fclose(file);
    struct Damage {
        const char *what;
        std::string bytes;
    };
    const Damage damages[] = {
        {"empty", ""},
        {"header only", bytes.substr(0, 13)},
        {"cut in the image data", bytes.substr(0, bytes.size() / 2)},
        {"no image, only the trailer", bytes.substr(0, 13 + 3 * 256) + ";"},
        {"not a GIF", "PNG and then some"},
    };
    for (const Damage &damage : damages) {
        const std::string path = folder + "bad.gif";
        FILE *out = std::fopen(path.c_str(), "wb");
        std::fwrite(damage.bytes.data(), 1, damage.bytes.size(), out);
        std::fclose(out);
        EXPECT_EQ(decodeGif(path.c_str()), nullptr) << damage.what;
    }
    EXPECT_EQ(decodeGif((folder + "missing.gif").c_str()), nullptr);
}

} // namespace
