// The object table: its invariants, clearing, emptiness and free slots.
#include "document/core/CardDocument.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// All kObjectSlots slots exist from the start, each free with Kind 0 and a shadow offset of 5, 5;
// the background mode starts at -1 and the format at its named default.
TEST(CardDocument, StartsWithEveryObjectCreatedAndFree)
{
    CardDocument doc;
    for (int i = 1; i <= kObjectSlots; ++i) {
        EXPECT_EQ(doc.Obj(i).Kind, 0);
        EXPECT_EQ(doc.Obj(i).ShadowDX, 5);
        EXPECT_EQ(doc.Obj(i).ShadowDY, 5);
    }
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(doc.Face().BkMode, -1);
    EXPECT_EQ(doc.EttType.Name, QStringLiteral("Kein Visitenkartentyp"));
}

// clearall resets what belongs to a card (objects, pixels, background, file name and selection)
// and keeps view and format settings; a freed slot keeps its stored name.
TEST(CardDocument, ClearallFreesSlotsButKeepsFormatZoomAndOtherFields)
{
    CardDocument doc;
    doc.Zoom = 2.0;
    doc.ScreenDiv = 100;
    doc.EttType.Br = 85;
    doc.ComputeCardSize();
    const int32_t cardW = doc.CardW;
    // o stays a reference to the same object across clearall, which shows that the slot is reset
    // in place.
    Tobs &o = doc.Obj(3);
    o.Kind = KindImage;
    o.ShadowDX = 9;
    o.Data = QStringLiteral("logo.bmp");
    // newdib returns 1 on success here; clearall must drop both the 24-bit object picture and the
    // 8-bit background.
    ASSERT_EQ(newdib(&o.Dib(), 4, 4, 24, nullptr, 0), 1);
    ASSERT_EQ(newdib(&doc.Face().BkDib, 4, 4, 8, nullptr, 0), 1);
    doc.Face().BkMode = 2;
    doc.Face().BkFile = QStringLiteral("sky.jpg");
    doc.CurFileName = QStringLiteral("/tmp/karte.vis");
    doc.SelObj = 3;
    EXPECT_FALSE(doc.IsEmpty());

    doc.clearall();
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(o.Kind, 0);
    EXPECT_EQ(o.Dib().Bits, nullptr);
    EXPECT_EQ(o.ShadowDX, 5);
    EXPECT_EQ(o.Data, QStringLiteral("logo.bmp")); // overwritten when the slot is used again
    EXPECT_EQ(doc.Face().BkDib.Bits, nullptr);
    EXPECT_EQ(doc.Face().BkMode, -1);
    EXPECT_TRUE(doc.Face().BkFile.isEmpty());
    EXPECT_TRUE(doc.CurFileName.isEmpty());
    EXPECT_EQ(doc.SelObj, 0);
    EXPECT_EQ(doc.Zoom, 2.0);
    EXPECT_EQ(doc.ScreenDiv, 100);
    EXPECT_EQ(doc.CardW, cardW);
    EXPECT_EQ(doc.EttType.Br, 85);
}

// Slots 1 to 8 are used; after swapping 7 with kMaxObjects, slot 7 holds the free object from the
// top, so FreeSlot returns 7 rather than 9.
TEST(CardDocument, BringingToFrontMovesTheFreeSlotBehind)
{
    CardDocument doc;
    for (int i = 1; i <= 8; ++i) doc.Obj(i).Kind = KindFigure;
    Tobs *seven = &doc.Obj(7);
    doc.Face().SwapSlots(7, kMaxObjects); // "Nach vorne" exchanges references
    EXPECT_EQ(&doc.Obj(kMaxObjects), seven);
    EXPECT_EQ(doc.FreeSlot(), 7); // a new object now lands behind the others
}

// With slots 1 to kMaxObjects all used, FreeSlot returns 0; the spare slot kObjectSlots is not
// offered.
TEST(CardDocument, NoFreeSlotWhenAllTenThousandAreUsed)
{
    CardDocument doc;
    for (int i = 1; i <= kMaxObjects; ++i) doc.Obj(i).Kind = KindText;
    EXPECT_EQ(doc.FreeSlot(), 0);
    EXPECT_EQ(doc.Obj(kObjectSlots).Kind, 0); // slot 10001 is never used
}

} // namespace

namespace {

// Collects the slot numbers a walk yields, in either order, so the test can compare the orders as
// plain lists.
std::vector<int> Walked(const CardFace &face, bool frontFirst)
{
    std::vector<int> order;
    if (frontFirst)
        for (auto [slot, obj] : face.ObjectsFrontFirst()) order.push_back(slot);
    else
        for (auto [slot, obj] : face.Objects()) order.push_back(slot);
    return order;
}

// Kinds 0 and -2 are skipped, 42 is walked, and slot kObjectSlots never is; paint order goes up
// from slot 1 and front-first order goes down.
TEST(CardFace, WalksTheObjectsInUseInPaintOrderOrFrontFirst)
{
    CardDocument doc;
    CardFace &face = doc.Face();
    EXPECT_TRUE(Walked(face, false).empty());
    EXPECT_TRUE(Walked(face, true).empty());
    face.Obj(1).Kind = KindText;
    face.Obj(4).Kind = KindFigure;
    face.Obj(5).Kind = -2; // a damaged file's record: neither free nor in use
    face.Obj(kMaxObjects).Kind = 42; // a kind this program does not know is still an object
    face.Obj(kObjectSlots).Kind = KindImage; // the spare slot never counts
    EXPECT_EQ(Walked(face, false), (std::vector<int>{1, 4, kMaxObjects}));
    EXPECT_EQ(Walked(face, true), (std::vector<int>{kMaxObjects, 4, 1}));
    // Each walked object is the slot's own object, not a copy.
    for (auto [slot, obj] : face.Objects()) EXPECT_EQ(&obj, &face.Obj(slot));
}

} // namespace
