// The direct alpha blit must leave exactly the pixels SDL_BlitSurface leaves,
// every bit of every destination pixel, or the near flakes would change with
// the speed-up. Each case blits the same picture onto two copies of one
// destination, once through SDL and once directly, and compares them whole.
#include "tests/support/dummy_video.h"
#include "toolkit/alpha_blit.h"
#include "toolkit/surface.h"

#include <SDL/SDL_rotozoom.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// Colour masks shared by picture and destination; the picture's alpha is the
// top byte, the destination's top byte is padding.
struct Layout {
    uint32_t r, g, b;
};
const Layout layouts[] = {
    {0x00FF0000, 0x0000FF00, 0x000000FF}, // the usual X11 screen
    {0x000000FF, 0x0000FF00, 0x00FF0000},
    {0x0000FF00, 0x000000FF, 0x00FF0000},
};

SDL_Surface *makePicture(const Layout &l, int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, w, h, 32, l.r, l.g, l.b, 0xFF000000);
}

SDL_Surface *makeScreen(const Layout &l, int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, l.r, l.g, l.b, 0);
}

SDL_Surface *copyOf(SDL_Surface *s) {
    SDL_Surface *copy = makeScreen({s->format->Rmask, s->format->Gmask, s->format->Bmask}, s->w, s->h);
    std::memcpy(copy->pixels, s->pixels, static_cast<size_t>(s->pitch) * s->h);
    return copy;
}

// Pixels of the two surfaces (same size and pitch) that differ, all 32 bits.
int differences(SDL_Surface *a, SDL_Surface *b) {
    int count = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            count += getPixel(a, x, y) != getPixel(b, x, y);
    return count;
}

// Blits picture at (x, y) on a copy of screen through SDL and on another
// directly; the number of pixels where they differ.
int mismatchesAt(SDL_Surface *picture, int x, int y, SDL_Surface *screen) {
    SDL_Surface *bySdl = copyOf(screen), *direct = copyOf(screen);
    SDL_SetClipRect(bySdl, &screen->clip_rect);
    SDL_SetClipRect(direct, &screen->clip_rect);
    EXPECT_TRUE(blitsAlphaDirectly(picture, direct));
    EXPECT_EQ(blitAt(picture, x, y, bySdl, nullptr), 0);
    blitAlphaDirect(picture, x, y, direct);
    int count = differences(bySdl, direct);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(direct);
    return count;
}

void fillRandom(SDL_Surface *s, std::mt19937 &random) {
    // A third each of clear, opaque and translucent alpha, so every branch of
    // the blend runs; the other 24 bits at random.
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint32_t v = static_cast<uint32_t>(random());
            if (s->format->Amask != 0 && v % 3 == 0)
                v &= 0x00FFFFFF;
            else if (s->format->Amask != 0 && v % 3 == 1)
                v |= 0xFF000000;
            putPixel(s, x, y, v);
        }
    }
}

class AlphaBlitTest : public DummyVideoTest, public ::testing::WithParamInterface<Layout> {
  protected:
    void SetUp() override { openScreen(32, 32); }
};

// Every source alpha and channel value against every destination channel
// value: the picture holds channel value c and alpha a at (c, a), each
// channel a different function of c; the destination is one value in all
// channels, with a padding byte that must survive.
TEST_P(AlphaBlitTest, EveryAlphaAndChannelValueOverEveryDestinationValue) {
    const Layout l = GetParam();
    SDL_Surface *picture = makePicture(l, 256, 256);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            putPixel(picture, c, a, SDL_MapRGBA(picture->format, c, 255 - c, (c * 7 + 3) & 255, a));
    SDL_Surface *screen = makeScreen(l, 256, 256);
    int mismatches = 0;
    for (int d = 0; d < 256; ++d) {
        const uint32_t padding = static_cast<uint32_t>(d ^ 0xA5) << 24;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, d, d, d) | padding);
        mismatches += mismatchesAt(picture, 0, 0, screen);
    }
    EXPECT_EQ(mismatches, 0);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
}

// Random pictures of flake sizes over random destinations, at places inside,
// partly outside on each side and at the corners, and wholly outside.
TEST_P(AlphaBlitTest, RandomPicturesAtPlacesInsideAcrossEachEdgeAndOutside) {
    const Layout l = GetParam();
    const int screenW = 64, screenH = 48;
    std::mt19937 random(2024);
    SDL_Surface *screen = makeScreen(l, screenW, screenH);
    const int sizes[][2] = {{1, 1}, {3, 5}, {4, 4}, {7, 13}, {16, 16}, {24, 24}, {64, 48}, {70, 3}};
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        SDL_Surface *picture = makePicture(l, w, h);
        // (x, y) for the picture's top-left corner.
        // clang-format off
        const int places[][2] = {
            {10, 10},         {0, 0},          {screenW - w, screenH - h}, // inside (when it fits)
            {-w / 2, 5},      {screenW - w / 2, 5},                        // across left, right
            {5, -h / 2},      {5, screenH - h / 2},                        // across top, bottom
            {-w + 1, -h + 1}, {screenW - 1, screenH - 1},                  // one pixel at two corners
            {-w, 0},          {screenW, 0},    {0, -h},    {0, screenH},   // just outside each side
            {-1000, -1000},   {40000, 5},                                  // far outside
            {65536 + 3, 2},                                                // 16-bit, as in SDL_Rect
        };
        // clang-format on
        for (const auto &place : places) {
            fillRandom(picture, random);
            fillRandom(screen, random);
            EXPECT_EQ(mismatchesAt(picture, place[0], place[1], screen), 0)
                << w << "x" << h << " at " << place[0] << "," << place[1];
        }
        SDL_FreeSurface(picture);
    }
    SDL_FreeSurface(screen);
}

// A clip rectangle smaller than the destination bounds the blit as in SDL.
TEST_P(AlphaBlitTest, KeepsToTheClipRectangle) {
    const Layout l = GetParam();
    std::mt19937 random(7);
    SDL_Surface *screen = makeScreen(l, 40, 30), *picture = makePicture(l, 16, 16);
    SDL_Rect clip = {5, 7, 20, 11};
    SDL_SetClipRect(screen, &clip);
    for (const int place : {-8, 0, 3, 9, 17, 26, 33}) {
        fillRandom(picture, random);
        fillRandom(screen, random);
        EXPECT_EQ(mismatchesAt(picture, place, place - 4, screen), 0) << "at " << place;
    }
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
}

INSTANTIATE_TEST_SUITE_P(ChannelOrders, AlphaBlitTest, ::testing::ValuesIn(layouts));

// The flakes' own pipeline: a picture in the display's alpha format, shrunk
// by SDL_gfx, drawn on the screen.
TEST_F(AlphaBlitTest, ShrunkDisplayFormatPicturesOnTheScreen) {
    std::mt19937 random(99);
    SDL_Surface *loaded = makePicture(layouts[0], 48, 48);
    fillRandom(loaded, random);
    SDL_Surface *display = SDL_DisplayFormatAlpha(loaded);
    for (const int factor : {2, 3, 4, 12}) {
        SDL_Surface *flake = shrinkSurface(display, factor, factor);
        ASSERT_NE(flake, nullptr);
        EXPECT_TRUE(blitsAlphaDirectly(flake, SDL_GetVideoSurface()));
        fillRandom(SDL_GetVideoSurface(), random);
        EXPECT_EQ(mismatchesAt(flake, 30 - flake->w, 1, SDL_GetVideoSurface()), 0) << "shrunk by " << factor;
        SDL_FreeSurface(flake);
    }
    SDL_FreeSurface(display);
    SDL_FreeSurface(loaded);
}

// Keeping a row while blending it gives the row's old pixels and the blend
// of blendAlphaRow (the blit's own, checked above), at every width and both
// ways: the last four pixels of a row go as a block that may overlap the
// one before, and eight at a time as two blocks. Nothing outside the row or
// its kept copy is written.
TEST(KeepAndBlendAlphaRow, KeepsTheOldRowAndBlendsLikeTheBlitAtEveryWidth) {
    std::mt19937 random(5);
    auto pixel = [&](bool alpha) {
        uint32_t v = static_cast<uint32_t>(random());
        if (alpha && v % 3 == 0)
            return v & 0x00FFFFFF;
        return alpha && v % 3 == 1 ? v | 0xFF000000 : v;
    };
    using Kernel = bool (*)(const uint32_t *, uint32_t *, uint32_t *, int);
    const struct {
        const char *name;
        Kernel kernel;
    } ways[] = {
        {"by fours", [](const uint32_t *s, uint32_t *d, uint32_t *k, int w) {
             keepAndBlendAlphaRowByFours(s, d, k, w);
             return true;
         }},
        {"by eights", keepAndBlendAlphaRowByEights},
        {"as chosen", [](const uint32_t *s, uint32_t *d, uint32_t *k, int w) {
             keepAndBlendAlphaRow(s, d, k, w);
             return true;
         }},
    };
    constexpr uint32_t kGuard = 0x5A5A5A5A;
    for (const auto &way : ways) {
        uint32_t clear = 0, pixel1 = 0, kept1 = 0;
        if (!way.kernel(&clear, &pixel1, &kept1, 1)) {
            std::printf("this processor has no AVX2: nothing blends %s\n", way.name);
            continue;
        }
        for (int w = 1; w <= 33; ++w)
            for (int round = 0; round < 20; ++round) {
                std::vector<uint32_t> source(w), row(w + 2, kGuard), kept(w + 2, kGuard);
                for (int i = 0; i < w; ++i) {
                    source[i] = pixel(true);
                    row[i + 1] = pixel(false);
                }
                std::vector<uint32_t> expected = row;
                blendAlphaRow(source.data(), expected.data() + 1, w);
                const std::vector<uint32_t> before = row;
                way.kernel(source.data(), row.data() + 1, kept.data() + 1, w);
                EXPECT_EQ(row, expected) << way.name << ", width " << w;
                EXPECT_TRUE(std::equal(kept.begin() + 1, kept.end() - 1, before.begin() + 1))
                    << way.name << ", width " << w;
                EXPECT_EQ(kept.front(), kGuard);
                EXPECT_EQ(kept.back(), kGuard);
            }
    }
}

// A picture's rows in one call: each row as keepAndBlendAlphaRow gives it,
// the kept rows one after another, and nothing between the rows touched.
TEST(KeepAndBlendAlphaRows, EachRowAsTheRowKernelGivesIt) {
    std::mt19937 random(9);
    constexpr uint32_t kGuard = 0x5A5A5A5A;
    constexpr int kRows = 3, kSourcePitch = 40, kScreenPitch = 48; // pixels
    for (int w : {1, 3, 4, 5, 8, 9, 17, 33}) {
        std::vector<uint32_t> source(kRows * kSourcePitch), screen(kRows * kScreenPitch, kGuard);
        for (uint32_t &v : source)
            v = static_cast<uint32_t>(random());
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < w; ++x)
                screen[static_cast<size_t>(y * kScreenPitch + 2 + x)] = static_cast<uint32_t>(random());
        std::vector<uint32_t> expected = screen, expectedKept(static_cast<size_t>(w * kRows) + 1, kGuard);
        for (int y = 0; y < kRows; ++y)
            keepAndBlendAlphaRow(source.data() + y * kSourcePitch, expected.data() + y * kScreenPitch + 2,
                                 expectedKept.data() + y * w, w);
        std::vector<uint32_t> kept(expectedKept.size(), kGuard);
        keepAndBlendAlphaRows(reinterpret_cast<const uint8_t *>(source.data()), kSourcePitch * 4,
                              reinterpret_cast<uint8_t *>(screen.data() + 2), kScreenPitch * 4, kept.data(), w,
                              kRows);
        EXPECT_EQ(screen, expected) << "width " << w;
        EXPECT_EQ(kept, expectedKept) << "width " << w;
    }
}

TEST(BlitsAlphaDirectly, RefusesWhatItDoesNotReproduce) {
    const uint32_t R = 0xFF0000, G = 0xFF00, B = 0xFF, A = 0xFF000000;
    struct Side {
        int bpp;
        uint32_t r, g, b, a;
    };
    enum Change { NONE, COLOUR_KEY, SURFACE_ALPHA, NO_SRCALPHA, RLE, LOCKED_DST };
    struct Case {
        const char *what;
        Side src, dst;
        Change change;
        bool direct;
    } cases[] = {
        {"ARGB over XRGB", {32, R, G, B, A}, {32, R, G, B, 0}, NONE, true},
        {"ABGR over XBGR", {32, B, G, R, A}, {32, B, G, R, 0}, NONE, true},
        {"colour key", {32, R, G, B, A}, {32, R, G, B, 0}, COLOUR_KEY, false},
        {"surface alpha", {32, R, G, B, A}, {32, R, G, B, 0}, SURFACE_ALPHA, false},
        {"SDL_SRCALPHA off", {32, R, G, B, A}, {32, R, G, B, 0}, NO_SRCALPHA, false},
        {"RLE asked for", {32, R, G, B, A}, {32, R, G, B, 0}, RLE, false},
        {"locked destination", {32, R, G, B, A}, {32, R, G, B, 0}, LOCKED_DST, false},
        {"destination with alpha", {32, R, G, B, A}, {32, R, G, B, A}, NONE, false},
        {"16-bit destination", {32, R, G, B, A}, {16, 0xF800, 0x07E0, 0x001F, 0}, NONE, false},
        {"24-bit destination", {32, R, G, B, A}, {24, R, G, B, 0}, NONE, false},
        {"24-bit source", {24, R, G, B, 0}, {32, R, G, B, 0}, NONE, false},
        {"16-bit source", {16, 0xF00, 0xF0, 0xF, 0xF000}, {32, R, G, B, 0}, NONE, false},
        {"channel orders differ", {32, R, G, B, A}, {32, B, G, R, 0}, NONE, false},
        {"alpha in the low byte",
         {32, R << 8, G << 8, B << 8, 0xFF},
         {32, R << 8, G << 8, B << 8, 0},
         NONE,
         false},
        {"opaque source", {32, R, G, B, 0}, {32, R, G, B, 0}, NONE, false},
    };
    for (const Case &c : cases) {
        SDL_Surface *src =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, c.src.bpp, c.src.r, c.src.g, c.src.b, c.src.a);
        SDL_Surface *dst =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, c.dst.bpp, c.dst.r, c.dst.g, c.dst.b, c.dst.a);
        ASSERT_TRUE(src != nullptr && dst != nullptr) << c.what;
        SDL_SetAlpha(src, SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        if (c.change == COLOUR_KEY)
            SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
        if (c.change == SURFACE_ALPHA)
            SDL_SetAlpha(src, SDL_SRCALPHA, 128);
        if (c.change == NO_SRCALPHA)
            SDL_SetAlpha(src, 0, SDL_ALPHA_OPAQUE);
        if (c.change == RLE)
            SDL_SetAlpha(src, SDL_SRCALPHA | SDL_RLEACCEL, SDL_ALPHA_OPAQUE);
        if (c.change == LOCKED_DST)
            SDL_LockSurface(dst);
        EXPECT_EQ(blitsAlphaDirectly(src, dst), c.direct) << c.what;
        if (c.change == LOCKED_DST)
            SDL_UnlockSurface(dst);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

} // namespace
