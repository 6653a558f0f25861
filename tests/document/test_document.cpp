// The object table: its invariants, clearing, emptiness and free slots.
#include "document/core/CardDocument.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(CardDocument, StartsWithEveryObjectCreatedAndFree)
{
    CardDocument doc;
    EXPECT_EQ(doc.obs[0], nullptr);
    for (int i = 1; i <= kObjectSlots; ++i) {
        ASSERT_NE(doc.obs[size_t(i)], nullptr) << i;
        EXPECT_EQ(doc.Obj(i).Kind, 0);
        EXPECT_EQ(doc.Obj(i).ShadowDX, 5);
        EXPECT_EQ(doc.Obj(i).ShadowDY, 5);
    }
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(doc.BkMode, -1);
    EXPECT_EQ(doc.EttType.Name, QStringLiteral("Kein Visitenkartentyp"));
}

TEST(CardDocument, ClearallFreesSlotsButKeepsFormatZoomAndOtherFields)
{
    CardDocument doc;
    doc.Zoom = 2.0;
    doc.ScreenDiv = 100;
    doc.EttType.Br = 85;
    doc.ComputeCardSize();
    const int32_t cardW = doc.CardW;
    Tobs &o = doc.Obj(3);
    o.Kind = KindImage;
    o.ShadowDX = 9;
    o.Data = QStringLiteral("logo.bmp");
    ASSERT_EQ(newdib(&o.Dib, 4, 4, 24, nullptr, 0), 1);
    ASSERT_EQ(newdib(&doc.BkDib, 4, 4, 8, nullptr, 0), 1);
    doc.BkMode = 2;
    doc.BkFile = QStringLiteral("sky.jpg");
    doc.CurFileName = QStringLiteral("/tmp/karte.vis");
    doc.SelObj = 3;
    EXPECT_FALSE(doc.IsEmpty());

    doc.clearall();
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(o.Kind, 0);
    EXPECT_EQ(o.Dib.Bits, nullptr);
    EXPECT_EQ(o.ShadowDX, 5);
    EXPECT_EQ(o.Data, QStringLiteral("logo.bmp")); // overwritten when the slot is used again
    EXPECT_EQ(doc.BkDib.Bits, nullptr);
    EXPECT_EQ(doc.BkMode, -1);
    EXPECT_TRUE(doc.BkFile.isEmpty());
    EXPECT_TRUE(doc.CurFileName.isEmpty());
    EXPECT_EQ(doc.SelObj, 0);
    EXPECT_EQ(doc.Zoom, 2.0);
    EXPECT_EQ(doc.ScreenDiv, 100);
    EXPECT_EQ(doc.CardW, cardW);
    EXPECT_EQ(doc.EttType.Br, 85);
}

TEST(CardDocument, BringingToFrontMovesTheFreeSlotBehind)
{
    CardDocument doc;
    for (int i = 1; i <= 8; ++i) doc.Obj(i).Kind = KindFigure;
    Tobs *seven = doc.obs[7].get();
    std::swap(doc.obs[7], doc.obs[kMaxObjects]); // "Nach vorne" exchanges references
    EXPECT_EQ(doc.obs[kMaxObjects].get(), seven);
    EXPECT_EQ(doc.FreeSlot(), 7); // a new object now lands behind the others
}

TEST(CardDocument, NoFreeSlotWhenAllTenThousandAreUsed)
{
    CardDocument doc;
    for (int i = 1; i <= kMaxObjects; ++i) doc.Obj(i).Kind = KindText;
    EXPECT_EQ(doc.FreeSlot(), 0);
    EXPECT_EQ(doc.Obj(kObjectSlots).Kind, 0); // slot 10001 is never used
}

} // namespace
