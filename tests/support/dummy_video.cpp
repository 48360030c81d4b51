/*
 * Gives tests a screen held in memory, loose surfaces and scratch folders. openScreen points the
 * global scene at SDL's screen surface under a virtual clock, and TearDown takes that back. The
 * folders share one root, made at the first request and removed at exit.
 */
#include "tests/support/dummy_video.h"

#include "platform/clock.h"
#include "scene/scene.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

void DummyVideoTest::openScreen(int width, int height, int depth) {
    // SDL_Init reads this variable, so it has to be set first.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    resetScene();
    useVirtualClock(0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    scene.screen = SDL_SetVideoMode(width, height, depth, SDL_SWSURFACE);
    ASSERT_NE(scene.screen, nullptr) << SDL_GetError();
    scene.screenWidth = width;
    scene.screenHeight = height;
}

void DummyVideoTest::TearDown() {
    SDL_Quit();
    resetScene();
    useRealClock();
}

SDL_Surface *makeSurface(int width, int height, bool withAlpha) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE | (withAlpha ? SDL_SRCALPHA : 0), width, height, 32, 0x00FF0000,
                                0x0000FF00, 0x000000FF, withAlpha ? 0xFF000000 : 0);
}

namespace {
struct TempRoot {
    std::filesystem::path path;
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wintervale-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
        buffer.push_back('\0');
        path = mkdtemp(buffer.data());
    }
    ~TempRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

std::string makeTempDir(const std::string &name) {
    static TempRoot root; // one root per test process, removed at exit
    std::filesystem::path dir = root.path / name;
    // A second call with the same name empties the folder that the first one gave.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
