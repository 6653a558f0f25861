// DrawDib: nearest-neighbour stretching with integer column and row tables, source clipping
// with halves rounded to even, alpha, and the printer path with its messages.
#include "RenderFixtures.h"
#include "render/core/DibDraw.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// A picture of the given depth whose every pixel shows a colour that says where it came from.
struct DepthPattern {
    // Bits per pixel of the stored picture; depths up to 8 are indexed through the palette, the
    // others hold colours directly.
    int bpp;
    // Filled only for indexed depths, with one entry per possible index (1 << bpp); left empty for
    // 24 and 32 bits.
    std::vector<QRgb> palette;
    std::function<uint32_t(int, int)> raw;    // value stored at (x, y)
    std::function<QRgb(uint32_t)> colourOf;   // what the stored value looks like
};

// Builds a pattern in which each stored value can be traced back to its position, so a wrong
// source pixel shows as a wrong colour.
DepthPattern PatternFor(int bpp)
{
    DepthPattern p;
    p.bpp = bpp;
    if (bpp <= 8) {
        const int entries = 1 << bpp;
        // Each entry takes a distinct colour built from its own index, so index i always looks
        // like PatternColour(i, i / 3).
        for (int i = 0; i < entries; ++i) p.palette.push_back(RgbOf(PatternColour(i, i / 3)));
        // Indices advance by one per column and by three per row, wrapping at the palette size: at
        // 4 bits (x, y) = (5, 4) stores (5 + 12) % 16 = 1.
        p.raw = [entries](int x, int y) { return uint32_t((x + 3 * y) % entries); };
        // The lambda keeps its own copy, because p is returned by value and a capture referring
        // into p would not outlive this call.
        const auto palette = p.palette;
        p.colourOf = [palette](uint32_t v) { return palette[v]; };
    } else {
        // The 32-bit value gets 0xFF in its top byte, so the pixel is fully opaque and the drawn
        // colour equals the stored one without any blending.
        p.raw = [bpp](int x, int y) { return PatternColour(x, y) | (bpp == 32 ? 0xFF000000u : 0u); };
        p.colourOf = [](uint32_t v) { return RgbOf(v); };
    }
    return p;
}

struct StretchCase {
    const char *name;
    int bpp;
    QSize picture;
    QRect src;
    QRect dst;
};

class DrawDibStretch : public ::testing::TestWithParam<StretchCase> {};

// Every destination pixel (j, i) shows source pixel (sx + sw*j/dw, sy + sh*i/dh): repeated or
// dropped, never blended; nothing outside the destination is touched.
TEST_P(DrawDibStretch, EveryPixelComesFromTheColumnAndRowTables)
{
    const StretchCase c = GetParam();
    const DepthPattern pattern = PatternFor(c.bpp);
    Picture picture(c.picture.width(), c.picture.height(), c.bpp, pattern.palette);
    picture.Fill(pattern.raw);
    // The target reaches three pixels past the destination's right and bottom edges and starts at
    // the origin, so a margin on every side must stay white.
    QImage target = WhiteImage(c.dst.right() + 4, c.dst.bottom() + 4);
    {
        QPainter painter(&target);
        // Smoothing is requested here so the test shows that DrawDib still copies whole pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true); // must not smooth anyway
        DrawDib(painter, c.dst.x(), c.dst.y(), c.dst.width(), c.dst.height(), picture.rec, c.src.x(), c.src.y(),
                c.src.width(), c.src.height());
    }
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            QRgb expected = qRgb(255, 255, 255);
            if (c.dst.contains(x, y)) {
                // Integer division picks the source column: enlarge24 maps 3 columns onto 7, so j
                // = 0..6 gives 0,0,0,1,1,2,2.
                const int sx = c.src.x() + c.src.width() * (x - c.dst.x()) / c.dst.width();
                const int sy = c.src.y() + c.src.height() * (y - c.dst.y()) / c.dst.height();
                expected = pattern.colourOf(pattern.raw(sx, sy));
            }
            // Pixels read back carry alpha 0xFF, so the expected colour gets it too; ASSERT stops
            // at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(target.pixel(x, y), expected | 0xFF000000u) << "at " << x << "," << y;
        }
}

// The cases cover enlarging, shrinking and a source sub-rectangle at 24 bits, the indexed depths
// 8, 4 and 1, and a 32-bit source starting off its origin.
INSTANTIATE_TEST_SUITE_P(
    Tables, DrawDibStretch,
    ::testing::Values(StretchCase{"enlarge24", 24, {3, 2}, {0, 0, 3, 2}, {2, 1, 7, 5}},
                      StretchCase{"shrink24", 24, {9, 7}, {0, 0, 9, 7}, {1, 2, 4, 3}},
                      StretchCase{"part24", 24, {9, 7}, {2, 1, 5, 4}, {0, 0, 11, 6}},
                      StretchCase{"enlarge8", 8, {5, 3}, {0, 0, 5, 3}, {3, 3, 13, 8}},
                      StretchCase{"shrink8", 8, {17, 9}, {0, 0, 17, 9}, {0, 0, 6, 4}},
                      StretchCase{"four", 4, {7, 5}, {0, 0, 7, 5}, {1, 1, 10, 9}},
                      StretchCase{"one", 1, {11, 3}, {0, 0, 11, 3}, {0, 0, 15, 4}},
                      StretchCase{"opaque32", 32, {4, 4}, {1, 1, 3, 3}, {2, 2, 8, 7}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ClipCase {
    const char *name;
    int pictureWidth;
    // The picture is one row high, so only the horizontal extents vary between cases.
    int srcX, srcWidth;
    int dstX, dstWidth;
    int drawnX, drawnWidth; // the destination after cutting the source to the picture
    std::vector<int> columns; // source column shown by each drawn pixel
};

class DrawDibClip : public ::testing::TestWithParam<ClipCase> {};

// A source reaching beyond the picture is cut; the destination loses the cut part's share,
// rounded to the nearest pixel with halves going to the even neighbour.
TEST_P(DrawDibClip, CutSourceShrinksAndMovesTheDestination)
{
    const ClipCase c = GetParam();
    Picture picture(c.pictureWidth, 1, 24);
    picture.Fill([](int x, int) { return PatternColour(x, 0); });
    QImage target = WhiteImage(40, 1);
    {
        QPainter painter(&target);
        DrawDib(painter, c.dstX, 0, c.dstWidth, 1, picture.rec, c.srcX, 0, c.srcWidth, 1);
    }
    for (int x = 0; x < target.width(); ++x) {
        QRgb expected = qRgb(255, 255, 255);
        // The row is 40 pixels wide, so the pixels on both sides of the drawn span are checked to
        // be white.
        if (x >= c.drawnX && x < c.drawnX + c.drawnWidth) expected = RgbOf(PatternColour(c.columns[size_t(x - c.drawnX)], 0));
        EXPECT_EQ(target.pixel(x, 0), expected | 0xFF000000u) << "column " << x;
    }
}

// leftHalfUpToEven cuts 1 of 4 source columns, which takes 6 / 4 = 1.5 pixels and rounds to 2,
// drawing 4 pixels from x = 12. leftHalfDownToEven cuts 5 of 10 columns, which takes 2.5 pixels
// and rounds to 2, drawing 3 pixels. rightHalfUpToEven cuts 3.5 pixels to 4, drawing 3 pixels.
INSTANTIATE_TEST_SUITE_P(
    RoundHalfEven, DrawDibClip,
    ::testing::Values(ClipCase{"leftExact", 4, -2, 4, 10, 8, 14, 4, {0, 0, 1, 1}},
                      ClipCase{"leftHalfUpToEven", 5, -1, 4, 10, 6, 12, 4, {0, 0, 1, 2}},
                      ClipCase{"leftHalfDownToEven", 5, -5, 10, 10, 5, 12, 3, {0, 1, 3}},
                      ClipCase{"rightExact", 4, 2, 4, 10, 6, 10, 3, {2, 2, 3}},
                      ClipCase{"rightHalfUpToEven", 4, 3, 2, 10, 7, 10, 3, {3, 3, 3}},
                      ClipCase{"wholeSourceOutside", 4, 4, 2, 10, 6, 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DrawDib, AlphaIsBlendedOntoTheTarget)
{
    Picture picture(3, 1, 32);
    // The low byte is red and the top byte is alpha: opaque red, half-transparent red, and fully
    // transparent red.
    picture.Fill([](int x, int) { return x == 0 ? 0xFF0000FFu : (x == 1 ? 0x800000FFu : 0x000000FFu); });
    QImage target(3, 1, QImage::Format_RGB32);
    target.fill(qRgb(0, 0, 255));
    {
        QPainter painter(&target);
        DrawDib(painter, 0, 0, 3, 1, picture.rec, 0, 0, 3, 1);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    const QColor half(target.pixel(1, 0));
    // Alpha 0x80 is 128 / 255 of red over the blue background, giving red near 128 and blue near
    // 127; the tolerance allows for the blend's rounding.
    EXPECT_NEAR(half.red(), 128, 2);
    EXPECT_NEAR(half.blue(), 127, 2);
    EXPECT_EQ(target.pixel(2, 0), qRgb(0, 0, 255));
}

// Only the part that can show is built, but what shows is exactly what a full drawing gives:
// under a clip, off the target's edges, and through a painter translation and scaling.
TEST(DrawDib, VisiblePartMatchesTheFullDrawing)
{
    Picture picture(7, 5, 24);
    picture.Fill(PatternColour);
    // The destination begins left of and above the target, so part of it falls off the image's
    // edges.
    const QRect dst(-13, -9, 61, 43);
    QImage full = WhiteImage(100, 100);
    {
        QPainter painter(&full);
        // Shifted by 50 on a 100-pixel image, the whole destination lies inside the target (37..97
        // across, 41..83 down); fullAt undoes the shift.
        DrawDib(painter, dst.x() + 50, dst.y() + 50, dst.width(), dst.height(), picture.rec, 0, 0, 7, 5);
    }
    auto fullAt = [&](int x, int y) { return full.pixel(x + 50, y + 50); };

    QImage clipped = WhiteImage(20, 15);
    const QRect clip(3, 2, 10, 8);
    {
        QPainter painter(&clipped);
        painter.setClipRect(clip);
        DrawDib(painter, dst.x(), dst.y(), dst.width(), dst.height(), picture.rec, 0, 0, 7, 5);
    }
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x)
            ASSERT_EQ(clipped.pixel(x, y), clip.contains(x, y) ? fullAt(x, y) : qRgb(255, 255, 255)) << x << "," << y;

    QImage moved = WhiteImage(20, 15);
    {
        QPainter painter(&moved);
        // After translating by (-7, 4), target pixel (x, y) shows logical point (x + 7, y - 4),
        // which is what the check below reads.
        painter.translate(-7, 4);
        DrawDib(painter, dst.x(), dst.y(), dst.width(), dst.height(), picture.rec, 0, 0, 7, 5);
    }
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x) ASSERT_EQ(moved.pixel(x, y), fullAt(x + 7, y - 4)) << x << "," << y;

    QImage scaled = WhiteImage(40, 30);
    {
        QPainter painter(&scaled);
        // At a scale of 2 each logical pixel covers a 2 x 2 block, and even with smoothing on the
        // blocks must keep the unscaled colours.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.scale(2, 2);
        DrawDib(painter, dst.x(), dst.y(), dst.width(), dst.height(), picture.rec, 0, 0, 7, 5);
    }
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x) ASSERT_EQ(scaled.pixel(x, y), fullAt(x / 2, y / 2)) << x << "," << y;
}

TEST(DrawDib, RecordWithoutPictureOrEmptyRectanglesDrawNothing)
{
    Picture picture(4, 4, 24);
    picture.Fill(PatternColour);
    // A zeroed record stands for one without a picture; the three calls after it have a zero
    // width, a negative height and a zero source width.
    DibRecord empty{};
    QImage target = WhiteImage(10, 10);
    {
        QPainter painter(&target);
        DrawDib(painter, 0, 0, 10, 10, empty, 0, 0, 4, 4);
        DrawDib(painter, 0, 0, 0, 10, picture.rec, 0, 0, 4, 4);
        DrawDib(painter, 0, 0, 10, -3, picture.rec, 0, 0, 4, 4);
        DrawDib(painter, 0, 0, 10, 10, picture.rec, 0, 0, 0, 4);
    }
    EXPECT_TRUE(InkBounds(target).isNull());
}

// On a printer the source rectangle goes to the device once and the device stretches it; a
// PDF viewer at another resolution still shows four hard-edged quadrants, no blend.
TEST(DrawDibPrinter, PdfShowsThePictureStretchedWithoutBlending)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("blit.pdf"));
    const std::vector<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255), qRgb(255, 200, 0)};
    Picture picture(2, 2, 4, palette);
    // Indices x + 2y give red top-left, green top-right, blue bottom-left and yellow bottom-right.
    picture.Fill([](int x, int y) { return uint32_t(x + 2 * y); });
    {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPdfPrinter(printer, file);
        QPainter painter(&printer);
        // One inch square, one inch from the paper's corner.
        DrawDib(painter, 600, 600, 600, 600, picture.rec, 0, 0, 2, 2);
    }
    // The page is rasterised at 100 dpi, so the one-inch square should come out as 100 x 100
    // pixels starting at (100, 100).
    const QImage page = RasterisePdf(file, 100);
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not render " << qPrintable(file);
    const QRect ink = InkBounds(page);
    EXPECT_EQ(ink.topLeft(), QPoint(100, 100)) << "placed one inch from the corner";
    EXPECT_NEAR(ink.width(), 100, 1) << "one inch wide";
    EXPECT_NEAR(ink.height(), 100, 1);
    // These sample points lie at the centre of each quadrant, 25 pixels from the seams.
    EXPECT_EQ(page.pixel(125, 125), palette[0]);
    EXPECT_EQ(page.pixel(175, 125), palette[1]);
    EXPECT_EQ(page.pixel(125, 175), palette[2]);
    EXPECT_EQ(page.pixel(175, 175), palette[3]);
    int exact = 0;
    for (QRgb c : palette) exact += CountColour(page, c);
    // 200 pixels allow for one vertical and one horizontal seam line of 100 pixels each.
    EXPECT_GE(exact, 100 * 100 - 2 * 100) << "only the seams may differ, a smoothed stretch blends throughout";
}

TEST(DrawDibPrinter, FailuresAreReportedOnPrintersOnly)
{
    QStringList messages;
    SetDrawDibMessageSink([&](const QString &m) { messages << m; });
    // Both records fail only because of their headers: one claims 16 bits, the other has no header
    // at all.
    Picture sixteen(4, 4, 24);
    static_cast<PictoraInfoHeader *>(sixteen.rec.Info)->biBitCount = 16; // a depth no device takes
    Picture headerless(4, 4, 24);
    DibRecord noHeader = headerless.rec;
    noHeader.Info = nullptr;

    QImage screen = WhiteImage(8, 8);
    {
        QPainter painter(&screen);
        DrawDib(painter, 0, 0, 8, 8, sixteen.rec, 0, 0, 4, 4);
        DrawDib(painter, 0, 0, 8, 8, noHeader, 0, 0, 4, 4);
    }
    // A raster target gets neither a message nor any ink from the two failing records.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(InkBounds(screen).isNull());

    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("fail.pdf")));
    {
        QPainter painter(&pdf);
        DrawDib(painter, 0, 0, 80, 80, sixteen.rec, 0, 0, 4, 4);
        DrawDib(painter, 0, 0, 80, 80, noHeader, 0, 0, 4, 4);
    }
    // The sink refers to the local list, so it is cleared before the list goes out of scope.
    SetDrawDibMessageSink(nullptr);
    // The order of the messages follows the order of the calls: first the unsupported depth, then
    // the missing header.
    EXPECT_EQ(messages, QStringList({QStringLiteral("Das Gerät unterstützt die Funtkion setdibits nicht!"),
                                     QStringLiteral("Konnte Bitmap nicht erzeugen!")}));
    // The depth goes back to the 24 bits the picture was built with.
    static_cast<PictoraInfoHeader *>(sixteen.rec.Info)->biBitCount = 24;
}

} // namespace
