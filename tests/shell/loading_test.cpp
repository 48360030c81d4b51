// Start-up's loading of the data folder on the dummy screen: the loading
// screen it leaves, the pictures it keeps, and where it stops on bad input.
#include "scene/screen.h"
#include "shell/assets.h"
#include "shell/progress.h"
#include "tests/shell/screen.h"
#include "tests/support/broken_files.h"
#include "tests/support/dummy_video.h"
#include "tests/support/fixture_pack.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Runs loadAssets against a small pack in a temporary folder, whole or damaged, and compares the
// screen it leaves with one drawn here from a list of lines. The address rows are blanked on both
// sides of that comparison, and other checks read the surfaces kept in the global scene. SetUp
// writes a whole pack, so a test changes the folder before it calls loadAssets. The directory
// functions are tested on their own, without a screen.
constexpr int kWidth = 440; // wide enough for the longest credits line
constexpr int kHeight = 190;

struct Line {
    std::string text;
    int y;
    int percent; // kTextOnly: no bar
};

std::string composed(const Line &line) {
    if (line.percent == kTextOnly)
        return line.text;
    // Each full tenth fills one of ten cells: 37 percent gives 37 / 10 = 3 filled cells and 7
    // underscores. The percentage must stay within 0 to 100; at 110 the second count would be -1,
    // which turns into a huge size_t.
    int full = line.percent / 10;
    return line.text + " " + std::string(static_cast<size_t>(full), '\xDB') +
           std::string(static_cast<size_t>(10 - full), '_');
}

// The screen as it must look: each line drawn once on black, at its final state.
std::vector<uint32_t> expectedScreen(const std::vector<Line> &lines) {
    // The expected picture is drawn on the real screen, so its pixels are saved here and put back
    // below. Callers rely on that: in a comparison with screenPixels() either side may be
    // evaluated first.
    std::vector<uint32_t> saved = screenPixels();
    SDL_FillRect(scene.screen, nullptr, 0);
    for (const Line &line : lines)
        drawText(composed(line).c_str(), kProgressX, line.y, kLineGrey, kLineGrey, kLineGrey, 255);
    std::vector<uint32_t> expected = screenPixels();
    for (int y = 0, i = 0; y < scene.screen->h; ++y)
        for (int x = 0; x < scene.screen->w; ++x)
            putPixel(scene.screen, x, y, saved[static_cast<size_t>(i++)]);
    return expected;
}

// Everything but the makers' address line (rows 40..47), whose text is free.
std::vector<uint32_t> withoutAddressRows(std::vector<uint32_t> pixels) {
    for (size_t i = 40 * kWidth; i < 48 * kWidth; ++i)
        pixels[i] = 0;
    return pixels;
}

// The screen size in the last line is spelled out and must change along with kWidth and kHeight.
// The address line at row 40 is absent because the comparisons blank its rows.
std::vector<Line> creditLines() {
    return {
        {"Wintervale", 10, kTextOnly},
        {"Written by Orvandel / Image processing by Quillethorn", 25, kTextOnly},
        {"SDL initialized: 440 x 190 x 32", 70, kTextOnly},
    };
}

class LoadingTest : public DummyVideoTest {
  protected:
    std::string folder;
    void SetUp() override {
        openScreen(kWidth, kHeight);
        folder = makeTempDir("loading-pack");
        ASSERT_TRUE(writeFixturePack(folder));
        scene.dataFolder = folder;
    }
};

} // namespace

TEST_F(LoadingTest, AFullPackLeavesEveryLineWithAFullBar) {
    ASSERT_TRUE(loadAssets());
    std::vector<Line> lines = creditLines();
    lines.insert(lines.end(), {{"Loading background image", 85, 100},
                               {"Loading collision layers", 100, 100},
                               {"Loading Santa Claus", 115, 100},
                               {"Loading star", 130, 100}});
    EXPECT_TRUE(withoutAddressRows(screenPixels()) == withoutAddressRows(expectedScreen(lines)));
    // The address line is there, starting at the left edge like the others.
    EXPECT_NE(cellsFrom(kProgressX, 40, 4), "    ");
    // The expected picture comes from drawText too, so these gaps are held against black directly.
    // The last line starts at row 130 and is 8 rows high, hence 138.
    EXPECT_TRUE(rowsBlack(0, 10) && rowsBlack(48, 70) && rowsBlack(138, kHeight));

    char *caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    EXPECT_STREQ(caption, "Wintervale ");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
    ASSERT_NE(scene.windowIcon, nullptr);
    EXPECT_TRUE(scene.windowIcon->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(scene.windowIcon->format->colorkey, SDL_MapRGB(scene.windowIcon->format, 238, 0, 100));
}

TEST_F(LoadingTest, PicturesAreScaledAndHalved) {
    FixturePack pack;
    pack.width = 1000; // larger than the screen, and of another shape
    pack.height = 90;
    // Odd sizes bring out the rounding: 101 x 51 halves to 50 x 25.
    pack.sleighWidth = 101;
    pack.sleighHeight = 51;
    ASSERT_TRUE(writeFixturePack(folder, pack));
    ASSERT_TRUE(loadAssets());
    EXPECT_EQ(scene.background->w, kWidth);
    EXPECT_EQ(scene.background->h, kHeight);
    for (SDL_Surface *layer : scene.collisionLayers) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->w, kWidth);
        EXPECT_EQ(layer->h, kHeight);
    }
    // sleighImages: 2 x kind + size; kinds sleigh left, right, reindeer left, right.
    const int sizes[8][2] = {{101, 51}, {50, 25}, {101, 51}, {50, 25},
                             {57, 40},  {28, 20}, {57, 40},  {28, 20}};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(scene.sleighImages[i], nullptr) << i;
        EXPECT_EQ(scene.sleighImages[i]->w, sizes[i][0]) << i;
        EXPECT_EQ(scene.sleighImages[i]->h, sizes[i][1]) << i;
        EXPECT_NE(scene.sleighImages[i]->format->Amask, 0u) << i;
    }
    ASSERT_NE(scene.starImage, nullptr);
    ASSERT_NE(scene.starOriginal, nullptr);
    EXPECT_NE(scene.starImage, scene.starOriginal);
    EXPECT_EQ(scene.sleighDirection, 0);
}

TEST_F(LoadingTest, AMissingIconLeavesTheWindowWithoutOne) {
    std::filesystem::remove(folder + "Snowcrest.png");
    ASSERT_TRUE(loadAssets());
    EXPECT_EQ(scene.windowIcon, nullptr);
    // The star has the last progress line, so its picture shows that loading went on to the end
    // without the icon.
    EXPECT_NE(scene.starOriginal, nullptr);
}

TEST_F(LoadingTest, ABrokenPackStopsTheLoadingScreenWhereItStood) {
    for (const PackBreakage &breakage : failingPackBreakages()) {
        SCOPED_TRACE(breakage.name);
        // GoogleTest runs SetUp once per test, so the loop renews the fixture by hand. Each
        // breakage then starts from a reopened screen and an undamaged pack.
        TearDown();
        SetUp();
        ASSERT_TRUE(breakage.apply(folder));
        EXPECT_FALSE(loadAssets());

        Line stop{breakage.stopText, breakage.stopY, breakage.stopPercent};
        EXPECT_EQ(scene.progressLine, composed(stop));
        std::vector<Line> lines = creditLines();
        const Line finished[] = {{"Loading background image", 85, 100},
                                 {"Loading collision layers", 100, 100},
                                 {"Loading Santa Claus", 115, 100}};
        // Lines are finished from top to bottom: a stop at row 100 leaves just the background
        // line, at 85, above it.
        for (const Line &line : finished)
            if (line.y < stop.y)
                lines.push_back(line);
        lines.push_back(stop);
        EXPECT_TRUE(withoutAddressRows(screenPixels()) == withoutAddressRows(expectedScreen(lines)));
        EXPECT_TRUE(rowsBlack(stop.y + 8, kHeight));
    }
}

TEST_F(LoadingTest, LayersBeforeAMissingOneStayLoaded) {
    std::filesystem::remove(folder + "COL07.gif");
    EXPECT_FALSE(loadAssets());
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(scene.collisionLayers[i], nullptr) << i;
    for (int i = 6; i < 16; ++i)
        EXPECT_EQ(scene.collisionLayers[i], nullptr) << i;
    // The text has 24 characters and a space follows, so the bar begins 25 cells of 8 pixels in.
    // Six layers of sixteen are 37 percent, which fills three cells.
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 25, 100, 10), "###_______");
}

TEST_F(LoadingTest, AnUnreadablePictureFails) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode; the data-folder-is-a-file case covers it";
    std::filesystem::permissions(folder + "COL02.gif", std::filesystem::perms::none);
    EXPECT_FALSE(loadAssets());
    // One layer of sixteen is about 6 percent, less than a tenth, so the bar looks the same as at
    // 0.
    EXPECT_EQ(scene.progressLine, composed({"Loading collision layers", 100, 0}));
}

TEST(ExecutableDirectory, KeepsEverythingUpToTheLastSeparator) {
    // This directory is 503 characters long, so a shorter limit on path length would show up as a
    // cut result.
    const std::string longDir = "/" + std::string(300, 'd') + "/" + std::string(200, 'e') + "/";
    const struct {
        std::string path, directory;
    } cases[] = {
        {"/usr/lib/wintervale/wintervale", "/usr/lib/wintervale/"},
        {"/wintervale", "/"}, // the root: its separator is kept
        {"wintervale", "w"},  // no separator: the first character alone
        {"", ""},
        {"a/", "a/"},
        {"//x", "//"},
        {longDir + "wintervale", longDir},
    };
    for (const auto &c : cases)
        EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
}

TEST(ExecutableDirectory, IsTheDirectoryOfThisProgram) {
    std::string dir = executableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Ties the test to the name of its own program: renaming shell_test means changing it here
    // too.
    EXPECT_TRUE(std::filesystem::exists(dir + "shell_test"));
}

TEST_F(LoadingTest, AGifCutShortFailsWhereItStands) {
    // SDL_image alone would decode it as far as its data goes, leaving the
    // rest of the layer black: open to the snow.
    ASSERT_TRUE(truncateFile(folder + "COL07.gif", 0.5));
    EXPECT_FALSE(loadAssets());
    EXPECT_NE(scene.collisionLayers[5], nullptr);
    // The cut file is the seventh, index 6; its slot stays null instead of holding the part that
    // could be decoded.
    EXPECT_EQ(scene.collisionLayers[6], nullptr);
}
