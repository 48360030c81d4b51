// The loading screen's line: text, then a ten-cell bar, read back as pixels.
#include "shell/progress.h"
#include "tests/shell/screen.h"
#include "tests/support/dummy_video.h"

namespace {

class ProgressLineTest : public DummyVideoTest {
  protected:
    void SetUp() override { openScreen(320, 60); }
};

struct BarCase {
    int percent;
    std::string cells; // from the cell after the space on
};

} // namespace

TEST_F(ProgressLineTest, BarCellsFollowThePercentage) {
    // "Step" is 4 characters: the space is cell 4, the bar starts at cell 5.
    const BarCase cases[] = {
        {0, "__________  "},  {6, "__________  "},   {9, "__________  "},   {10, "#_________  "},
        {25, "##________  "}, {99, "#########_  "},  {100, "##########  "}, {110, "########### "},
        {-5, "__________  "}, {-10, "__________  "},
    };
    for (const BarCase &c : cases) {
        SDL_FillRect(scene.screen, nullptr, 0);
        showProgress("Step", 20, c.percent);
        EXPECT_EQ(cellsFrom(kProgressX + 8 * 5, 20, 12), c.cells) << c.percent;
        EXPECT_EQ(cellAt(kProgressX + 8 * 4, 20), ' ') << c.percent;
        EXPECT_TRUE(rowsBlack(0, 20) && rowsBlack(28, 60)) << c.percent;
    }
}

TEST_F(ProgressLineTest, TextOnlyLineHasNoSpaceOrBar) {
    showProgress("Step", 20, kTextOnly);
    EXPECT_EQ(scene.progressLine, "Step");
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 4, 20, 12), std::string(12, ' '));
    // The text itself is there, starting at the left edge.
    EXPECT_NE(cellsFrom(kProgressX, 20, 4).find_first_not_of(' '), std::string::npos);
    for (int y = 20; y < 28; ++y)
        for (int x = 0; x < kProgressX; ++x)
            EXPECT_FALSE(isLineGrey(x, y));
}

TEST_F(ProgressLineTest, EmptyTextPutsTheBarOneCellIn) {
    showProgress("", 30, 50);
    EXPECT_EQ(scene.progressLine, " " + std::string(5, '\xDB') + std::string(5, '_'));
    EXPECT_EQ(cellsFrom(kProgressX, 30, 12), " #####_____ ");
}

TEST_F(ProgressLineTest, ALaterCallAtTheSameRowPaintsOverTheEarlierOne) {
    showProgress("Step", 20, 0);
    showProgress("Step", 20, 50);
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 5, 20, 10), "#####_____");
    // A smaller value cannot take cells back: the screen is never cleared.
    showProgress("Step", 20, 20);
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 5, 20, 10), "#####_____");
    EXPECT_EQ(scene.progressLine, "Step " + std::string(2, '\xDB') + std::string(8, '_'));
}

TEST_F(ProgressLineTest, LinesAtOtherRowsAreKept) {
    showProgress("One", 5, 100);
    showProgress("Two", 40, 0);
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 4, 5, 10), "##########");
    EXPECT_EQ(cellsFrom(kProgressX + 8 * 4, 40, 10), "__________");
}
