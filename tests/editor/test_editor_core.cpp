// The editor's arithmetic without a window: handle hit boxes and grab offsets, the topmost
// object, drags with mirroring and the reachability rule, the hand, zoom steps, ruler ticks.
#include "document/core/CardDocument.h"
#include "editor/core/EditorDrag.h"
#include "editor/core/EditorHit.h"
#include "editor/core/RulerTicks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct GrabCase {
    QPoint point;
    int mode;
    int dragX;
    int dragY;
};

// Box X 100, Y 50, W 60, H 40: handle centres at x 100/130/160 and y 50/70/90.
const PixelBox kBox{100, 50, 60, 40};

TEST(EditorHit, HandlesAndBodyGrabWithInclusiveBoundsAndTheirOffsets)
{
    const GrabCase cases[] = {
        {{97, 47}, DragTopLeft, -3, -3},      // 3 pixels outside the corner still grabs
        {{96, 47}, DragNone, 0, 0},           // 4 pixels outside does not
        {{100, 44}, DragNone, 0, 0},
        {{163, 47}, DragTopRight, 3, -3},
        {{98, 92}, DragBottomLeft, -2, 2},
        {{161, 93}, DragBottomRight, 1, 3},
        {{132, 48}, DragTop, 0, -2},          // edge middles grab only across their edge
        {{128, 91}, DragBottom, 0, 1},
        {{99, 71}, DragLeft, -1, 0},
        {{162, 68}, DragRight, 2, 0},
        {{110, 50}, DragBody, 10, 0},         // the frame line is body
        {{150, 90}, DragBody, 50, 40},
        {{120, 60}, DragBody, 20, 10},
        {{165, 60}, DragNone, 0, 0},
    };
    for (const GrabCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        const DragGrab g = GrabAt(kBox, c.point.x(), c.point.y());
        EXPECT_EQ(g.DragMode, c.mode);
        EXPECT_EQ(g.DragX, c.dragX);
        EXPECT_EQ(g.DragY, c.dragY);
    }
}

TEST(EditorHit, OverlappingBoxesOfATinyObjectTakeTheFirstInOrder)
{
    const PixelBox tiny{100, 50, 4, 4};
    EXPECT_EQ(GrabAt(tiny, 102, 52).DragMode, DragTopLeft);
    EXPECT_EQ(GrabAt(tiny, 103, 52).DragMode, DragTopLeft); // also in top-right's and right-middle's box
    EXPECT_EQ(GrabAt(tiny, 105, 50).DragMode, DragTopRight);
    EXPECT_EQ(GrabAt(tiny, 102, 57).DragMode, DragBottomLeft);
    EXPECT_EQ(CursorForDragMode(DragBody), CursorGrab);
    EXPECT_EQ(CursorForDragMode(DragNone), CursorArrow);
    EXPECT_EQ(CursorForDragMode(DragRight), 8);
}

TEST(EditorHit, TopmostObjectIsTheHighestSlotInUse)
{
    CardDocument doc;
    doc.Zoom = 1.0;
    doc.ScreenDiv = 208;
    auto place = [&](int slot, int kind, int x, int y, int w, int h) {
        Tobs &o = doc.Obj(slot);
        o.Kind = kind;
        o.x1 = x * 208;
        o.y1 = y * 208;
        o.x2 = w * 208;
        o.y2 = h * 208;
    };
    place(2, KindFigure, 10, 10, 100, 100);
    place(7, KindText, 50, 50, 20, 20);
    place(9, KindFree, 0, 0, 500, 500); // free slots never count
    EXPECT_EQ(TopmostObjectAt(doc, 60, 60), 7);
    EXPECT_EQ(TopmostObjectAt(doc, 70, 70), 7); // edges inclusive
    EXPECT_EQ(TopmostObjectAt(doc, 71, 71), 2);
    EXPECT_EQ(TopmostObjectAt(doc, 110, 110), 2);
    EXPECT_EQ(TopmostObjectAt(doc, 111, 10), 0);
    place(10000, KindImage, 0, 0, 10, 10);
    EXPECT_EQ(TopmostObjectAt(doc, 10, 10), 10000);
}

struct DragCase {
    int mode;
    QPoint pointer;
    QPoint grab;
    ObjectGeometry after;
    int modeAfter;
};

TEST(EditorDrag, EveryModeMovesTheEdgesItHolds)
{
    // One card unit per pixel: the arithmetic shows directly.
    const ViewScale unit{1.0, 1.0};
    const ObjectGeometry start{100, 100, 50, 40};
    const DragCase cases[] = {
        {DragTopLeft, {90, 80}, {0, 0}, {90, 80, 60, 60}, DragTopLeft},
        {DragTopRight, {170, 90}, {0, 0}, {100, 90, 70, 50}, DragTopRight},
        {DragBottomLeft, {95, 150}, {0, 0}, {95, 100, 55, 50}, DragBottomLeft},
        {DragBottomRight, {160, 160}, {2, 2}, {100, 100, 58, 58}, DragBottomRight},
        {DragTop, {999, 110}, {0, 0}, {100, 110, 50, 30}, DragTop},
        {DragBottom, {999, 145}, {0, 0}, {100, 100, 50, 45}, DragBottom},
        {DragLeft, {120, 999}, {0, 0}, {120, 100, 30, 40}, DragLeft},
        {DragRight, {130, 999}, {0, 0}, {100, 100, 30, 40}, DragRight},
        {DragBody, {300, 200}, {10, 5}, {290, 195, 50, 40}, DragBody},
        // Past the opposite edge the object mirrors and the drag goes on with the other handle.
        {DragRight, {60, 999}, {0, 0}, {60, 100, 40, 40}, DragLeft},
        {DragLeft, {170, 999}, {0, 0}, {150, 100, 20, 40}, DragRight},
        {DragBottom, {999, 70}, {0, 0}, {100, 70, 50, 30}, DragTop},
        {DragTop, {999, 150}, {0, 0}, {100, 140, 50, 10}, DragBottom},
        {DragTopLeft, {200, 200}, {0, 0}, {150, 140, 50, 60}, DragBottomRight},
        {DragBottomRight, {50, 160}, {0, 0}, {50, 100, 50, 60}, DragBottomLeft},
        {DragTopRight, {120, 300}, {0, 0}, {100, 140, 20, 160}, DragBottomRight},
        // Reachable: the far edge stops at the surface's origin, the near edge on the surface.
        {DragBody, {-500, -500}, {0, 0}, {-50, -40, 50, 40}, DragBody},
        {DragBody, {5000, 5000}, {0, 0}, {999, 799, 50, 40}, DragBody},
    };
    for (const DragCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " to " << c.pointer.x() << "," << c.pointer.y());
        ObjectGeometry g = start;
        int32_t mode = c.mode;
        DragIt(g, mode, c.pointer.x(), c.pointer.y(), c.grab.x(), c.grab.y(), unit, QSize(1000, 800));
        EXPECT_EQ(g.x1, c.after.x1);
        EXPECT_EQ(g.y1, c.after.y1);
        EXPECT_EQ(g.x2, c.after.x2);
        EXPECT_EQ(g.y2, c.after.y2);
        EXPECT_EQ(mode, c.modeAfter);
    }
}

TEST(EditorDrag, AMirroredDragContinuesWithTheOtherHandle)
{
    const ViewScale unit{1.0, 1.0};
    ObjectGeometry g{100, 100, 50, 40};
    int32_t mode = DragRight;
    DragIt(g, mode, 60, 0, 0, 0, unit, QSize(1000, 800));
    ASSERT_EQ(mode, DragLeft);
    DragIt(g, mode, 50, 0, 0, 0, unit, QSize(1000, 800));
    EXPECT_EQ(g, (ObjectGeometry{50, 100, 50, 40}));
}

TEST(EditorDrag, PixelsBecomeCardUnitsAtTheZoomTruncated)
{
    const ViewScale view{1.0, 208};
    ObjectGeometry g{0, 0, 10, 10};
    int32_t mode = DragBody;
    DragIt(g, mode, 1022, 7, 0, 0, view, QSize(3000, 3000));
    EXPECT_EQ(g.x1, 1022 * 208);
    const ViewScale zoomed{1.5, 208};
    DragIt(g, mode, 10, 0, 0, 0, zoomed, QSize(3000, 3000));
    EXPECT_EQ(g.x1, int32_t(std::trunc(10 / 1.5 * 208)));
    EXPECT_EQ(view.LastUnit(1000), 1000 * 208 - 1);
}

TEST(EditorDrag, HandScrollsByThePointersWayWithinTheRange)
{
    EXPECT_EQ(HandScroll({100, 100}, {50, 50}, {40, 70}, QSize(500, 500)), QPoint(110, 80));
    EXPECT_EQ(HandScroll({10, 10}, {50, 50}, {200, 200}, QSize(500, 500)), QPoint(0, 0));
    EXPECT_EQ(HandScroll({480, 480}, {50, 50}, {0, 0}, QSize(500, 500)), QPoint(499, 499));
}

TEST(EditorDrag, ZoomStepsFromTheStartValueAndStopAtTheLimits)
{
    const double in[] = {138.67, 92.44, 61.63, 41.09, 41.09};
    double div = 208;
    for (double expected : in) {
        div = ZoomInStep(div);
        EXPECT_NEAR(div, expected, 0.005);
    }
    const double out[] = {312, 468, 702, 1053, 1053};
    div = 208;
    for (double expected : out) {
        div = ZoomOutStep(div);
        EXPECT_NEAR(div, expected, 0.005);
    }
}

TEST(EditorDrag, ZoomRecentresThePressedPoint)
{
    const ViewScale before{1.0, 208};
    const ViewScale after{1.0, 208 / 1.5};
    const QSize surface = SurfaceSize(3 * 90 * 787, 3 * 55 * 787, after);
    // The point 600,400 lies at card units 124800, 83200; after the step at 900, 600 pixels.
    EXPECT_EQ(RecentredScroll({600, 400}, before, after, QSize(400, 300), surface), QPoint(900 - 200, 600 - 150));
    // Near the origin the scroll position cannot go below 0.
    EXPECT_EQ(RecentredScroll({10, 10}, before, after, QSize(400, 300), surface), QPoint(0, 0));
}

TEST(RulerTicks, StepsByMillimetresPerSlot)
{
    const std::pair<double, int> cases[] = {{0.5, 1}, {2.49, 1}, {2.5, 5}, {7.49, 5}, {7.5, 10}, {14.9, 10},
                                            {15, 20}, {29.9, 20}, {30, 40}, {69.9, 40}, {70, 100}, {5000, 100}};
    for (const auto &[g, step] : cases) EXPECT_EQ(RulerStep(g), step) << g;
}

TEST(RulerTicks, TopRulerShowsZeroAtTheCardsLeftEdge)
{
    // A 90 mm card 340 pixels wide, scrolled by one card width, on a 414-pixel ruler.
    const auto ticks = RulerTicks(TopRuler(414, 1020, 340, 90.0));
    ASSERT_FALSE(ticks.empty());
    int zeroAt = -1;
    for (const RulerTick &t : ticks)
        if (t.major() && t.value == 0) zeroAt = t.position;
    EXPECT_EQ(zeroAt, 20);
    // 393 scale pixels cover 104 mm in 7 slots: majors every 10 mm, a tick every millimetre.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].value - ticks[i - 1].value, 1);
    for (const RulerTick &t : ticks) {
        EXPECT_GE(t.position, 20); // nothing left of the scale
        EXPECT_EQ(t.major(), t.value % 10 == 0);
    }
    // The card's right edge, 90 mm, lies 340 pixels right of its left edge.
    for (const RulerTick &t : ticks)
        if (t.value == 90 && t.major()) EXPECT_EQ(t.position, 20 + 340);
}

TEST(RulerTicks, NegativeLabelsLeftOfTheCardAndCoarseStepsFarOut)
{
    const auto near = RulerTicks(LeftRuler(400, 600, 0, 55.0));
    bool negative = false;
    for (const RulerTick &t : near)
        if (t.major() && t.value < 0) negative = true;
    EXPECT_TRUE(negative);
    // Zoomed far out: a 55 mm card 20 pixels high gives g far above 70: labels every 100 mm.
    const auto far = RulerTicks(LeftRuler(400, 60, 0, 55.0));
    ASSERT_FALSE(far.empty());
    for (const RulerTick &t : far) {
        if (t.major()) EXPECT_EQ(t.value % 100, 0);
        else EXPECT_EQ(t.value % 10, 0);
    }
}

TEST(RulerTicks, ARulerShorterThanOneSlotCountsAsOne)
{
    // 40 pixels: (40 - 21) div 50 = 0 slots; the scale is drawn as one slot.
    const auto ticks = RulerTicks(TopRuler(40, 1020, 340, 90.0));
    EXPECT_FALSE(ticks.empty());
    EXPECT_TRUE(RulerTicks(TopRuler(414, 0, 0, 90.0)).empty()); // no pasteboard yet
}

} // namespace
