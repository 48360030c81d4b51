// Nearest-neighbour scaling by block replication, and the alpha shift.
#include "tests/support/dummy_video.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

#include <vector>

namespace {

// Every pixel different: column in the low byte, row in the next.
SDL_Surface *numbered(int w, int h, int bits = 32) {
    // The number fits in 16 bits, so both depths hold it whole, whatever the masks say. Column and
    // row each wrap at 256: column 1023 reads back as 255.
    SDL_Surface *s = bits == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0)
                                : makeSurface(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            putPixel(s, x, y, static_cast<uint32_t>((x & 0xFF) | (y & 0xFF) << 8));
    return s;
}

// The source columns a scaled row holds, read back from the numbering.
std::vector<int> columnsOf(SDL_Surface *s, int row = 0) {
    std::vector<int> columns;
    for (int x = 0; x < s->w; ++x)
        columns.push_back(static_cast<int>(getPixel(s, x, row) & 0xFF));
    return columns;
}

// The same for the source rows along one column, taken from the second byte.
std::vector<int> rowsOf(SDL_Surface *s, int column = 0) {
    std::vector<int> rows;
    for (int y = 0; y < s->h; ++y)
        rows.push_back(static_cast<int>(getPixel(s, column, y) >> 8 & 0xFF));
    return rows;
}

// Replication written out pixel by pixel, blocks in row-major order.
std::vector<uint32_t> replicated(SDL_Surface *src, int width, int height) {
    // numbered() never exceeds 0xFFFF, so a pixel no block reaches keeps this fill and shows up as
    // a mismatch.
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0xDEADBEEF);
    double xScale = static_cast<double>(width) / src->w, yScale = static_cast<double>(height) / src->h;
    for (int i = 0; i < src->h; ++i)
        for (int j = 0; j < src->w; ++j) {
            // For 3 -> 5 the scale is 1.67: blocks start at 0, 1 and 3 and are two wide, so source
            // 1 overwrites the second column of source 0 and the row becomes 0 1 1 2 2. When
            // shrinking 5 -> 2, sources 0 to 2 all start at column 0 and 3 and 4 at column 1,
            // leaving 2 and 4.
            int x0 = static_cast<int>(j * xScale), y0 = static_cast<int>(i * yScale);
            // Counting up to a fractional scale gives blocks of the scale rounded up. In exact
            // arithmetic the last block then ends right at the edge, so the bounds test only
            // matters if the division rounds.
            for (int k = 0; k < yScale; ++k)
                for (int l = 0; l < xScale; ++l)
                    if (x0 + l < width && y0 + k < height)
                        out[static_cast<size_t>(y0 + k) * width + x0 + l] = getPixel(src, j, i);
        }
    return out;
}

// Row-major like replicated(), so the two vectors can be compared directly.
std::vector<uint32_t> pixelsOf(SDL_Surface *s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            out.push_back(getPixel(s, x, y));
    return out;
}

class ScaleTest : public DummyVideoTest {
  protected:
    void SetUp() override { openScreen(8, 8); }
};

} // namespace

TEST_F(ScaleTest, LaterBlocksWinAcrossColumnsAndRows) {
    const struct {
        int from, to;
        std::vector<int> sources;
    } cases[] = {
        {3, 4, {0, 1, 2, 2}}, {3, 5, {0, 1, 1, 2, 2}}, {2, 3, {0, 1, 1}}, {4, 2, {1, 3}},    {5, 2, {2, 4}},
        {10, 3, {3, 6, 9}},   {4, 4, {0, 1, 2, 3}},    {1, 3, {0, 0, 0}}, {6, 3, {1, 3, 5}}, {7, 1, {6}},
    };
    for (const auto &c : cases) {
        SDL_Surface *wide = numbered(c.from, 2), *tall = numbered(2, c.from);
        SDL_Surface *widened = scaleSurface(wide, static_cast<uint16_t>(c.to), 2);
        SDL_Surface *heightened = scaleSurface(tall, 2, static_cast<uint16_t>(c.to));
        ASSERT_NE(widened, nullptr);
        ASSERT_NE(heightened, nullptr);
        EXPECT_EQ(columnsOf(widened, 1), c.sources) << c.from << " -> " << c.to;
        EXPECT_EQ(rowsOf(heightened, 1), c.sources) << c.from << " -> " << c.to;
        for (SDL_Surface *s : {wide, tall, widened, heightened})
            SDL_FreeSurface(s);
    }
}

TEST_F(ScaleTest, AScreenWidthFromTheClassicPictureWidth) {
    SDL_Surface *src = numbered(1024, 1);
    SDL_Surface *out = scaleSurface(src, 1920, 1);
    std::vector<int> columns = columnsOf(out);
    // Blocks two wide starting at 0, 1, 3, 5, ...: 0, 1, 1, 2, 2, 3, 3, ...
    const std::vector<int> start{0, 1, 1, 2, 2, 3, 3};
    EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 7), start);
    // Source 1023 starts at 1023 * 1.875 = 1918.125, cut to 1918, and is two wide, so it fills the
    // last two columns.
    EXPECT_EQ(columns[1919], 1023 & 0xFF);
    EXPECT_EQ(columns[1918], 1023 & 0xFF);
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST_F(ScaleTest, MatchesReplicationPixelForPixel) {
    // Covers growing, shrinking, one axis growing while the other shrinks (160x100 -> 333x77), a
    // single pixel spread over everything, and an unchanged size, with both pixel depths among
    // them.
    const struct {
        int w, h, width, height, bits;
    } cases[] = {
        {7, 5, 13, 11, 32}, {13, 11, 7, 5, 32},     {5, 7, 2, 3, 16},        {1, 1, 3, 2, 32},
        {9, 9, 9, 9, 16},   {64, 48, 320, 240, 32}, {160, 100, 333, 77, 32}, {3, 200, 256, 17, 16},
    };
    for (const auto &c : cases) {
        SDL_Surface *src = numbered(c.w, c.h, c.bits);
        SDL_Surface *out = scaleSurface(src, static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height));
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->w, c.width);
        ASSERT_EQ(out->h, c.height);
        EXPECT_TRUE(pixelsOf(out) == replicated(src, c.width, c.height))
            << c.w << "x" << c.h << " -> " << c.width << "x" << c.height << " at " << c.bits;
        SDL_FreeSurface(out);
        SDL_FreeSurface(src);
    }
}

TEST_F(ScaleTest, TheSameSizeIsAnExactCopy) {
    SDL_Surface *src = numbered(37, 23);
    SDL_Surface *out = scaleSurface(src, 37, 23);
    EXPECT_EQ(pixelsOf(out), pixelsOf(src));
    // Both surfaces are freed, so the caller owns the result even when the size did not change.
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST_F(ScaleTest, NullOrZeroSizesGiveNull) {
    SDL_Surface *src = numbered(4, 4);
    EXPECT_EQ(scaleSurface(nullptr, 4, 4), nullptr);
    EXPECT_EQ(scaleSurface(src, 0, 4), nullptr);
    EXPECT_EQ(scaleSurface(src, 4, 0), nullptr);
    EXPECT_EQ(scaleSurface(src, 0, 0), nullptr);
    SDL_FreeSurface(src);

    // An empty source gives a surface with nothing written in it.
    SDL_Surface *empty = makeSurface(0, 5);
    // The width ratio would be 3 / 0 here, but there is no source column to place. Unlike a zero
    // target size, an empty source still has to give a surface of the requested size.
    SDL_Surface *out = scaleSurface(empty, 3, 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->w, 3);
    SDL_FreeSurface(out);
    SDL_FreeSurface(empty);
}

TEST_F(ScaleTest, TheResultHasTheSourcesFormat) {
    // The 24-bit entry has red in the lowest byte, the reverse of the 16-bit one. Depth alone does
    // not fix the channel order, which is why each mask is compared.
    SDL_Surface *sources[] = {
        makeSurface(5, 5, true),
        makeSurface(5, 5, false),
        SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 5, 16, 0xF800, 0x07E0, 0x001F, 0),
        SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 5, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0),
    };
    for (SDL_Surface *src : sources) {
        SDL_Surface *out = scaleSurface(src, 9, 4);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->w, 9);
        EXPECT_EQ(out->h, 4);
        // The flags include SDL_SRCALPHA, so a scaled copy blends or overwrites just as its source
        // would.
        EXPECT_EQ(out->flags, src->flags);
        EXPECT_EQ(out->format->BitsPerPixel, src->format->BitsPerPixel);
        EXPECT_EQ(out->format->Rmask, src->format->Rmask);
        EXPECT_EQ(out->format->Gmask, src->format->Gmask);
        EXPECT_EQ(out->format->Bmask, src->format->Bmask);
        EXPECT_EQ(out->format->Amask, src->format->Amask);
        SDL_FreeSurface(out);
        SDL_FreeSurface(src);
    }
}

// An 8-bit picture holds palette indices: the scaled copy must read them
// through the source's colours, not through a fresh all-black palette.
TEST_F(ScaleTest, APalettizedResultKeepsTheSourcesColours) {
    SDL_Surface *src = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 8, 0, 0, 0, 0);
    ASSERT_NE(src, nullptr);
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), 77, 0};
    // SDL_SetPalette returns 1 only when all the colours were set as asked.
    ASSERT_EQ(SDL_SetPalette(src, SDL_LOGPAL, colours.data(), 0, 256), 1);
    // The twelve indices are distinct and run from 1 to 84, so none is 0, the value of a pixel
    // that was merely cleared.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            putPixel(src, x, y, static_cast<uint32_t>(40 * y + x + 1));
    SDL_Surface *out = scaleSurface(src, 8, 6);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t r, g, b;
            SDL_GetRGB(getPixel(out, x, y), out->format, &r, &g, &b);
            // Doubling both sides turns each source pixel into a 2x2 block, so halving finds it
            // again: (5, 3) comes from (2, 1), index 40 + 2 + 1 = 43, with red 43 and green 212.
            int index = 40 * (y / 2) + x / 2 + 1;
            EXPECT_EQ(r, index) << x << "," << y;
            EXPECT_EQ(g, 255 - index) << x << "," << y;
            EXPECT_EQ(b, 77) << x << "," << y;
        }
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST_F(ScaleTest, AlphaShiftAddsAndClamps) {
    SDL_Surface *s = makeSurface(4, 1, true);
    const int alphas[4] = {255, 32, 20, 0};
    for (int x = 0; x < 4; ++x)
        putPixel(s, x, 0, SDL_MapRGBA(s->format, 10, 20, 30, static_cast<Uint8>(alphas[x])));
    // The steps build on each other, as the surface is not reset between them. Clamping loses the
    // excess for good: 20 goes to 0 at -32 and then to 40 at +40, not back to 28.
    const struct {
        int delta;
        int expected[4];
    } steps[] = {
        {0, {255, 32, 20, 0}},        {-32, {223, 0, 0, 0}}, {+40, {255, 40, 40, 40}},
        {+300, {255, 255, 255, 255}}, {-1000, {0, 0, 0, 0}},
    };
    for (const auto &step : steps) {
        shiftAlpha(s, step.delta);
        for (int x = 0; x < 4; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(getPixel(s, x, 0), s->format, &r, &g, &b, &a);
            EXPECT_EQ(a, step.expected[x]) << step.delta << " at " << x;
            // The colours must survive even the steps that take alpha to 0, or a later rise would
            // bring back a different picture.
            EXPECT_EQ(r, 10);
            EXPECT_EQ(g, 20);
            EXPECT_EQ(b, 30);
        }
    }
    SDL_FreeSurface(s);
}

TEST_F(ScaleTest, AlphaShiftKeepsTheColoursOfASurfaceWithoutAlpha) {
    SDL_Surface *plain = makeSurface(3, 1, false);
    putPixel(plain, 0, 0, 0xFF123456); // bits outside the colour masks become 0
    putPixel(plain, 1, 0, 0x00ABCDEF);
    shiftAlpha(plain, 77);
    EXPECT_EQ(getPixel(plain, 0, 0), 0x00123456u);
    EXPECT_EQ(getPixel(plain, 1, 0), 0x00ABCDEFu);

    SDL_Surface *rgb565 = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    putPixel(rgb565, 0, 0, 0xFFFF);
    putPixel(rgb565, 1, 0, 0x1234);
    // The three masks cover all 16 bits, so nothing may change, low bits included: 0x1234 is red
    // 2, green 17, blue 20 and must be packed again to the same value.
    shiftAlpha(rgb565, -50);
    EXPECT_EQ(getPixel(rgb565, 0, 0), 0xFFFFu);
    EXPECT_EQ(getPixel(rgb565, 1, 0), 0x1234u);

    // There is no result to compare; the check is that the call returns.
    shiftAlpha(nullptr, 10);
    SDL_FreeSurface(rgb565);
    SDL_FreeSurface(plain);
}
