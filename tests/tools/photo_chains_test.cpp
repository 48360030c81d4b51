// wintervale-photo's chains on small ledge maps drawn here: fragments of a
// ledge join across level gaps (never across the sky, nor between far
// different depths), short runs of one depth take their neighbour's depth,
// and chains that stay short are dropped, each kind at its own length.
#include "chains.h"
#include "ledges.h"

#include <gtest/gtest.h>

namespace {

// 400 columns: gaps up to 12 join, runs under 8 fold, and under 60 unless they
// stand above the chain; outlines and steps need 48.
constexpr int kWidth = 400, kHeight = 100;
constexpr int kRow = 50;

struct Map {
    Analysis analysis;
    cv::Mat ledges = cv::Mat(kHeight, kWidth, CV_8U, cv::Scalar(kNoLedge));
    cv::Mat kinds = cv::Mat(kHeight, kWidth, CV_8U, cv::Scalar(kNoKind));

    Map() {
        analysis.width = kWidth;
        analysis.height = kHeight;
        analysis.sky = cv::Mat(kHeight, kWidth, CV_8U, cv::Scalar(0));
    }
    // A level ledge over columns [left, left + columns) at `row`.
    void draw(int left, int columns, int depth, LedgeKind kind, int row = kRow) {
        for (int x = left; x < left + columns; ++x) {
            ledges.at<uint8_t>(row, x) = uint8_t(depth);
            kinds.at<uint8_t>(row, x) = kind;
        }
    }
    void join() { joinChains(analysis, kinds, ledges); }
    int at(int x, int row = kRow) const { return ledges.at<uint8_t>(row, x); }
    int count() const { return cv::countNonZero(ledges != kNoLedge); }
};

struct Length {
    const char *name;
    LedgeKind kind;
    int columns;
    bool kept;
};

class ChainLength : public ::testing::TestWithParam<Length> {};

TEST_P(ChainLength, ALoneChainIsKeptOnlyWhenLongEnoughForItsKind) {
    const Length &c = GetParam();
    Map map;
    map.draw(100, c.columns, 5, c.kind);
    map.join();
    EXPECT_EQ(map.count(), c.kept ? c.columns : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChainLength,
                         ::testing::Values(Length{"short_step", kStepKind, 47, false},
                                           Length{"long_step", kStepKind, 48, true},
                                           Length{"short_outline", kOutlineKind, 47, false},
                                           Length{"long_outline", kOutlineKind, 48, true},
                                           Length{"tiny_skyline", kSkylineKind, 2, true}),
                         [](const ::testing::TestParamInfo<Length> &info) {
                             return std::string(info.param.name);
                         });

TEST(PhotoChains, FragmentsOfALedgeJoinAcrossALevelGapAndFillIt) {
    Map map;
    // Two pieces of a sill, each too short alone; the right one two rows lower.
    map.draw(100, 22, 6, kStepKind);
    map.draw(126, 22, 7, kStepKind, kRow + 2);
    map.join();
    EXPECT_EQ(map.count(), 48);
    for (int x = 122; x < 126; ++x) {
        bool filled = false;
        for (int row = kRow; row <= kRow + 2; ++row)
            filled = filled || map.at(x, row) != kNoLedge;
        EXPECT_TRUE(filled) << "no ledge fills column " << x;
    }
    // The whole chain holds one cap: the short run of depth 7 took depth 6.
    EXPECT_EQ(map.at(100), 6);
    EXPECT_EQ(map.at(147, kRow + 2), 6);
}

TEST(PhotoChains, FragmentsStayApartAcrossWideGapsTheSkyOrFarDepths) {
    const struct {
        const char *name;
        int gap;           // columns between the fragments
        int rightDepth;    // the left one is at depth 6
        bool skyInBetween; // the gap's columns are sky
    } cases[] = {
        {"a gap wider than 3% of the width", 13, 6, false},
        {"the sky between", 3, 6, true},
        {"depths two apart", 3, 8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        // Each 24 columns: kept only when joined.
        map.draw(100, 24, 6, kStepKind);
        map.draw(124 + c.gap, 24, c.rightDepth, kStepKind);
        if (c.skyInBetween)
            map.analysis.sky(cv::Rect(124, 0, c.gap, kHeight)).setTo(255);
        map.join();
        EXPECT_EQ(map.count(), 0) << "two short fragments were kept as one ledge";
    }
}

TEST(PhotoChains, OnlyShortRunsOfADepthTakeTheirNeighboursDepth) {
    Map map;
    // An outline at depth 4 along which stretches of other depths lie: 7
    // columns at 9 (tiny), 30 at 9 (short, level with the rest), 30 at 9
    // standing 4 rows above the rest (something of its own), 60 at 5 (long).
    map.draw(20, 370, 4, kOutlineKind);
    map.draw(40, 7, 9, kOutlineKind);
    map.draw(100, 30, 9, kOutlineKind);
    map.draw(180, 30, 9, kOutlineKind, kRow - 4);
    map.draw(260, 60, 5, kOutlineKind);
    map.join();
    EXPECT_EQ(map.at(43), 4);
    EXPECT_EQ(map.at(115), 4);
    EXPECT_EQ(map.at(195, kRow - 4), 9);
    EXPECT_EQ(map.at(290), 5);
    EXPECT_EQ(map.at(389), 4);
}

TEST(PhotoChains, AJaggedRidgeIsOnePieceUntilItStepsTooFar) {
    for (int rise : {1, 5, 6}) {
        SCOPED_TRACE("rows a column: " + std::to_string(rise));
        cv::Mat mask(kHeight, kWidth, CV_8U, cv::Scalar(0)), labels;
        for (int i = 0; i < 10; ++i)
            mask.at<uint8_t>(10 + rise * i, 100 + i) = 255;
        int pieces = jaggedPieces(mask, labels) - 1;
        EXPECT_EQ(pieces, rise <= 5 ? 1 : 10);
        EXPECT_EQ(cv::countNonZero(labels), 10) << "labels off the mask";
    }
}

} // namespace
