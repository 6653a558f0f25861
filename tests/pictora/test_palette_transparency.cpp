// Palette and grey PNG files with a transparent colour keep their depth: the transparency lives
// in the colour table, the program draws it, saving as PNG and quarter turns keep it.
#include "LibraryCodecsTestUtil.h"
#include "picture/DibView.h"
#include "picture/Pictures.h"

#include <QTemporaryDir>

namespace {

using namespace libcodecs;

struct TransparentPng {
    const char *name;
    int depth, colourType;
    QByteArray table, transparency; // PLTE (palette files) and tRNS
    QByteArray row;                 // the one row of pixels after its filter byte
    int width;
    QRgb expected[4];               // the first pixels as drawn, unpremultiplied
};

void PrintTo(const TransparentPng &c, std::ostream *os) { *os << c.name; }

QByteArray MakePng(const TransparentPng &c)
{
    QByteArray chunks;
    if (!c.table.isEmpty()) chunks += PngChunk("PLTE", c.table);
    chunks += PngChunk("tRNS", c.transparency);
    return PngSignatureAndHeader(uint32_t(c.width), 1, c.depth, c.colourType) + chunks
        + PngChunk("IDAT", qCompress(QByteArray(1, '\0') + c.row).mid(4)) + PngChunk("IEND", {});
}

// The picture as the program draws it.
QImage Drawn(const DibRecord &rec)
{
    const DibView view = DibView::Of(rec);
    return DibRectToImage(view, QRect(0, 0, view.width, view.height)).convertToFormat(QImage::Format_ARGB32);
}

class PaletteTransparency : public ::testing::TestWithParam<TransparentPng> {
protected:
    void ExpectPixels(const DibRecord &rec)
    {
        const QImage image = Drawn(rec);
        ASSERT_EQ(image.width(), GetParam().width);
        for (int x = 0; x < 4 && x < image.width(); ++x) {
            const QRgb want = GetParam().expected[x];
            const QRgb got = image.pixel(x, 0);
            EXPECT_EQ(qAlpha(got), qAlpha(want)) << x;
            if (qAlpha(want) == 255) EXPECT_EQ(got, want) << x;
        }
    }
};

TEST_P(PaletteTransparency, KeepsItsDepthAndDrawsTransparent)
{
    Picture pic;
    ASSERT_TRUE(Decode(MakePng(GetParam()), pic));
    EXPECT_EQ(pic.Bpp(), GetParam().depth);
    ExpectPixels(pic.rec);
}

TEST_P(PaletteTransparency, SavedAsPngKeepsTheTransparency)
{
    Picture pic, again;
    ASSERT_TRUE(Decode(MakePng(GetParam()), pic));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("t.png").toUtf8();
    ASSERT_EQ(SaveDib(pic.get(), path.constData(), 14, nullptr), 1);
    ASSERT_TRUE(Decode(ReadAll(QString::fromUtf8(path)), again));
    EXPECT_EQ(again.Bpp(), GetParam().depth);
    ExpectPixels(again.rec);
}

TEST_P(PaletteTransparency, TurnedTwiceKeepsTheTransparency)
{
    Picture pic;
    ASSERT_TRUE(Decode(MakePng(GetParam()), pic));
    RotLeft(pic.rec); // a column
    RotRight(pic.rec);
    ExpectPixels(pic.rec);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PaletteTransparency,
    ::testing::Values(
        // Palette of 1 bit: red opaque, green transparent; pixels 0 1 0 1.
        TransparentPng{"OneBitPalette", 1, 3, QByteArray("\xFF\x00\x00\x00\xFF\x00", 6), QByteArray("\xFF\x00", 2),
                       QByteArray("\x50", 1), 4, {qRgb(255, 0, 0), qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgba(0, 0, 0, 0)}},
        // Palette of 8 bits, entry 2 half transparent.
        TransparentPng{"EightBitPalette", 8, 3, QByteArray("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9),
                       QByteArray("\xFF\xFF\x80", 3), QByteArray("\x00\x02\x01\x02", 4), 4,
                       {qRgb(0x10, 0x20, 0x30), qRgba(0x70, 0x80, 0x90, 0x80), qRgb(0x40, 0x50, 0x60),
                        qRgba(0x70, 0x80, 0x90, 0x80)}},
        // Grey of 4 bits, value 5 transparent; pixels 5 15 0 5.
        TransparentPng{"FourBitGrey", 4, 0, QByteArray(), QByteArray("\x00\x05", 2), QByteArray("\x5F\x05", 2), 4,
                       {qRgba(0, 0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgba(0, 0, 0, 0)}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
