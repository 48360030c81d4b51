// SDL_image's names as the stand-in library gives them, in a program without
// SDL_image: each reaches the program's own decoders, as the Windows build
// links them.
#include "toolkit/standins/image_load.h"

#include <SDL/SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// File names are appended without a separator, so the value has to end with a slash.
const std::string kPack = BUILT_PACK_DIR;

// Compares size, pixel width and row bytes, but not masks, palette or colour key. The size test
// comes first because both surfaces are then walked with the bounds of a.
bool sameBytes(const SDL_Surface *a, const SDL_Surface *b) {
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel)
        return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t *>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t *>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0)
            return false;
    return true;
}

// IMG_Load is the stand-in's, inside this program, not a shared SDL_image.
TEST(StandinImageEntry, NoSdlImageIsLinked) {
    Dl_info where{};
    // dladdr returns 0 on failure, so any other value means that dli_fname names the module
    // holding IMG_Load.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&IMG_Load), &where), 0);
    EXPECT_EQ(std::strstr(where.dli_fname, "SDL_image"), nullptr) << where.dli_fname;
}

TEST(StandinImageEntry, NamesReachTheDecoders) {
    EXPECT_EQ(IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG), IMG_INIT_JPG | IMG_INIT_PNG);
    for (const char *name : {"BG.jpg", "Flake3.png"}) {
        SCOPED_TRACE(name);
        const std::string path = kPack + name;
        SDL_Surface *byName = IMG_Load(path.c_str());
        SDL_Surface *direct = loadImageFile(path.c_str());
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The stream reads straight from bytes, which therefore has to outlive it. The final 1
        // asks IMG_Load_RW to close the stream, so the test does not.
        SDL_Surface *fromMemory = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(byName, nullptr) << IMG_GetError();
        ASSERT_NE(direct, nullptr) << IMG_GetError();
        ASSERT_NE(fromMemory, nullptr) << IMG_GetError();
        EXPECT_TRUE(sameBytes(byName, direct));
        EXPECT_TRUE(sameBytes(fromMemory, direct));
        SDL_FreeSurface(byName);
        SDL_FreeSurface(direct);
        SDL_FreeSurface(fromMemory);
    }
    // An error left by an earlier call would satisfy the check below, so the text is emptied
    // before the GIF is tried.
    SDL_ClearError();
    EXPECT_EQ(IMG_Load((kPack + "COL01.gif").c_str()), nullptr);
    EXPECT_STRNE(IMG_GetError(), "");
    IMG_Quit();
}

} // namespace
