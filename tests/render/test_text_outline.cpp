// The outline's offsets, seen with a one-pixel "text": composed on bitmaps, repeated or drawn
// as one path on other targets; and real texts outlined in a PDF look as the repeated writing.
#include "RenderFixtures.h"
#include "render/core/RenderOutline.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using Points = std::set<std::pair<int, int>>;

Points Expected(QPoint at, int g)
{
    Points points;
    for (int i = -g; i <= g; ++i)
        for (int j = -g; j <= g; ++j)
            if (i != 0 && j != 0) points.insert({at.x() + i, at.y() + j});
    return points;
}

Points Drawn(const QImage &image, QRgb colour)
{
    Points points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) points.insert({x, y});
    return points;
}

// One opaque pixel at `at` in the pen's colour.
auto Dot(QPoint at)
{
    return [at](QPainter &painter, QPoint offset) { painter.fillRect(QRect(at + offset, QSize(1, 1)), painter.pen().color()); };
}

TEST(TextOutline, OffsetsOffTheAxesOnBitmapsAndOtherTargets)
{
    const QRgb red = qRgb(255, 0, 0);
    const QPoint at(20, 15);
    for (int g : {1, 2, 3}) {
        QImage composed = WhiteImage(40, 30);
        {
            QPainter painter(&composed);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        EXPECT_EQ(Drawn(composed, red), Expected(at, g)) << "bitmap, g = " << g;

        QImage moved = WhiteImage(40, 30);
        {
            QPainter painter(&moved);
            painter.translate(3, -2);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        EXPECT_EQ(Drawn(moved, red), Expected(at + QPoint(3, -2), g)) << "translated, g = " << g;

        // The writing itself lies outside the clip; the part of its outline inside still shows.
        QImage clipped = WhiteImage(40, 30);
        const QRect clip(21, 0, 19, 30);
        {
            QPainter painter(&clipped);
            painter.setClipRect(clip);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        Points inside;
        for (const auto &p : Expected(at, g))
            if (clip.contains(p.first, p.second)) inside.insert(p);
        EXPECT_EQ(Drawn(clipped, red), inside) << "clipped, g = " << g;

        // Not a bitmap: one path, the writing stroked and moved to the corners.
        QPicture recording;
        {
            QPainter painter(&recording);
            DrawTextOutline(painter, QRect(at, QSize(1, 1)), g, QColor(red), Dot(at));
        }
        QImage replayed = WhiteImage(40, 30);
        {
            QPainter painter(&replayed);
            painter.drawPicture(0, 0, recording);
        }
        // From a radius of 2 the path covers the whole square of the offsets (axes included, so
        // within a pixel of the writings); a radius of 1 stays four writings.
        Points square = Expected(at, g);
        if (g > 1)
            for (int k = -g; k <= g; ++k) square.insert({{at.x() + k, at.y()}, {at.x(), at.y() + k}});
        EXPECT_EQ(Drawn(replayed, red), square) << "path, g = " << g;
    }
}

// The pixels darker than `limit`.
std::vector<std::vector<bool>> Ink(const QImage &page, int limit)
{
    std::vector<std::vector<bool>> ink(size_t(page.height()), std::vector<bool>(size_t(page.width())));
    for (int y = 0; y < page.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) ink[size_t(y)][size_t(x)] = qGray(line[x]) < limit;
    }
    return ink;
}

// Inked pixels of `a` with no inked pixel of `b` at most one pixel away (rows and columns).
int InkNotWithinOnePixel(const std::vector<std::vector<bool>> &a, const std::vector<std::vector<bool>> &b)
{
    const int h = int(a.size());
    const int w = h > 0 ? int(a[0].size()) : 0;
    int missing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y)][size_t(x)]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int ny = y + dy;
                    const int nx = x + dx;
                    near = ny >= 0 && ny < h && nx >= 0 && nx < w && b[size_t(ny)][size_t(nx)];
                }
            missing += !near;
        }
    return missing;
}

// The PDF's first page in grey at 600 dpi, smoothed, by ghostscript, which scan-converts a
// font's glyphs as it does any other path without grid fitting (poppler's glyph cache puts glyphs on whole pixels).
QImage GhostscriptPage(const QString &pdf)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                    QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r600"),
                                    QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGridFitTT=0"), QStringLiteral("-dGraphicsAlphaBits=4"),
                                    QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"),
                                    QStringLiteral("-sOutputFile=") + png, pdf});
    if (!gs.waitForFinished(120000) || gs.exitCode() != 0) return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

struct OutlinedText {
    const char *name;
    const char *family;
    int pixelSize; // the text's height at 600 dpi
    bool bold;
    bool italic;
    bool underline;
    int quarterTurns; // 0: a word-wrapped block; else one line turned about its anchor
    int g;
    Qt::Alignment align = Qt::AlignLeft;
};

// Draws the text's black outline either way and the white text on top, as a card does, on a
// PDF page the size of the picture the test compares.
void WriteOutlinedPdf(const QString &file, const OutlinedText &c, bool repeated)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QSizeF(300, 250), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QFont font(QString::fromLatin1(c.family));
    font.setPixelSize(c.pixelSize);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    painter.setFont(font);
    const QString text = QStringLiteral("Dr. Max Mustermann & Söhne, 1999");
    const QRect block(100, 100, 2300, 1800);
    const QPoint anchor = c.quarterTurns == 1 ? QPoint(1800, 100) : QPoint(2200, 2000);
    auto drawAt = [&](QPainter &target, QPoint offset) {
        if (c.quarterTurns == 0) {
            target.drawText(block.translated(offset), Qt::TextWordWrap | Qt::AlignTop | c.align, text);
            return;
        }
        const QTransform base = target.worldTransform();
        target.setWorldTransform(QTransform(base).translate(anchor.x() + offset.x(), anchor.y() + offset.y())
                                     .rotate(90.0 * c.quarterTurns));
        target.drawText(QPointF(0, 0), text);
        target.setWorldTransform(base);
    };
    if (repeated) DrawTextOutlineRepeated(painter, c.g, Qt::black, drawAt);
    else DrawTextOutline(painter, QRect(0, 0, 2500, 2083), c.g, Qt::black, drawAt);
    painter.setPen(Qt::white);
    drawAt(painter, QPoint());
}

TEST(TextOutline, OnePathInAPdfLooksLikeTheRepeatedWritingWithinAPixel)
{
    const OutlinedText cases[] = {
        // 600 dpi (a PDF) makes every outline 4 pixels wide, 300 dpi 2 pixels.
        {"typical name", "Liberation Sans", 100, true, false, false, 0, 4},
        {"small serif italic, centred", "Liberation Serif", 40, false, true, false, 0, 4, Qt::AlignHCenter},
        {"underlined at 300 dpi, right", "DejaVu Sans", 60, false, false, true, 0, 2, Qt::AlignRight},
        {"quarter turn", "Liberation Sans", 80, false, false, false, 1, 4},
        {"three quarter turns, bold italic", "DejaVu Serif", 120, true, true, false, 3, 4},
    };
    QTemporaryDir dir;
    for (const OutlinedText &c : cases) {
        const QString path = dir.filePath(QStringLiteral("path.pdf"));
        const QString repeated = dir.filePath(QStringLiteral("repeated.pdf"));
        WriteOutlinedPdf(path, c, false);
        WriteOutlinedPdf(repeated, c, true);
        const QImage a = GhostscriptPage(path);
        const QImage b = GhostscriptPage(repeated);
        ASSERT_FALSE(a.isNull()) << c.name;
        ASSERT_EQ(a.size(), b.size()) << c.name;
        // A pixel clearly inked (over 5/8 covered) on one page has a touched pixel
        // at most one pixel away on the other (smoothing puts a partly covered edge either way).
        EXPECT_GT(CountColour(b, qRgb(0, 0, 0)), 1000) << c.name; // there is an outline to compare
        EXPECT_EQ(InkNotWithinOnePixel(Ink(a, 96), Ink(b, 255)), 0) << c.name << ": path beyond the writings";
        EXPECT_EQ(InkNotWithinOnePixel(Ink(b, 96), Ink(a, 255)), 0) << c.name << ": writings beyond the path";
    }
}

// A reader of the PDF finds the outlined text once, not once per writing.
TEST(TextOutline, APdfHoldsTheOutlinedTextOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("outline.pdf"));
    WriteOutlinedPdf(file, {"typical name", "Liberation Sans", 100, true, false, false, 0, 4}, false);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).count(QStringLiteral("Mustermann")), 1);
}

} // namespace
