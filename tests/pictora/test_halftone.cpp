// Halftoning: the fixed colour table, exact colours staying exact, flat areas averaging to
// their colour, greys staying grey, transparency on white, scaling, and refusals.
#include "LibraryCodecsTestUtil.h"

#include <set>

namespace {

using namespace libcodecs;

// A picture of the given depth filled with one value.
void Flat(Picture &pic, int w, int h, int bpp, uint32_t value)
{
    ASSERT_EQ(newdib(pic.get(), w, h, bpp, nullptr, 0), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) setpixel(pic.get(), x, y, value);
}

TEST(Halftone, TableIsTheCubeAndFortyGreys)
{
    Picture src, out;
    Flat(src, 4, 4, 24, 0);
    ASSERT_EQ(DIBHalftoneDIB(out.get(), src.get()), 1);
    ASSERT_EQ(out.Bpp(), 8);
    std::set<uint32_t> seen;
    // Index i is a base-6 number whose three digits, times 51, give the channels: i = 43 has
    // digits 1, 1, 1 and so 51 in each, 0x333333.
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t c = TableColour(out.rec, i);
        seen.insert(c);
        if (i < 216) {
            EXPECT_EQ(c, (i / 36 * 51) | ((i / 6 % 6 * 51) << 8) | ((i % 6 * 51) << 16)) << i;
        } else {
            // The last 40 entries are greys whose level is not a multiple of 51, so none repeats
            // one of the cube's six greys; the set size then shows all 256 entries differ.
            EXPECT_EQ(c, (c & 0xFF) * 0x010101u) << i << " is not grey";
            EXPECT_NE((c & 0xFF) % 51, 0u) << i << " repeats a cube grey";
        }
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Halftone, CubeColoursStayExact)
{
    // Every channel here is a multiple of 51 (0x33, 0x66, 0x99, 0xCC, 0xFF), so each colour is a
    // cube entry and every output pixel must map to exactly it.
    for (const uint32_t colour : {0x000000u, 0xFFFFFFu, 0x0000FFu, 0x993366u, 0x33CC00u}) {
        Picture src, out;
        Flat(src, 9, 9, 24, colour);
        ASSERT_EQ(DIBHalftoneDIB(out.get(), src.get()), 1);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(TableColour(out.rec, getpixel(out.get(), x, y)), colour) << std::hex << colour;
    }
}

struct FlatCase {
    int bpp;
    uint32_t value; // pixel value as setpixel takes it
    QRgb colour;    // the colour it shows
};

class HalftoneFlat : public ::testing::TestWithParam<FlatCase> {};

// Ordered dithering keeps the average of a flat area; greys use only greys.
TEST_P(HalftoneFlat, AveragesToTheColour)
{
    const FlatCase c = GetParam();
    Picture src, out;
    Flat(src, 64, 64, c.bpp, c.value);
    if (c.bpp <= 8) {
        // At palette depths the value is an index, so its table entry is set to the colour the
        // case expects, blue first.
        auto *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src->Info) + sizeof(PictoraInfoHeader));
        t[c.value] = PictoraRgbQuad{uint8_t(qBlue(c.colour)), uint8_t(qGreen(c.colour)), uint8_t(qRed(c.colour)), 0};
    }
    ASSERT_EQ(DIBHalftoneDIB(out.get(), src.get()), 1);
    double sum[3] = {0, 0, 0};
    // For a grey source every output pixel must be grey, so greys are made from grey entries
    // rather than from mixed cube colours.
    const bool grey = qRed(c.colour) == qGreen(c.colour) && qGreen(c.colour) == qBlue(c.colour);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = PixelRgb(out.rec, x, y);
            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
            ASSERT_TRUE(!grey || (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))) << "a grey became colour";
        }
    // The mean over all 4096 pixels must lie within 1.5 of each channel.
    EXPECT_NEAR(sum[0] / 4096, qRed(c.colour), 1.5);
    EXPECT_NEAR(sum[1] / 4096, qGreen(c.colour), 1.5);
    EXPECT_NEAR(sum[2] / 4096, qBlue(c.colour), 1.5);
}

// Values are written low byte red: 0x00C89664 shows red 0x64 = 100, green 0x96 = 150, blue 0xC8 =
// 200. At 32 bpp the top byte is alpha over white, so 0x80000000 gives 255 - 128 = 127 in each
// channel.
INSTANTIATE_TEST_SUITE_P(Depths, HalftoneFlat,
                         ::testing::Values(FlatCase{24, 0x00C89664u, qRgb(100, 150, 200)}, FlatCase{24, 0x00010203u, qRgb(3, 2, 1)},
                                           FlatCase{24, 0x00808080u, qRgb(128, 128, 128)}, FlatCase{24, 0x00F0F0F0u, qRgb(240, 240, 240)},
                                           FlatCase{32, 0xFF2050E0u, qRgb(224, 80, 32)},
                                           FlatCase{32, 0x00000000u, qRgb(255, 255, 255)}, // clear: white
                                           FlatCase{32, 0x80000000u, qRgb(127, 127, 127)}, // half black on white
                                           FlatCase{8, 7, qRgb(10, 200, 90)}, FlatCase{4, 3, qRgb(77, 77, 77)},
                                           FlatCase{1, 1, qRgb(250, 20, 120)}));

TEST(Halftone, ScalesByNearestNeighbour)
{
    Picture src, out;
    ASSERT_EQ(newdib(src.get(), 2, 2, 24, nullptr, 0), 1);
    const uint32_t colours[4] = {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu}; // cube colours
    for (int i = 0; i < 4; ++i) setpixel(src.get(), i % 2, i / 2, colours[i]);
    ASSERT_EQ(DIBHalftoneDIBXY(out.get(), src.get(), 6, 4), 1);
    ASSERT_EQ(out->Width, 6);
    ASSERT_EQ(out->Height, 4);
    // Each of the 2 x 2 source pixels covers a 3 x 2 block of the 6 x 4 output; at x = 4, y = 3
    // the index is 4/3 + 2*(3/2) = 3, the white pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(TableColour(out.rec, getpixel(out.get(), x, y)), colours[(x / 3) + 2 * (y / 2)]);
    Picture small;
    ASSERT_EQ(DIBHalftoneDIBXY(small.get(), out.get(), 2, 2), 1); // down again: pixel centres
    // Output column 1 has its centre at 1.5, which scales by 3 to 4.5, inside the second 3-wide
    // block, so the original four colours come back.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TableColour(small.rec, getpixel(small.get(), i % 2, i / 2)), colours[i]);
}

TEST(Halftone, RefusalsLeaveAnEmptyRecord)
{
    Picture src;
    Flat(src, 3, 3, 24, 0x123456);
    // An all-zero record has no pixels and must be refused just like a null source.
    DibRecord noPixels{};
    struct Case {
        const DibRecord *src;
        int w, h;
    };
    for (const Case &c : {Case{nullptr, 3, 3}, Case{&noPixels, 3, 3}, Case{src.get(), 0, 3}, Case{src.get(), 3, -1},
                          Case{src.get(), 70000, 2}, Case{src.get(), 40000, 40000}}) {
        Picture out;
        // Filling the record with 0xA5 first makes its pointers non-null, so the checks below show
        // that a refusal clears Bits and Info rather than leaving what was there.
        std::memset(&out.rec, 0xA5, sizeof out.rec);
        EXPECT_EQ(DIBHalftoneDIBXY(&out.rec, c.src, c.w, c.h), 0) << c.w << "x" << c.h;
        EXPECT_EQ(out->Bits, nullptr);
        EXPECT_EQ(out->Info, nullptr);
    }
    Picture out;
    std::memset(&out.rec, 0xA5, sizeof out.rec);
    EXPECT_EQ(DIBHalftoneDIB(&out.rec, nullptr), 0);
    EXPECT_EQ(out->Bits, nullptr);
    // A null destination is refused too; there is no record to inspect afterwards.
    EXPECT_EQ(DIBHalftoneDIB(nullptr, src.get()), 0);
}

} // namespace
