// Layout arithmetic for several objects without a window: the selection set, the frame hit,
// align, distribute, centre and nudge, the snap search with its tolerance, the zoom commands'
// divisors, the history step that changes several objects, and the clipboard of several.
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/core/CardHistory.h"
#include "editor/core/EditorHit.h"
#include "editor/core/LayoutArrange.h"
#include "editor/core/ObjectClipboard.h"
#include "editor/core/SnapSearch.h"
#include "editor/core/ViewZoom.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionSet, KeepsSlotsAscendingWithoutRepeatsAndTogglesMembers)
{
    SelectionSet set;
    set.Assign({7, 3, 7, 0, 12, -1});
    EXPECT_EQ(set.Slots(), (std::vector<int>{3, 7, 12}));
    EXPECT_TRUE(set.Toggle(5));
    EXPECT_EQ(set.Slots(), (std::vector<int>{3, 5, 7, 12}));
    EXPECT_FALSE(set.Toggle(7));
    EXPECT_EQ(set.Slots(), (std::vector<int>{3, 5, 12}));
    set.Add(3);
    set.Add(0);
    EXPECT_EQ(set.Size(), 3u);
    EXPECT_TRUE(set.Contains(12));
    EXPECT_FALSE(set.Contains(7));
}

TEST(FrameHit, CatchesOnlyObjectsWhollyInsideTheFrameWithEdgesIncluded)
{
    CardDocument doc;
    auto put = [&](int slot, ObjectGeometry g) {
        Tobs &o = doc.Obj(slot);
        o.Kind = KindFigure;
        o.x1 = g.x1;
        o.y1 = g.y1;
        o.x2 = g.x2;
        o.y2 = g.y2;
    };
    put(1, {100, 100, 50, 50});   // inside
    put(2, {100, 100, 101, 50});  // one unit over the right edge
    put(4, {200, 150, -100, -50}); // stored the other way round: edges 100..200, 100..150
    put(9, {150, 150, 50, 50});   // touching the bottom-right corner from inside
    put(10, {0, 0, 10, 10});      // far outside
    EXPECT_EQ(SlotsInFrame(doc.Face(), {100, 100, 200, 200}), (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(SlotsInFrame(doc.Face(), RectOfCorners(200, 200, 100, 100)), (std::vector<int>{1, 4, 9}));
    EXPECT_TRUE(SlotsInFrame(doc.Face(), {101, 101, 300, 300}).size() == 1u); // only slot 9
}

TEST(Align, EachEdgeAndCentreLinesUpOnTheReference)
{
    const std::vector<ObjectGeometry> objects = {{10, 20, 30, 40}, {100, 5, 10, 10}, {50, 60, 20, 20}};
    const UnitRect bounds = BoundsOf(objects); // 10..110 across, 5..80 down
    ASSERT_EQ(bounds, (UnitRect{10, 5, 110, 80}));
    struct Case {
        AlignEdge edge;
        std::vector<ObjectGeometry> expected;
    };
    const Case cases[] = {
        {AlignEdge::Left, {{10, 20, 30, 40}, {10, 5, 10, 10}, {10, 60, 20, 20}}},
        {AlignEdge::Right, {{80, 20, 30, 40}, {100, 5, 10, 10}, {90, 60, 20, 20}}},
        {AlignEdge::Centre, {{45, 20, 30, 40}, {55, 5, 10, 10}, {50, 60, 20, 20}}},
        {AlignEdge::Top, {{10, 5, 30, 40}, {100, 5, 10, 10}, {50, 5, 20, 20}}},
        {AlignEdge::Bottom, {{10, 40, 30, 40}, {100, 70, 10, 10}, {50, 60, 20, 20}}},
        {AlignEdge::Middle, {{10, 22, 30, 40}, {100, 37, 10, 10}, {50, 32, 20, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.edge));
        EXPECT_EQ(Aligned(objects, c.edge, bounds), c.expected);
    }
    // One object goes to the card.
    EXPECT_EQ(Aligned({{10, 20, 30, 40}}, AlignEdge::Right, {1000, 0, 2000, 500}),
              (std::vector<ObjectGeometry>{{1970, 20, 30, 40}}));
}

TEST(Distribute, EqualGapsBetweenTheOutermostInInputOrder)
{
    struct Case {
        const char *name;
        bool horizontal;
        std::vector<ObjectGeometry> in;
        std::vector<ObjectGeometry> out;
    };
    const Case cases[] = {
        // 0..10, 70..80 and 100..130 in mixed input order: free 130 - 50 = 80 in two gaps of 40.
        {"across", true, {{100, 0, 30, 5}, {0, 0, 10, 5}, {70, 0, 10, 5}}, {{100, 0, 30, 5}, {0, 0, 10, 5}, {50, 0, 10, 5}}},
        // The remainder: free 10 in three gaps is 3, 3 (6 at the second), 4.
        {"remainder", false, {{0, 0, 1, 10}, {0, 10, 1, 10}, {0, 11, 1, 10}, {0, 40, 1, 10}},
         {{0, 0, 1, 10}, {0, 13, 1, 10}, {0, 26, 1, 10}, {0, 40, 1, 10}}},
        {"two stay", true, {{0, 0, 10, 5}, {70, 0, 10, 5}}, {{0, 0, 10, 5}, {70, 0, 10, 5}}},
        // Overlapping objects: the gaps become equal overlaps.
        {"overlap", true, {{0, 0, 40, 5}, {10, 0, 40, 5}, {40, 0, 40, 5}}, {{0, 0, 40, 5}, {20, 0, 40, 5}, {40, 0, 40, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Distributed(c.in, c.horizontal), c.out);
    }
}

TEST(CentreAndNudge, MoveTheGroupAsOne)
{
    const std::vector<ObjectGeometry> group = {{0, 0, 10, 10}, {30, 20, 10, 10}}; // bounds 0..40, 0..30
    EXPECT_EQ(CentredOn(group, {100, 100, 200, 160}),
              (std::vector<ObjectGeometry>{{130, 115, 10, 10}, {160, 135, 10, 10}}));
    EXPECT_EQ(Moved(group, -5, 7), (std::vector<ObjectGeometry>{{-5, 7, 10, 10}, {25, 27, 10, 10}}));
    EXPECT_EQ(NudgeStep(false), MmToUnits(1));
    EXPECT_EQ(NudgeStep(true), MmToUnits(0.1));
    EXPECT_NEAR(NudgeStep(false), 787, 1); // 1 mm of 1/20000 inch
    // Far moves stop at the stored range rather than wrap.
    EXPECT_EQ(Moved({{2147483000, 0, 1, 1}}, 1000, 0).front().x1, 2147483647);
}

TEST(SnapSearch, NearestLineWithinTheToleranceInclusive)
{
    const std::vector<int64_t> lines = {100, 200, 300};
    struct Case {
        std::vector<int64_t> candidates;
        int64_t tolerance;
        int64_t grid; // spacing, origin 5
        bool found;
        int64_t offset;
        int64_t line;
    };
    const Case cases[] = {
        {{104}, 4, 0, true, -4, 100},     // at the tolerance
        {{105}, 4, 0, false, 0, 0},       // one beyond
        {{196}, 10, 0, true, 4, 200},     // from below
        {{150, 297}, 10, 0, true, 3, 300}, // the closer candidate wins
        {{250}, 50, 0, true, 50, 300},    // a tie goes to the line above
        {{0}, 10, 0, false, 0, 0},        // before the first line
        {{999}, 10, 0, false, 0, 0},      // after the last
        {{48}, 5, 20, true, -3, 45},      // the grid: 5, 25, 45, 65 ...
        {{52}, 5, 20, false, 0, 0},       // 7 from the nearest grid line
        {{-17}, 5, 20, true, 2, -15},     // the grid below its origin
        {{198}, 5, 7, true, 2, 200},      // a line beats a farther grid line (201)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.candidates.front());
        const std::optional<AxisSnap> snap = NearestLine(lines, c.grid, 5, c.candidates, c.tolerance);
        ASSERT_EQ(snap.has_value(), c.found);
        if (!snap) continue;
        EXPECT_EQ(snap->offset, c.offset);
        EXPECT_EQ(snap->line, c.line);
    }
}

TEST(SnapSearch, ABodySnapsByAnyEdgeOrCentreAndAHandleOnlyByItsEdge)
{
    SnapTargets targets;
    targets.AddRect({1000, 1000, 2000, 1500}); // x 1000, 1500, 2000; y 1000, 1250, 1500
    targets.Finish();
    struct Case {
        const char *name;
        ObjectGeometry g;
        int32_t mode;
        ObjectGeometry out;
        std::optional<int64_t> lineX;
        std::optional<int64_t> lineY;
    };
    const Case cases[] = {
        {"body by its right edge", {1895, 600, 100, 50}, DragBody, {1900, 600, 100, 50}, 2000, std::nullopt},
        {"body by its centre", {1440, 1220, 100, 50}, DragBody, {1450, 1225, 100, 50}, 1500, 1250},
        {"too far", {1800, 600, 100, 50}, DragBody, {1800, 600, 100, 50}, std::nullopt, std::nullopt},
        {"right handle moves the right edge", {1300, 600, 195, 50}, DragRight, {1300, 600, 200, 50}, 1500, std::nullopt},
        {"left handle keeps the right edge", {995, 600, 100, 50}, DragLeft, {1000, 600, 95, 50}, 1000, std::nullopt},
        {"right handle ignores the left edge", {1003, 600, 300, 50}, DragRight, {1003, 600, 300, 50}, std::nullopt,
         std::nullopt},
        {"corner snaps both ways", {800, 800, 195, 445}, DragBottomRight, {800, 800, 200, 450}, 1000, 1250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SnapResult r = SnapGeometry(c.g, c.mode, targets, {}, 10);
        EXPECT_EQ(r.geometry, c.out);
        EXPECT_EQ(r.lineX, c.lineX);
        EXPECT_EQ(r.lineY, c.lineY);
    }
}

TEST(ViewZoom, TheCardFillsTheViewRealSizeAndTheWheelStayWithinTheLimits)
{
    // A 90 x 55 mm card (70866 x 43307 units) in 800 x 400 pixels: the height decides.
    const double fit = FitScreenDiv(70866, 43307, {800, 400}, 1.0);
    EXPECT_NEAR(fit, 43307 / 360.0, 1e-9);
    EXPECT_EQ(RealSizeScreenDiv(96, 1.0), 208);
    EXPECT_EQ(RealSizeScreenDiv(120, 2.0), 2 * 166);
    EXPECT_EQ(FitScreenDiv(70866, 43307, {8, 4}, 1.0), kMaxScreenDiv);
    EXPECT_EQ(FitScreenDiv(708, 433, {8000, 4000}, 1.0), kMinScreenDiv);
    EXPECT_DOUBLE_EQ(WheelScreenDiv(208, 120), 208 / 1.5);
    EXPECT_DOUBLE_EQ(WheelScreenDiv(208, -120), 208 * 1.5);
    EXPECT_DOUBLE_EQ(WheelScreenDiv(40, 120), 40);   // the magnifier's limit
    EXPECT_DOUBLE_EQ(WheelScreenDiv(900, -120), 900 * 1.5);
    EXPECT_DOUBLE_EQ(WheelScreenDiv(1200, -120), 1200); // not past the farthest the magnifier reaches
    // The card point under the pointer stays under it: pointer 100 pixels in, scrolled 300, zoom
    // doubled: the point was at surface 400, is at 800 now, so the view scrolls to 700.
    EXPECT_EQ(ScrollKeepingPoint({100, 50}, {300, 200}, {1.0, 208}, {1.0, 104}, {5000, 5000}), QPoint(700, 450));
}

TEST(CardHistoryMany, SeveralObjectsChangeInOneStepAndARunOfKeysMerges)
{
    CardDocument doc;
    CardHistory history(doc);
    for (int slot : {2, 5}) {
        doc.Obj(slot).Kind = KindFigure;
        doc.Obj(slot).x1 = 100 * slot;
    }
    auto moveBy = [&](int dx, int run) {
        std::vector<SlotChange> changes;
        for (int slot : {2, 5}) {
            SlotChange c{slot, StoredFields(doc.Obj(slot), slot), {}};
            c.after = c.before;
            c.after.x1 += dx;
            changes.push_back(c);
        }
        history.ChangeMany(std::move(changes), 5, QStringLiteral("Objekt verschieben"), MergeNudge, run);
    };
    moveBy(10, 1);
    moveBy(10, 1);
    moveBy(10, 1);
    EXPECT_EQ(history.Stack().count(), 1);
    moveBy(1, 2); // a new run
    EXPECT_EQ(history.Stack().count(), 2);
    EXPECT_EQ(doc.Obj(2).x1, 231);
    EXPECT_EQ(doc.Obj(5).x1, 531);
    history.Stack().undo();
    history.Stack().undo();
    EXPECT_EQ(doc.Obj(2).x1, 200);
    EXPECT_EQ(doc.Obj(5).x1, 500);
    EXPECT_EQ(doc.SelObj, 5);
    history.Stack().redo();
    EXPECT_EQ(doc.Obj(2).x1, 230);
}

TEST(ObjectClipboardMany, SeveralObjectsRoundTripAndOneKeepsTheSingleFormat)
{
    CardObject a;
    a.Kind = KindFigure;
    a.x1 = 11;
    CardObject b;
    b.Kind = KindText;
    b.Data = QStringLiteral("Grüße");
    const std::vector<ClipEntry> two = {{a, QString()}, {b, QStringLiteral("/tmp/bild.png")}};
    std::vector<ClipEntry> back;
    ASSERT_TRUE(DecodeClipObjects(EncodeClipObjects(two), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].object, a);
    EXPECT_EQ(back[1].object, b);
    EXPECT_EQ(back[1].picturePath, QStringLiteral("/tmp/bild.png"));
    // One object is written as ever, so an older copy of the program pastes it.
    EXPECT_EQ(EncodeClipObjects({{a, QString()}}), EncodeClipObject(a, QString()));
    // Cut short, or with bytes behind, it is nothing.
    const QByteArray bytes = EncodeClipObjects(two);
    EXPECT_FALSE(DecodeClipObjects(bytes.left(bytes.size() - 3), back));
    EXPECT_FALSE(DecodeClipObjects(bytes + "x", back));
    EXPECT_EQ(back.size(), 2u);
}

} // namespace
