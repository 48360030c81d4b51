// Raw pixel access, blending, locking, blits and text on in-memory surfaces.
#include "scene/scene.h"
#include "tests/support/dummy_video.h"
#include "scene/screen.h"
#include "toolkit/surface.h"

#include <cstring>
#include <vector>

namespace {

class SurfaceTest : public DummyVideoTest {
  protected:
    // The text test scans this 64 by 100 screen with literal bounds, so a change of size here has
    // to be carried over there.
    void SetUp() override { openScreen(64, 100); }
};

// Takes a snapshot of pitch * h bytes, so padding at the end of a row is compared too and a stray
// write there shows. The copy is independent of the surface, so one taken earlier stays as it was
// while the surface is drawn on.
std::vector<uint8_t> bytesOf(SDL_Surface *s) {
    const uint8_t *p = static_cast<const uint8_t *>(s->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

// The caller owns the surface and frees it. A depth other than 16, 24 or 32 falls through to the
// 8-bit one.
SDL_Surface *surfaceOfDepth(int bits) {
    switch (bits) {
    case 16:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 16, 0xF800, 0x07E0, 0x001F, 0);
    case 24:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    case 32:
        return makeSurface(4, 3, true);
    default:
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 8, 0, 0, 0, 0);
    }
}

} // namespace

TEST_F(SurfaceTest, PixelsAreStoredAndReadByBytesPerPixel) {
    const struct {
        int bits;
        uint32_t read;               // getPixel after putPixel(0x12345678)
        std::vector<uint8_t> stored; // the pixel's bytes in memory order
    } cases[] = {
        {8, 0x78, {0x78}},
        {16, 0x5678, {0x78, 0x56}},         // host order, little-endian here
        {24, 0x345678, {0x78, 0x56, 0x34}}, // least significant byte first
        {32, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto &c : cases) {
        SDL_Surface *s = surfaceOfDepth(c.bits);
        ASSERT_NE(s, nullptr);
        // The filler differs from each byte of 0x12345678, so a byte written where it should not
        // be cannot pass as untouched.
        std::memset(s->pixels, 0xEE, static_cast<size_t>(s->pitch) * s->h);
        std::vector<uint8_t> before = bytesOf(s);
        putPixel(s, 2, 1, 0x12345678);
        EXPECT_EQ(getPixel(s, 2, 1), c.read) << c.bits;
        std::vector<uint8_t> after = bytesOf(s);
        // Pixel (2, 1) starts one whole row plus two pixels in. At 24 bits the pitch is 4 * 3 =
        // 12, so it takes bytes 12 + 6 = 18 to 20, and the other bytes must keep the filler.
        size_t at = static_cast<size_t>(s->pitch) + 2 * c.stored.size();
        for (size_t i = 0; i < after.size(); ++i) {
            bool inside = i >= at && i < at + c.stored.size();
            EXPECT_EQ(after[i], inside ? c.stored[i - at] : before[i]) << c.bits << " byte " << i;
        }
        SDL_FreeSurface(s);
    }
}

TEST_F(SurfaceTest, ThreeBytePixelsReadLeastSignificantFirst) {
    SDL_Surface *s = surfaceOfDepth(24);
    // This is the last pixel of the 4 by 3 surface. Going through its address checks getPixel and
    // putPixel each on its own against memory; a round trip through both would hide a byte order
    // that is wrong in the same way twice.
    uint8_t *p = pixelAddress(s, 3, 2);
    p[0] = 0x11, p[1] = 0x22, p[2] = 0x33;
    EXPECT_EQ(getPixel(s, 3, 2), 0x332211u);
    putPixel(s, 3, 2, 0xAABBCC);
    EXPECT_EQ(p[0], 0xCC);
    EXPECT_EQ(p[1], 0xBB);
    EXPECT_EQ(p[2], 0xAA);
    SDL_FreeSurface(s);
}

TEST_F(SurfaceTest, AnOddPixelSizeReadsZeroAndStoresNothing) {
    SDL_Surface *s = makeSurface(4, 3);
    // With 0x5A in every byte, a zero from getPixel cannot have been read out of the surface.
    std::memset(s->pixels, 0x5A, static_cast<size_t>(s->pitch) * s->h);
    std::vector<uint8_t> before = bytesOf(s);
    s->format->BytesPerPixel = 5; // no SDL surface has it; the toolkit must still not touch memory
    EXPECT_EQ(getPixel(s, 1, 1), 0u);
    putPixel(s, 1, 1, 0xFFFFFFFF);
    // The real size goes back before the surface is freed, since SDL owns this format and expects
    // it to match the pixels.
    s->format->BytesPerPixel = 4;
    EXPECT_EQ(bytesOf(s), before);
    SDL_FreeSurface(s);
}

TEST_F(SurfaceTest, OpaqueBlendReplacesAndTranslucentBlendMixes) {
    SDL_Surface *s = makeSurface(4, 4, true);
    const uint32_t old = SDL_MapRGBA(s->format, 0, 0, 200, 100);
    SDL_FillRect(s, nullptr, old);
    // At alpha 255 the pixel is stored as given, its alpha included: the expected value has 255
    // there, not the 100 that was in the surface.
    blendPixel(s, 1, 1, 10, 20, 30, 255);
    EXPECT_EQ(getPixel(s, 1, 1), SDL_MapRGBA(s->format, 10, 20, 30, 255));

    // One step below opaque has to take the mixing path. The old blue keeps a weight of 1/255, and
    // 200 / 255 is about 0.8, so the bounds accept 1 to 4 and leave the rounding open, but a blue
    // of 0 would mean a plain replacement.
    blendPixel(s, 2, 2, 255, 0, 0, 254);
    Uint8 r, g, b, a;
    SDL_GetRGBA(getPixel(s, 2, 2), s->format, &r, &g, &b, &a);
    EXPECT_GE(r, 250);
    EXPECT_GT(b, 0) << "the old colour shows through a little";
    EXPECT_LT(b, 5);

    blendPixel(s, 3, 3, 255, 255, 255, 0);
    SDL_GetRGBA(getPixel(s, 3, 3), s->format, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 200);

    // Outside the surface a translucent blend is clipped away.
    std::vector<uint8_t> before = bytesOf(s);
    // Each call is one step past an edge. Without clipping, (4, 1) would land on (0, 2), because
    // the next row follows directly in memory, while (-1, 0) and (0, 4) would fall before and
    // after the pixels.
    blendPixel(s, -1, 0, 255, 255, 255, 128);
    blendPixel(s, 4, 1, 255, 255, 255, 128);
    blendPixel(s, 0, 4, 255, 255, 255, 128);
    EXPECT_EQ(bytesOf(s), before);
    SDL_FreeSurface(s);
}

TEST_F(SurfaceTest, OnlySurfacesThatNeedItAreLocked) {
    // A bare zeroed struct, not a surface made by SDL: just flags and offset are filled in, so
    // needsLock has to decide from these two.
    SDL_Surface plain = {};
    const struct {
        uint32_t flags;
        int offset;
        bool needs;
    } cases[] = {
        {SDL_SWSURFACE, 0, false}, {SDL_SRCALPHA | SDL_SRCCOLORKEY, 0, false},
        {SDL_HWSURFACE, 0, true},  {SDL_ASYNCBLIT, 0, true},
        {SDL_RLEACCEL, 0, true},   {SDL_SWSURFACE, 4, true},
    };
    for (const auto &c : cases) {
        plain.flags = c.flags;
        plain.offset = c.offset;
        EXPECT_EQ(needsLock(&plain), c.needs) << c.flags << " " << c.offset;
    }

    // A software surface is never locked, so it can take a blit in between.
    SDL_Surface *picture = makeSurface(8, 8);
    lockIfNeeded(picture);
    lockScreen();
    EXPECT_EQ(picture->locked, 0u);
    EXPECT_EQ(scene.screen->locked, 0u);
    // SDL refuses a blit while either surface is locked, so a result of 0 shows that both lock
    // calls above left their surfaces alone.
    EXPECT_EQ(blitAt(picture, 0, 0, scene.screen, nullptr), 0);
    unlockScreen();
    unlockIfNeeded(picture);

    // One with an offset is, and a blit from it is refused until unlocked.
    picture->offset = 4 * picture->pitch;
    // SDL moves the pixels pointer on by the offset when it locks and back when it unlocks. The
    // address is kept here to check both moves; four of the eight rows keeps the moved pointer
    // inside the buffer.
    void *pixels = picture->pixels;
    lockIfNeeded(picture);
    EXPECT_EQ(picture->locked, 1u);
    EXPECT_EQ(picture->pixels, static_cast<uint8_t *>(pixels) + picture->offset);
    EXPECT_LT(blitAt(picture, 0, 0, scene.screen, nullptr), 0);
    unlockIfNeeded(picture);
    EXPECT_EQ(picture->locked, 0u);
    EXPECT_EQ(picture->pixels, pixels);
    // The offset was set by hand, so it is cleared before SDL gets the surface back to free.
    picture->offset = 0;
    SDL_FreeSurface(picture);
}

TEST_F(SurfaceTest, BlitsAreClippedToTheDestination) {
    SDL_Surface *dst = makeSurface(10, 10);
    SDL_Surface *src = makeSurface(4, 4);
    // Mapped in the format of src but compared with pixels of dst below, which works because both
    // come from makeSurface with the same kind of arguments.
    const uint32_t red = SDL_MapRGB(src->format, 255, 0, 0);
    SDL_FillRect(src, nullptr, red);
    // At (-2, -1) the 4 by 4 source loses two columns on the left and one row on top, leaving
    // columns 0 to 1 and rows 0 to 2. Cases with an empty area lie wholly outside, and the blit
    // must still report success.
    const struct {
        int x, y;
        int left, top, right, bottom; // the red area in dst, right and bottom exclusive
    } cases[] = {
        {3, 3, 3, 3, 7, 7},  {-2, -1, 0, 0, 2, 3}, {8, 8, 8, 8, 10, 10}, {10, 0, 0, 0, 0, 0},
        {-4, 0, 0, 0, 0, 0}, {0, 12, 0, 0, 0, 0},  {-3, 9, 0, 9, 1, 10},
    };
    for (const auto &c : cases) {
        // Clears what the previous case drew, as the whole destination is checked each time.
        SDL_FillRect(dst, nullptr, 0);
        EXPECT_EQ(blitAt(src, c.x, c.y, dst, nullptr), 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(getPixel(dst, x, y), inside ? red : 0u)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST_F(SurfaceTest, TextFillsEightByEightCellsFromItsCorner) {
    const uint32_t black = SDL_MapRGB(scene.screen->format, 0, 0, 0);
    SDL_FillRect(scene.screen, nullptr, black);
    EXPECT_EQ(drawText("AB", 10, 85, 200, 200, 200, 255), 0);
    int changedPerCell[2] = {0, 0};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 64; ++x) {
            if (getPixel(scene.screen, x, y) == black)
                continue;
            // Two cells from (10, 85) span columns 10 to 25 and rows 85 to 92. This must be an
            // ASSERT ahead of the count: it keeps the index below within 0 and 1, with column 17
            // giving 0 and column 18 giving 1.
            ASSERT_TRUE(x >= 10 && x <= 25 && y >= 85 && y <= 92) << x << "," << y;
            ++changedPerCell[(x - 10) / 8];
        }
    EXPECT_GT(changedPerCell[0], 0);
    EXPECT_GT(changedPerCell[1], 0);

    // Code 219 is a solid block; other pixels of a cell keep what was there.
    // (SDL's alpha blit of the glyph may be off by one over a colour.)
    SDL_FillRect(scene.screen, nullptr, SDL_MapRGB(scene.screen->format, 0, 0, 90));
    // The underscore also ends the hex escape, which would swallow a following digit or a letter
    // from A to F.
    drawText("\xDB_", 0, 0, 64, 64, 64, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(getPixel(scene.screen, x, y), scene.screen->format, &r, &g, &b);
            EXPECT_NEAR(r, 64, 1);
            EXPECT_NEAR(g, 64, 1);
            EXPECT_NEAR(b, 64, 1);
        }
    // The first pixel of the underscore's cell, which the glyph leaves blank, so the blue
    // background must survive exactly.
    EXPECT_EQ(getPixel(scene.screen, 8, 0), SDL_MapRGB(scene.screen->format, 0, 0, 90));

    // Row 50 is where the top of the cells would be if the empty string drew something.
    std::vector<uint32_t> before;
    for (int x = 0; x < 64; ++x)
        before.push_back(getPixel(scene.screen, x, 50));
    EXPECT_EQ(drawText("", 0, 50, 255, 255, 255, 255), 0);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(getPixel(scene.screen, x, 50), before[static_cast<size_t>(x)]);
}

TEST_F(SurfaceTest, LoadingAMissingOrDamagedPictureGivesNull) {
    std::string dir = makeTempDir("load-image");
    EXPECT_EQ(loadImage((dir + "absent.png").c_str(), false), nullptr);
    // The flag is tried both ways, as a failed load must give null with either value.
    EXPECT_EQ(loadImage((dir + "absent.png").c_str(), true), nullptr);
    EXPECT_EQ(loadImage(dir.c_str(), false), nullptr); // a folder
}

// copyWhole must leave exactly what a blit leaves, on its fast path (same
// layout, nothing to key or blend) and where it hands over to SDL.
TEST_F(SurfaceTest, CopyingAWholeSurfaceGivesWhatABlitGives) {
    struct Case {
        const char *what;
        uint32_t amask; // of the source; the destination has none
        bool colourKey; // on the source
        int sourceWidth;
    } cases[] = {
        {"same layout", 0, false, 37},
        {"source with alpha", 0xFF000000, false, 37},
        {"colour-keyed source", 0, true, 37},
        {"narrower source", 0, false, 20},
    };
    for (const Case &c : cases) {
        // The caller's masks decide the layout: an amask of 0 matches the destination, a nonzero
        // one makes SDL blend the source.
        SDL_Surface *src = SDL_CreateRGBSurface(SDL_SWSURFACE | (c.amask ? SDL_SRCALPHA : 0), c.sourceWidth,
                                                23, 32, 0xFF0000, 0xFF00, 0xFF, c.amask);
        // The unsigned product wraps on purpose and spreads over all four bytes. Alpha therefore
        // varies where there is one, and where there is none the unused top byte holds data too,
        // which the comparison below includes.
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w; ++x)
                putPixel(src, x, y, (x * 2654435761u) ^ (y * 40503u));
        // The key is the colour of a pixel in the picture, so at least that one is skipped by the
        // blit.
        if (c.colourKey)
            SDL_SetColorKey(src, SDL_SRCCOLORKEY, getPixel(src, 3, 4));
        SDL_Surface *copied = makeSurface(37, 23);
        SDL_Surface *blitted = makeSurface(37, 23);
        // Both destinations start from the same nonzero colour, so pixels that must be left alone
        // count as well: the keyed ones, and columns 20 to 36 beside the narrower source.
        SDL_FillRect(copied, nullptr, 0x123456);
        SDL_FillRect(blitted, nullptr, 0x123456);
        EXPECT_EQ(copyWhole(src, copied), 0) << c.what;
        blitAt(src, 0, 0, blitted, nullptr);
        // Counting gives one failure per case instead of up to 37 * 23 = 851.
        int differences = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                differences += getPixel(copied, x, y) != getPixel(blitted, x, y);
        EXPECT_EQ(differences, 0) << c.what;
        SDL_FreeSurface(src);
        SDL_FreeSurface(copied);
        SDL_FreeSurface(blitted);
    }
}
