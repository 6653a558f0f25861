// Outlined texts in PDF sheets: written once and stroked by the sheet assembly, they look as the
// text written at every offset of the outline's square does, within a pixel at 600 dpi (thin
// and thick outlines, turned, bold and italic texts, with a shadow), and on a card merged with
// addresses as the printer draws it, in five text blocks where the printer writes 64. A mark
// that cannot be restroked, or one handed out and not found, makes the file be drawn anew.
#include "PrintedRuns.h"

#include "print/core/CardRun.h"
#include "print/pdf/PdfOutlineStrokes.h"
#include "print/pdf/PdfSheetAssembly.h"
#include "print/pdf/SheetPdf.h"
#include "render/core/RenderOutline.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

namespace {

QByteArray Inflated(QByteArrayView data)
{
    QByteArray packed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(std::min<qsizetype>(data.size() * 8, 1 << 24)), packed.data());
    packed.append(data.data(), data.size());
    return qUncompress(packed);
}

// The text blocks ("BT") of every deflated stream of a PDF written by the sheet assembly (whose
// streams carry their length in their dictionary).
int TextBlocks(const QByteArray &pdf)
{
    int blocks = 0;
    for (qsizetype at = pdf.indexOf(" 0 obj\n"); at >= 0; at = pdf.indexOf(" 0 obj\n", at + 1)) {
        const QByteArrayView object = QByteArrayView(pdf).sliced(at - 1);
        // Drawings only: forms, and the sheets' content (a length and a filter, nothing else).
        const auto entries = PdfDictionaryEntries(object);
        const bool form = PdfDictionaryValue(object, "/Subtype").trimmed() == QByteArrayView("/Form");
        if (PdfDictionaryValue(object, "/Filter").trimmed() != QByteArrayView("/FlateDecode") || (!form && entries.size() != 2))
            continue;
        const qint64 length = PdfInteger(PdfDictionaryValue(object, "/Length"));
        if (length <= 0) continue;
        const QByteArray drawing = Inflated(PdfStreamData(object, length));
        for (qsizetype b = drawing.indexOf("\nBT\n"); b >= 0; b = drawing.indexOf("\nBT\n", b + 1)) ++blocks;
    }
    return blocks;
}

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return name;
}

struct OutlineCase {
    const char *name;
    int pixelSize; // the text's height at 600 dpi
    int g;         // the outline's radius in pixels
    int quarterTurns;
    bool bold;
    bool italic;
    bool shadow;
};

constexpr QSize kPage(2400, 1400);

// A page drawn as a card draws an outlined text: the shadow, the outline, the text on top, on
// a grey ground; the outline written by the renderer, or marked for `strokes`.
QByteArray DrawnPage(const OutlineCase &c, OutlineStrokes *strokes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPage) * 72 / 600, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.fillRect(QRect(QPoint(), kPage), QColor(220, 220, 220));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(c.pixelSize);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setStyleStrategy(QFont::PreferOutline);
    painter.setFont(font);
    const QString text = QStringLiteral("Dr. Max Müller & Söhne, 1999");
    const QRect block(150, 150, 2100, 1100);
    const QPoint anchor = c.quarterTurns == 1 ? QPoint(1800, 100) : QPoint(600, 1300);
    auto drawAt = [&](QPainter &target, QPoint offset) {
        if (c.quarterTurns == 0) {
            target.drawText(block.translated(offset), Qt::TextWordWrap | Qt::AlignTop, text);
            return;
        }
        const QTransform base = target.worldTransform();
        target.setWorldTransform(QTransform(base).translate(anchor.x() + offset.x(), anchor.y() + offset.y())
                                     .rotate(90.0 * c.quarterTurns));
        target.drawText(QPointF(0, 0), text);
        target.setWorldTransform(base);
    };
    if (c.shadow) {
        painter.setPen(QColor(150, 150, 150));
        drawAt(painter, QPoint(c.pixelSize / 8, c.pixelSize / 8));
    }
    DrawTextOutline(painter, QRect(QPoint(), kPage), c.g, QColor(90, 90, 90), drawAt, {}, strokes);
    painter.setPen(QColor(250, 250, 250));
    drawAt(painter, QPoint());
    painter.end();
    return buffer.data();
}

// The page placed on a sheet of its size by the sheet assembly, its marks restroked.
QByteArray AssembledPage(const QByteArray &drawn, PdfOutlineStrokes *strokes)
{
    QtPdfObjects objects;
    EXPECT_TRUE(objects.Read(drawn));
    if (strokes) {
        EXPECT_TRUE(strokes->Check({&objects}));
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfSheetAssembly assembly(out, objects);
    assembly.RestrokeOutlines(strokes);
    EXPECT_TRUE(assembly.Begin());
    EXPECT_TRUE(assembly.AddSheet(objects.Pages().front().mediaBox.size(), {{QPointF(0, 0), {0}}}));
    EXPECT_TRUE(assembly.Finish());
    return out.data();
}

class OutlinePdfTest : public PrintTabTest {};

TEST_F(OutlinePdfTest, StrokedOutlinesLookAsTheRepeatedWritingWithinAPixel)
{
    const OutlineCase cases[] = {
        {"thin", 60, 2, 0, false, false, false},      {"usual", 120, 4, 0, false, false, false},
        {"thick", 200, 12, 0, true, false, false},    {"italic", 100, 5, 0, false, true, false},
        {"turned", 110, 5, 1, false, false, false},   {"turned back", 110, 5, 3, true, false, false},
        {"shadowed", 140, 6, 0, false, false, true},
    };
    for (const OutlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        PdfOutlineStrokes strokes;
        const QByteArray marked = DrawnPage(c, &strokes);
        ASSERT_EQ(strokes.Outlines(), 1);
        const QString repeated = WriteFile(dir.filePath(QStringLiteral("repeated.pdf")), AssembledPage(DrawnPage(c, nullptr), nullptr));
        const QByteArray strokedBytes = AssembledPage(marked, &strokes);
        const QString stroked = WriteFile(dir.filePath(QStringLiteral("stroked.pdf")), strokedBytes);
        const QImage before = PdfPageGrey(repeated, 1);
        const QImage after = PdfPageGrey(stroked, 1);
        EXPECT_EQ(DifferBeyondAPixel(before, after, 8), 0);
        // The outline is there: its colour covers about as much as before (a little more where
        // the writings leave slits along the offsets' axes, which weigh most at small radii).
        auto outlinePixels = [](const QImage &page) {
            qint64 n = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x) n += qAbs(page.constScanLine(y)[x] - 90) <= 2;
            return n;
        };
        const qint64 outlineBefore = outlinePixels(before);
        EXPECT_GT(outlineBefore, 1000);
        EXPECT_GT(double(outlinePixels(after)) / double(outlineBefore), 0.95);
        EXPECT_LT(double(outlinePixels(after)) / double(outlineBefore), 1.25);
        // Per line of text: 4g^2 writings, or five blocks of the outline; then the text (and its shadow).
        const int perLine = 4 * c.g * c.g + 1 + c.shadow;
        const int lines = TextBlocks(FileBytes(repeated)) / perLine;
        EXPECT_GE(lines, 1);
        EXPECT_EQ(lines * perLine, TextBlocks(FileBytes(repeated)));
        EXPECT_EQ(TextBlocks(strokedBytes), lines * (5 + 1 + c.shadow));
    }
}

// A merge of the typical kind: an outlined name from the address with a shadow, a small
// outlined line and a turned outlined text, on the same pixels as the printer's 64 writings
// but in a handful of text blocks.
TEST_F(OutlinePdfTest, AMergedCardsOutlinesLookAsPrintedInFewTextBlocks)
{
    Tobs &name = PlaceFirstNameText(doc, 16);
    name.Data = QStringLiteral("[Vorname] [Name]");
    name.Outline = true;
    name.Shadow = true;
    name.Color = 0xFFFFFF;
    name.Color2 = 0x0000C0;
    name.FillMode = 0x808080; // the shadow's colour
    // One-line texts in Arial with an outline of their own colour.
    auto outlined = [&](int slot, int x, int y, int w, int h, const char *text, int size, uint32_t colour) -> Tobs & {
        Tobs &t = doc.Obj(slot);
        t.Kind = KindText;
        t.x1 = doc.CardW / 3 + x;
        t.y1 = doc.CardH / 3 + y;
        t.x2 = w;
        t.y2 = h;
        t.Data = QString::fromUtf8(text);
        t.FontName = QStringLiteral("Arial");
        t.FontSize = size;
        t.Color = 0x202020;
        t.Outline = true;
        t.Color2 = colour;
        return t;
    };
    outlined(4, doc.CardW / 12, doc.CardH / 3, doc.CardW / 2, doc.CardH / 8, "Tel. 0123 456789", 7, 0x00C000);
    outlined(5, doc.CardW * 9 / 10, doc.CardH / 10, doc.CardW / 20, doc.CardH / 2, "Seit 1999", 10, 0x00C0C0).Rotation = 1;
    std::vector<AddressFields> people(4);
    for (size_t i = 0; i < people.size(); ++i) {
        people[i].values[1] = QStringLiteral("Vorname%1").arg(i);
        people[i].values[2] = QStringLiteral("Nämé%1").arg(i);
    }
    MakeTab([&] { return people; });
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(2);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    const QString saved = SaveThroughTab(QStringLiteral("bogen.pdf"));
    const QString printed = PrintThroughTab(QStringLiteral("druck.pdf"));
    ASSERT_EQ(PdfPageCount(saved), 1);
    const QImage pdfPage = PdfPageGrey(saved, 1);
    const QImage printedPage = PdfPageGrey(printed, 1);
    EXPECT_GT(DifferingPixels(pdfPage, printedPage, 0), 0) << "the outlines are drawn another way";
    EXPECT_EQ(DifferBeyondAPixel(pdfPage, printedPage, 8), 0);
    // Eight cards with three outlined one-line texts each: five blocks of the outline and the
    // text (and the name's shadow), where the printer writes each text 65 times.
    const int blocks = TextBlocks(FileBytes(saved));
    EXPECT_GE(blocks, 8) << "the sheet assembly wrote the file";
    EXPECT_LE(blocks, 8 * (3 * 6 + 1));
}

// A page with one marked drawing: the text, a filled rectangle, or nothing in the mark's colour.
enum class MarkedDrawing { Text, Rectangle, Nothing };

bool MarksPass(MarkedDrawing drawing)
{
    PdfOutlineStrokes strokes;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        QPainter painter(&writer);
        const QColor mark = strokes.Mark(QColor(0, 0, 200), 4);
        EXPECT_TRUE(mark.isValid());
        EXPECT_EQ(strokes.Mark(QColor(0, 0, 200), 4), mark) << "equal outlines share their mark";
        painter.setPen(QColor(0, 0, 200)); // an outline's colour itself is no mark
        painter.drawText(QPointF(100, 300), QStringLiteral("Blau"));
        if (drawing == MarkedDrawing::Text) {
            painter.setPen(mark);
            painter.drawText(QPointF(100, 200), QStringLiteral("Umriss"));
            const QColor wider = strokes.Mark(QColor(0, 0, 200), 5);
            EXPECT_NE(wider, mark);
            painter.setPen(wider);
            painter.drawText(QPointF(100, 400), QStringLiteral("Umriss"));
        } else if (drawing == MarkedDrawing::Rectangle) {
            painter.fillRect(QRect(100, 100, 50, 50), mark);
        }
    }
    QtPdfObjects objects;
    EXPECT_TRUE(objects.Read(buffer.data()));
    return strokes.Check({&objects});
}

TEST(OutlineStrokesTest, OnlyFilesWhoseMarksAreAllWrittenTextsPass)
{
    EXPECT_TRUE(MarksPass(MarkedDrawing::Text));
    EXPECT_FALSE(MarksPass(MarkedDrawing::Rectangle)) << "a mark not on a text cannot become an outline";
    EXPECT_FALSE(MarksPass(MarkedDrawing::Nothing)) << "an outline handed out and not found would be missing";
}

} // namespace
