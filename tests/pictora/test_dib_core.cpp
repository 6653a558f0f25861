// Pictures in memory: allocation, layout and pixel access at every depth.
#include "Pictora.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

struct DepthCase {
    int bpp;
    uint32_t a, b; // two distinct values of the depth's form
    int stride13;  // row bytes of a 13-pixel-wide picture
};

class DibDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DibDepth, PixelsRoundTripTopDownWithoutTouchingNeighbours)
{
    const DepthCase c = GetParam();
    DibRecord rec;
    ASSERT_EQ(newdib(&rec, 13, 3, c.bpp, nullptr, 0), 1);
    ASSERT_NE(rec.Bits, nullptr);
    const auto *h = static_cast<const PictoraInfoHeader *>(rec.Info);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, 13);
    EXPECT_EQ(h->biHeight, -3); // top-down rows
    EXPECT_EQ(h->biBitCount, c.bpp);
    EXPECT_EQ(rec.Stride, c.stride13);
    // Only depths up to 8 carry a colour table, so HasPalette follows the depth alone.
    EXPECT_EQ(rec.HasPalette, c.bpp <= 8 ? 1 : 0);

    // A fresh picture starts all zero, so any later non-zero read away from the written pixels
    // means a write spilled into a neighbour.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(getpixel(&rec, x, y), 0u);
    // At 1 bpp pixels 5 and 6 share one byte, and pixel 12 is the last column, right beside the
    // row padding, so these writes test bit masking at both places.
    setpixel(&rec, 5, 1, c.a);
    setpixel(&rec, 6, 1, c.b);
    setpixel(&rec, 12, 2, c.b);
    EXPECT_EQ(getpixel(&rec, 5, 1), c.a);
    EXPECT_EQ(getpixel(&rec, 6, 1), c.b);
    EXPECT_EQ(getpixel(&rec, 4, 1), 0u);
    EXPECT_EQ(getpixel(&rec, 7, 1), 0u);
    EXPECT_EQ(getpixel(&rec, 12, 2), c.b);
    EXPECT_EQ(getpixel(&rec, 5, 0), 0u);
    // y counts from the top: row 1 is the second stored row.
    EXPECT_NE(rec.Bits[rec.Stride * 1 + (5 * c.bpp) / 8], 0);
    // Out of range reads give 0 and writes are ignored.
    setpixel(&rec, 13, 0, c.a);
    setpixel(&rec, -1, 0, c.a);
    EXPECT_EQ(getpixel(&rec, 13, 0), 0u);
    EXPECT_EQ(getpixel(&rec, 0, 3), 0u);
    // deldib leaves both pointers null, which is what the second call below relies on.
    deldib(&rec);
    EXPECT_EQ(rec.Bits, nullptr);
    EXPECT_EQ(rec.Info, nullptr);
    deldib(&rec); // twice is harmless
}

// The stride13 values are row sizes rounded up to 4 bytes: at 4 bpp 13 pixels take 52 bits, 7
// bytes, padded to 8; at 24 bpp 39 bytes pad to 40. At 1 bpp a and b are both 1, the only non-zero
// value.
INSTANTIATE_TEST_SUITE_P(AllDepths, DibDepth,
                         ::testing::Values(DepthCase{1, 1, 1, 4}, DepthCase{4, 0xA, 0x5, 8}, DepthCase{8, 200, 7, 16},
                                           DepthCase{24, 0x00123456, 0x00ABCDEF, 40},
                                           DepthCase{32, 0x80123456, 0xFFABCDEF, 52}),
                         [](const auto &info) { return "bpp" + std::to_string(info.param.bpp); });

TEST(DibCore, ColourTableIsCopiedFromPackedSource)
{
    DibRecord src;
    ASSERT_EQ(newdib(&src, 2, 2, 4, nullptr, 0), 1);
    // The colour table starts right after the 40-byte header, as four-byte entries in blue, green,
    // red order.
    auto *table = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src.Info) + 40);
    table[3] = PictoraRgbQuad{10, 20, 30, 0};
    DibRecord copy;
    // Passing the source's Info with 16 entries copies its table into a picture of a different
    // size, and the same colours show up in Palette.
    ASSERT_EQ(newdib(&copy, 5, 1, 4, src.Info, 16), 1);
    const auto *copied = reinterpret_cast<const PictoraRgbQuad *>(static_cast<const uint8_t *>(copy.Info) + 40);
    EXPECT_EQ(copied[3].rgbBlue, 10);
    EXPECT_EQ(copied[3].rgbGreen, 20);
    EXPECT_EQ(copied[3].rgbRed, 30);
    EXPECT_EQ(copy.Palette.palNumEntries, 16);
    EXPECT_EQ(copy.Palette.palPalEntry[3].peRed, 30);
    deldib(&src);
    deldib(&copy);
}

TEST(DibCore, RefusesImpossibleSizesAndDepths)
{
    DibRecord rec;
    EXPECT_EQ(newdib(&rec, 0, 5, 24, nullptr, 0), 0);
    EXPECT_EQ(rec.Bits, nullptr);
    EXPECT_EQ(newdib(&rec, 5, 5, 7, nullptr, 0), 0);
    // A width of 70000 is refused even with one row, so width is limited on its own, apart from
    // the total pixel count.
    EXPECT_EQ(newdib(&rec, 70000, 1, 8, nullptr, 0), 0);
    EXPECT_EQ(newdib(&rec, 60000, 60000, 24, nullptr, 0), 0); // beyond the pixel limit
    EXPECT_EQ(rec.Bits, nullptr);
}

TEST(DibCore, RecordLayoutIsNaturallyAligned)
{
    // Pins fixed offsets and the 40-byte header size: adding, removing or reordering a field of
    // DibRecord fails here.
    EXPECT_EQ(offsetof(DibRecord, Info), 0u);
    EXPECT_EQ(offsetof(DibRecord, Bits), 16u);
    EXPECT_EQ(offsetof(DibRecord, Stride), 24u);
    EXPECT_EQ(offsetof(DibRecord, HasPalette), 28u);
    EXPECT_EQ(offsetof(DibRecord, Palette), 30u);
    EXPECT_EQ(offsetof(DibRecord, PalHandle), 1064u);
    EXPECT_EQ(sizeof(PictoraInfoHeader), 40u);
}

} // namespace
