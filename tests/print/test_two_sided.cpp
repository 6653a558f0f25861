// Two-sided runs as pure functions: the mirror of each turn, the place behind a card, the page
// order, and the back sheet's layout in device pixels (skipped positions stay empty behind).
#include "UnevenSheet.h"

#include "print/core/SheetDraw.h"
#include "print/core/TwoSided.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A4 in millimetres as width by height; the landscape sheet swaps the two, which changes which
// mirror a long or short edge turn gives.
const QSizeF kA4Portrait(210, 297);
const QSizeF kA4Landscape(297, 210);

} // namespace

// Turning on the long edge mirrors left to right when the paper is taller than wide, and top to
// bottom when it is wider; the short edge gives the other mirror, the manual turn the same mirror
// as the long edge, and off none.
TEST(TwoSided, EachTurnMirrorsThePaperAsItTurns)
{
    struct Case {
        TurnMode mode;
        QSizeF paper;
        SheetMirror mirror;
    };
    for (const Case &c : {Case{TurnMode::Off, kA4Portrait, SheetMirror::None},
                          Case{TurnMode::LongEdge, kA4Portrait, SheetMirror::LeftRight},
                          Case{TurnMode::ShortEdge, kA4Portrait, SheetMirror::TopBottom},
                          Case{TurnMode::Manual, kA4Portrait, SheetMirror::LeftRight},
                          Case{TurnMode::LongEdge, kA4Landscape, SheetMirror::TopBottom},
                          Case{TurnMode::ShortEdge, kA4Landscape, SheetMirror::LeftRight},
                          Case{TurnMode::Manual, kA4Landscape, SheetMirror::TopBottom}})
        EXPECT_EQ(MirrorOf(c.mode, c.paper), c.mirror) << int(c.mode) << " " << c.paper.width();
}

TEST(TwoSided, TheBackLiesBehindTheFrontMeasuredFromTheOppositeEdge)
{
    // A card 85 by 55 mm, placed 12 mm from the left and 10 mm from the top of portrait A4.
    const QRectF front(12, 10, 85, 55);
    struct Case {
        SheetMirror mirror;
        QRectF behind;
    };
    // Left to right keeps the top and measures from the right edge, 210 - (12 + 85) = 113; top to
    // bottom keeps the left, 297 - (10 + 55) = 232; no mirror leaves the rectangle as it is.
    for (const Case &c : {Case{SheetMirror::None, front}, Case{SheetMirror::LeftRight, QRectF(113, 10, 85, 55)},
                          Case{SheetMirror::TopBottom, QRectF(12, 232, 85, 55)}})
        EXPECT_EQ(BehindMm(front, kA4Portrait, c.mirror), c.behind) << int(c.mirror);
}

TEST(TwoSided, PagesComeFrontBackForDuplexAndAllFrontsFirstByHand)
{
    using P = RunPage;
    struct Case {
        TurnMode mode;
        std::vector<RunPage> pages;
    };
    // For three sheets, duplex turns give each sheet's front and then its back; the manual turn
    // gives all fronts, then all backs in the same sheet order; off gives fronts only.
    for (const Case &c : {Case{TurnMode::Off, {P{0, false}, P{1, false}, P{2, false}}},
                          Case{TurnMode::LongEdge, {P{0, false}, P{0, true}, P{1, false}, P{1, true}, P{2, false}, P{2, true}}},
                          Case{TurnMode::ShortEdge, {P{0, false}, P{0, true}, P{1, false}, P{1, true}, P{2, false}, P{2, true}}},
                          Case{TurnMode::Manual, {P{0, false}, P{1, false}, P{2, false}, P{0, true}, P{1, true}, P{2, true}}}})
        EXPECT_EQ(RunPages(3, c.mode), c.pages) << int(c.mode);
}

TEST(TwoSided, BackSheetPutsEachCardBehindItsFrontAndLeavesUsedPositionsEmpty)
{
    const TEttType t = UnevenSheet();
    DeviceScale scale;
    scale.dpiX = scale.dpiY = 600;
    scale.paperMm = kA4Portrait;
    const RunFields run{3, 5, 1}; // positions 3 .. 7 of the first sheet
    // Millimetres to 600 dpi device pixels, truncated toward zero by the int conversion.
    auto px = [](double mm) { return int(mm / kDefaultMmPerInch * 600); };
    struct Case {
        SheetMirror mirror;
        double backShiftX, backShiftY;
        // Millimetres of the back of position 3 (column 1, row 1).
        double left, top;
    };
    // Position 3 lies 12 + 95 mm from the left and 10 + 57 mm from the top; mirrored left to right
    // its left edge is 210 - 192 = 18 mm, and the back shift is added after the mirror without
    // being mirrored, as the third case shows.
    for (const Case &c : {Case{SheetMirror::LeftRight, 0, 0, 210 - (12 + 95 + 85), 10 + 57},
                          Case{SheetMirror::TopBottom, 0, 0, 12 + 95, 297 - (10 + 57 + 55)},
                          Case{SheetMirror::LeftRight, 1.5, -0.5, 210 - (12 + 95 + 85) + 1.5, 10 + 57 - 0.5}}) {
        scale.backShiftXMm = c.backShiftX;
        scale.backShiftYMm = c.backShiftY;
        // The fronts of the same run are the reference: one back for each placed front, in the
        // same order, so the skipped positions 0 to 2 get no back either.
        const std::vector<PlacedCard> fronts = LayOutSheet(t, run, 0, scale);
        const std::vector<PlacedCard> backs = LayOutBackSheet(t, run, 0, scale, c.mirror);
        ASSERT_EQ(backs.size(), fronts.size());
        for (size_t i = 0; i < backs.size(); ++i) {
            EXPECT_TRUE(backs[i].back);
            EXPECT_EQ(backs[i].position, fronts[i].position);
            EXPECT_EQ(backs[i].rect.size(), fronts[i].rect.size());
        }
        // The run's first card is position 3, so the first back's top-left corner is checked
        // against the case's millimetres.
        EXPECT_EQ(backs.front().position.index, 3);
        EXPECT_EQ(backs.front().rect.topLeft(), QPoint(px(c.left), px(c.top))) << int(c.mirror);
    }
}
