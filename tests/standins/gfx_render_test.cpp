// The renderer built on the program's own SDL_gfx calls really runs without
// the library: its loader asks for SDL_gfx no more, while the usual renderer
// still does (so the check can see the library when it is there).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The shared libraries a program names (readelf's NEEDED entries).
std::string neededLibraries(const std::string &program) {
    const std::string command = "readelf -d '" + program + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string needed;
    if (!pipe)
        return needed;
    std::array<char, 512> line;
    while (std::fgets(line.data(), line.size(), pipe.get()) != nullptr) {
        const std::string text = line.data();
        if (text.find("(NEEDED)") != std::string::npos)
            needed += text;
    }
    return needed;
}

TEST(GfxStandinRenderTest, OnlyTheUsualRendererNeedsSdlGfx) {
    const std::string usual = neededLibraries(WINTERVALE_RENDER);
    const std::string standin = neededLibraries(WINTERVALE_RENDER_STANDIN);
    ASSERT_NE(usual.find("libSDL"), std::string::npos) << usual;
    EXPECT_NE(usual.find("libSDL_gfx"), std::string::npos) << usual;
    ASSERT_NE(standin.find("libSDL-1.2"), std::string::npos) << standin;
    EXPECT_EQ(standin.find("libSDL_gfx"), std::string::npos) << standin;
}

} // namespace
