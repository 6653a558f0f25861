// PNG and GIF: agreement with Qt's readers, the depths chosen for each kind of file, limits,
// and what the writers keep (palettes, indices, transparency, resolution).
#include "LibraryCodecsTestUtil.h"

#include <QTemporaryDir>

namespace {

using namespace libcodecs;

class PngAgainstQt : public ::testing::TestWithParam<std::string> {};

// Lossless: the same pixels, except that 16-bit samples may round to 8 bits differently.
TEST_P(PngAgainstQt, SamePixels)
{
    const QString path = TestImagesDir() + "/" + Q(GetParam());
    Picture pic;
    ASSERT_TRUE(Decode(ReadAll(path), pic));
    const QImage qt(path);
    const Difference d = Compare(ToImage(pic.rec), qt, true);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LE(d.max, qt.depth() == 64 ? 1 : 0) << d;
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, PngAgainstQt, ::testing::ValuesIn(Inputs("png", [](const QString &path) { return !QImage(path).isNull(); })),
                         [](const auto &info) { return TestName(info.param); });

struct DepthCase {
    const char *file;
    int bpp;
};

class DecodedDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DecodedDepth, AsTheFileSuggests)
{
    Picture pic;
    ASSERT_TRUE(Decode(ReadAll(TestImagesDir() + "/" + GetParam().file), pic));
    EXPECT_EQ(pic.Bpp(), GetParam().bpp);
}

INSTANTIATE_TEST_SUITE_P(
    PngAndGif, DecodedDepth,
    ::testing::Values(DepthCase{"png/pngsuite-basn0g01.png", 1},   // grey 1 bit
                      DepthCase{"png/pngsuite-basn3p04.png", 4},   // palette 4 bits
                      DepthCase{"png/pngsuite-basn3p08.png", 8},   // palette 8 bits
                      DepthCase{"png/pngsuite-basi0g08.png", 8},   // grey, interlaced
                      DepthCase{"png/pngsuite-basn2c08.png", 24},  // RGB
                      DepthCase{"png/pngsuite-basn4a08.png", 32},  // grey + alpha
                      DepthCase{"png/pngsuite-basn6a16.png", 32},  // RGBA 16 bits
                      DepthCase{"png/pngsuite-tbrn2c08.png", 32},  // RGB + tRNS
                      DepthCase{"png/pngsuite-tp1n3p08.png", 8},   // palette + tRNS: alpha in the table
                      DepthCase{"gif/pillow-hopper.gif", 8},       // one table, opaque
                      DepthCase{"gif/pygif-high-color.gif", 24},   // four tables in one frame
                      DepthCase{"gif/pygif-transparent.gif", 8},   // transparent index: clear in the table
                      DepthCase{"gif/pygif-missing-pixels.gif", 8}), // screen not covered: a free index is clear
    [](const auto &info) { return TestName(info.param.file); });

TEST(GifDecode, KeepsTheGlobalTableAndIndices)
{
    const QByteArray bytes = ReadAll(TestImagesDir() + "/gif/sdlimg-palette.gif"); // 32 colours
    Picture pic;
    ASSERT_TRUE(Decode(bytes, pic));
    ASSERT_EQ(pic.Bpp(), 8);
    for (int i = 0; i < 32; ++i) {
        const auto *c = reinterpret_cast<const uchar *>(bytes.constData()) + 13 + 3 * i;
        EXPECT_EQ(TableColour(pic.rec, uint32_t(i)), uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16)) << i;
    }
}

// A GIF with the given logical screen and one 1 x 1 image of colour 1.
QByteArray TinyGif(int screenW, int screenH)
{
    QByteArray g("GIF89a", 6);
    g.append(char(screenW & 0xFF)).append(char(screenW >> 8)).append(char(screenH & 0xFF)).append(char(screenH >> 8));
    g.append("\x80\x00\x00", 3);                      // global table of 2 colours
    g.append("\x00\x00\x00\xFF\xFF\xFF", 6);          // black, white
    g.append("\x2C\0\0\0\0\x01\0\x01\0\0", 10);       // image 1 x 1 at 0,0
    g.append("\x02\x02\x4C\x01\x00\x3B", 6);          // LZW: clear, 1, end; trailer
    return g;
}

TEST(GifDecode, ScreenSizeIsBoundedByTheData)
{
    Picture pic;
    ASSERT_TRUE(Decode(TinyGif(4, 3), pic));
    EXPECT_EQ(pic->Width, 4);
    EXPECT_EQ(pic.Bpp(), 8); // the rest of the screen is uncovered: a free index of the table is clear
    EXPECT_EQ(PixelRgb(pic.rec, 0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(PixelRgb(pic.rec, 1, 0)), 0);
    deldib(pic.get());
    EXPECT_FALSE(Decode(TinyGif(16000, 16000), pic)); // a gigabyte for a 40-byte file
    EXPECT_FALSE(Decode(TinyGif(0, 10), pic));
}

class GifSave : public ::testing::Test {
protected:
    bool SaveAndLoad(const DibRecord *rec, Picture &back)
    {
        const QString path = dir.filePath("x.gif");
        return SaveDib(rec, path.toUtf8().constData(), 5, nullptr) == 1 && Decode(ReadAll(path), back);
    }
    QTemporaryDir dir;
};

TEST_F(GifSave, PalettePicturesKeepTableAndIndices)
{
    Picture src;
    ASSERT_EQ(newdib(src.get(), 19, 7, 4, nullptr, 0), 1);
    for (int i = 0; i < 16; ++i) {
        const uint8_t v[3] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 16)}; // duplicates are kept
        PictoraRgbQuad *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src->Info) + 40);
        t[i] = PictoraRgbQuad{v[2], v[1], v[0], 0};
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) setpixel(src.get(), x, y, uint32_t((x + y) % 16));
    Picture back;
    ASSERT_TRUE(SaveAndLoad(src.get(), back));
    ASSERT_EQ(back.Bpp(), 8);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(TableColour(back.rec, i), TableColour(src.rec, i));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) ASSERT_EQ(getpixel(back.get(), x, y), getpixel(src.get(), x, y));
}

TEST_F(GifSave, ManyColoursAreQuantisedCloseToTheOriginal)
{
    Picture src;
    ASSERT_EQ(newdib(src.get(), 120, 80, 24, nullptr, 0), 1);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) setpixel(src.get(), x, y, uint32_t(x * 2) | (uint32_t(y * 3) << 8) | (uint32_t(x + y) << 16));
    Picture back;
    ASSERT_TRUE(SaveAndLoad(src.get(), back));
    EXPECT_EQ(back.Bpp(), 8);
    const Difference d = Compare(ToImage(back.rec), ToImage(src.rec), false);
    EXPECT_LE(d.mean, 4.0) << d;
}

TEST_F(GifSave, AlphaBelowHalfBecomesTheTransparentIndex)
{
    Picture src;
    ASSERT_EQ(newdib(src.get(), 16, 4, 32, nullptr, 0), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) setpixel(src.get(), x, y, (uint32_t(x * 17) << 24) | 0x00336699u);
    Picture back;
    ASSERT_TRUE(SaveAndLoad(src.get(), back));
    ASSERT_EQ(back.Bpp(), 8); // one table: the transparent index stays an index, clear in the table
    for (int x = 0; x < 16; ++x) {
        const QRgb p = PixelRgb(back.rec, x, 2);
        if (x * 17 < 128) EXPECT_EQ(qAlpha(p), 0) << x;
        else EXPECT_EQ(p, qRgba(0x99, 0x66, 0x33, 255)) << x; // getpixel: 0xAABBGGRR
    }
}

TEST_F(GifSave, ATransparentGifSavedAgainKeepsItsClearPixels)
{
    Picture src;
    ASSERT_TRUE(Decode(ReadAll(TestImagesDir() + "/gif/pygif-transparent.gif"), src));
    ASSERT_EQ(src.Bpp(), 8);
    Picture back;
    ASSERT_TRUE(SaveAndLoad(src.get(), back));
    ASSERT_EQ(back.Bpp(), 8);
    int clear = 0;
    for (int y = 0; y < src->Height; ++y)
        for (int x = 0; x < src->Width; ++x) {
            const QRgb a = PixelRgb(src.rec, x, y), b = PixelRgb(back.rec, x, y);
            ASSERT_EQ(qAlpha(b), qAlpha(a)) << x << "," << y;
            if (qAlpha(a) == 0) ++clear;
            else ASSERT_EQ(b, a) << x << "," << y;
        }
    EXPECT_GT(clear, 0);
}

// Every index of a 256-colour table painted, and a column of the screen left uncovered: no index
// is free to be the clear one, so the picture becomes colours with alpha.
TEST_F(GifSave, AScreenUsingAllIndicesWithUncoveredPixelsBecomesColours)
{
    Picture src;
    ASSERT_EQ(newdib(src.get(), 16, 16, 8, nullptr, 0), 1); // a grey ramp
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) setpixel(src.get(), x, y, uint32_t(y * 16 + x));
    const QString path = dir.filePath("all.gif");
    ASSERT_EQ(SaveDib(src.get(), path.toUtf8().constData(), 5, nullptr), 1);
    QByteArray gif = ReadAll(path);
    gif[6] = char(17); // the logical screen one column wider than the image
    Picture pic;
    ASSERT_TRUE(Decode(gif, pic));
    ASSERT_EQ(pic.Bpp(), 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(PixelRgb(pic.rec, x, y), PixelRgb(src.rec, x, y)) << x << "," << y;
        ASSERT_EQ(qAlpha(PixelRgb(pic.rec, 16, y)), 0) << y;
    }
}

TEST(PngSave, PaletteDepthAndResolutionAreKept)
{
    QTemporaryDir dir;
    for (const int bpp : {1, 4, 8}) {
        Picture src;
        ASSERT_EQ(newdib(src.get(), 33, 5, bpp, nullptr, 0), 1);
        for (int x = 0; x < 33; ++x) setpixel(src.get(), x, 3, uint32_t(x % (1 << bpp)));
        auto *h = static_cast<PictoraInfoHeader *>(src->Info);
        h->biXPelsPerMeter = 5906, h->biYPelsPerMeter = 2953;
        const QString path = dir.filePath("p.png");
        ASSERT_EQ(SaveDib(src.get(), path.toUtf8().constData(), 14, nullptr), 1);
        const QByteArray bytes = ReadAll(path);
        EXPECT_EQ(int(bytes[24]), bpp);  // IHDR bit depth
        EXPECT_EQ(int(bytes[25]), 3);    // colour type: palette
        Picture back;
        ASSERT_TRUE(Decode(bytes, back));
        EXPECT_EQ(back.Bpp(), bpp);
        EXPECT_EQ(back.Header()->biXPelsPerMeter, 5906);
        EXPECT_EQ(back.Header()->biYPelsPerMeter, 2953);
        for (int x = 0; x < 33; ++x) EXPECT_EQ(getpixel(back.get(), x, 3), uint32_t(x % (1 << bpp)));
    }
}

TEST(PngDecode, HeaderClaimingAHugePictureIsRefused)
{
    QByteArray png = PngSignatureAndHeader(16000, 16000, 8, 6);
    png.append(QByteArray(64, 0)); // nowhere near the 1 GB it claims
    Picture pic;
    EXPECT_FALSE(Decode(png, pic));
    EXPECT_EQ(pic->Bits, nullptr);
}

} // namespace
