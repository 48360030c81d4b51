// The screen-sized pictures and their making on worker threads: the same
// bytes as the one-thread way, in order, at most `held` ahead, nothing kept
// of what was not taken.
#include "shell/decode_ahead.h"
#include "shell/pictures.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"
#include "tests/support/xvfb.h"
#include "toolkit/scale.h"
#include "toolkit/surface.h"

#include <SDL/SDL_image.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// A GIF of writeGif's with a transparent colour (index 0): a graphic control
// extension goes in front of the image descriptor, after the colour table.
bool makeTransparent(const std::string &path) {
    std::string bytes = readFile(path);
    if (bytes.size() < 13 || !(bytes[10] & 0x80))
        return false;
    size_t table = 3u << ((bytes[10] & 7) + 1);
    if (bytes.size() < 13 + table || bytes[13 + table] != ',')
        return false;
    bytes.insert(13 + table, std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
    return writeBytes(path, bytes);
}

// Everything of a surface that drawing or probing can see, as bytes.
std::string surfaceBytes(SDL_Surface *s) {
    const SDL_PixelFormat *f = s->format;
    std::string out;
    for (long value : {long(s->flags), long(s->w), long(s->h), long(s->pitch), long(f->BitsPerPixel),
                       long(f->Rmask), long(f->Gmask), long(f->Bmask), long(f->Amask), long(f->colorkey),
                       long(f->alpha)})
        out += std::to_string(value) + "/";
    if (f->palette != nullptr)
        out.append(reinterpret_cast<const char *>(f->palette->colors),
                   sizeof(SDL_Color) * static_cast<size_t>(f->palette->ncolors));
    for (int y = 0; y < s->h; ++y)
        out.append(reinterpret_cast<const char *>(pixelAddress(s, 0, y)),
                   static_cast<size_t>(s->w) * f->BytesPerPixel);
    return out;
}

// The one-thread way every screen-sized picture was made before.
SDL_Surface *madeInOneThread(const std::string &path, int width, int height) {
    SDL_Surface *loaded = loadImage(path.c_str(), false);
    SDL_Surface *scaled = scaleSurface(loaded, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    SDL_FreeSurface(loaded);
    return scaled;
}

class PicturesTest : public DummyVideoTest {
  protected:
    std::string folder;
    void SetUp() override {
        folder = makeTempDir("pictures");
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    }
    // A pack of distinct layers: each has its own ground and a block pattern.
    void writePack(int width, int height) {
        FixturePack pack;
        pack.width = width;
        pack.height = height;
        pack.editLayer = [](int layer, Image &image) {
            for (int x = layer; x < image.width; x += 17 + layer)
                image.fillRect(x, (x * 7 + layer * 13) % image.height, 5, 9, 200, 200, 255 - layer);
        };
        ASSERT_TRUE(writeFixturePack(folder, pack));
    }
    std::string layer(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "COL%02i.gif", i);
        return folder + name;
    }
};

} // namespace

TEST_F(PicturesTest, AreTheSurfacesTheOneThreadWayMade) {
    const struct {
        int depth, packWidth, packHeight;
    } cases[] = {
        {32, 64, 48}, // the screen's size: no stretching
        {32, 40, 30}, // stretched
        {16, 64, 48}, {16, 100, 20}, {8, 64, 48},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits, pack " + std::to_string(c.packWidth));
        openScreen(64, 48, c.depth);
        writePack(c.packWidth, c.packHeight);
        ASSERT_TRUE(makeTransparent(layer(3)));
        for (const std::string &path : {folder + "BG.jpg", layer(1), layer(3)}) {
            SDL_Surface *made = loadScreenSized(path, 64, 48);
            SDL_Surface *expected = madeInOneThread(path, 64, 48);
            ASSERT_NE(made, nullptr) << path;
            ASSERT_NE(expected, nullptr) << path;
            EXPECT_TRUE(surfaceBytes(made) == surfaceBytes(expected)) << path;
            SDL_FreeSurface(made);
            SDL_FreeSurface(expected);
        }
        TearDown();
    }
}

TEST_F(PicturesTest, WorkersMakeTheSameBytesAsOneThread) {
    // Large enough that decodes overlap on several workers; GIFs decoded at
    // once by SDL_image 1.2 would spoil each other.
    openScreen(600, 400);
    writePack(600, 400);
    std::vector<PictureJob> jobs{{folder + "BG.jpg", loadScreenSized}};
    for (int i = 1; i <= 16; ++i)
        jobs.push_back({layer(i), loadCollisionLayer});
    // Each maker's own result, made here on the main thread alone.
    std::vector<std::string> expected;
    for (const PictureJob &job : jobs) {
        SDL_Surface *one = job.make(job.path, 600, 400);
        expected.push_back(surfaceBytes(one));
        SDL_FreeSurface(one);
    }
    for (int round = 0; round < 3; ++round) {
        DecodeAhead *ahead = startDecodeAhead(jobs, 600, 400, 4, 4);
        for (size_t i = 0; i < jobs.size(); ++i) {
            SDL_Surface *picture = takePicture(ahead, i);
            ASSERT_NE(picture, nullptr) << i;
            EXPECT_TRUE(surfaceBytes(picture) == expected[i]) << "picture " << i << ", round " << round;
            SDL_FreeSurface(picture);
        }
        endDecodeAhead(ahead);
    }
}

namespace {

// A maker that notes how far ahead of the taker it runs, and makes surfaces
// with an extra reference, so that a test can see them freed once.
std::mutex aheadLock;
size_t takenSoFar = 0;
size_t furthestAhead = 0;
std::vector<SDL_Surface *> madeSurfaces(8, nullptr);

SDL_Surface *countingMaker(const std::string &path, int width, int height) {
    size_t i = static_cast<size_t>(std::stoi(path));
    {
        std::lock_guard<std::mutex> hold(aheadLock);
        furthestAhead = std::max(furthestAhead, i - takenSoFar);
    }
    if (i == 3)
        return nullptr; // this one fails
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0, 0, 0, 0);
    ++s->refcount;
    madeSurfaces[i] = s;
    return s;
}

} // namespace

TEST_F(PicturesTest, PicturesComeInOrderAtMostHeldAheadAndUntakenOnesAreFreed) {
    openScreen(16, 16);
    std::vector<PictureJob> jobs;
    for (int i = 0; i < 8; ++i)
        jobs.push_back({std::to_string(i), countingMaker});
    for (int held : {1, 2, 3}) {
        SCOPED_TRACE(held);
        takenSoFar = 0;
        furthestAhead = 0;
        madeSurfaces.assign(8, nullptr);
        DecodeAhead *ahead = startDecodeAhead(jobs, 4, 4, 3, held);
        for (size_t i = 0; i < 3; ++i) {
            SDL_Surface *picture = takePicture(ahead, i);
            EXPECT_EQ(picture, madeSurfaces[i]);
            {
                std::lock_guard<std::mutex> hold(aheadLock);
                takenSoFar = i + 1;
            }
            SDL_FreeSurface(picture);
            SDL_FreeSurface(picture); // the maker's extra reference
        }
        EXPECT_EQ(takePicture(ahead, 3), nullptr);
        endDecodeAhead(ahead);
        // The taker notes a take just after the loader does: one more is fair.
        EXPECT_LE(furthestAhead, static_cast<size_t>(held));
        // Made after the failure and never taken: freed once by endDecodeAhead,
        // so only the maker's extra reference is left.
        for (size_t i = 4; i < 8; ++i)
            if (madeSurfaces[i] != nullptr) {
                EXPECT_EQ(madeSurfaces[i]->refcount, 1) << i;
                SDL_FreeSurface(madeSurfaces[i]);
            }
    }
}
