// Two-sided sheets read back from the PDF at 600 dpi: for every turn, with used positions and a
// merge of three addresses, each card's back lies behind its front within 2 pixels after the
// mirror and shows the same address; pages come in the turn's order; a card without a back
// prints its fronts exactly as a one-sided run, with empty back pages between them; a merge long
// enough to be drawn in parts on two threads shows what one thread draws.
#include "PdfPages.h"
#include "PrintTestUtil.h"
#include "UnevenSheet.h"

#include "print/core/DeviceRun.h"
#include "print/core/SheetDraw.h"
#include "print/pdf/SheetPdf.h"

#include <QPdfWriter>

namespace {

constexpr int kDpi = 600;
constexpr int kTolerance = 2;
// Grey ranges of the faces' fills: red on the front, blue on the back.
constexpr int kFrontLow = kGreyRed - 6, kFrontHigh = kGreyRed + 6;
constexpr int kBackLow = kGreyBlue - 6, kBackHigh = kGreyBlue + 6;
const QSizeF kPaperMm(210, 297);

AddressFields Person(const char *first, const char *last)
{
    AddressFields a;
    a.values[1] = QString::fromUtf8(first);
    a.values[2] = QString::fromUtf8(last);
    return a;
}

// A figure over the whole card (beyond its edges, so the card's clip draws the edges) and a
// placeholder text, on one face.
void FillFace(CardDocument &doc, CardSide side, uint32_t color, const QString &placeholder)
{
    const int cardW = doc.CardW / 3;
    const int cardH = doc.CardH / 3;
    Tobs &fill = doc.Face(side).Obj(1);
    fill.Kind = KindFigure;
    fill.Shape = ShapeRectangle;
    fill.FillMode = 0;
    fill.LineWidth = 0;
    fill.Color = fill.Color2 = color;
    fill.x1 = cardW - cardW / 10;
    fill.y1 = cardH - cardH / 10;
    fill.x2 = cardW + cardW / 5;
    fill.y2 = cardH + cardH / 5;
    Tobs &text = doc.Face(side).Obj(2);
    text.Kind = KindText;
    text.x1 = cardW + cardW / 10;
    text.y1 = cardH + cardH / 3;
    text.x2 = cardW / 2;
    text.y2 = cardH / 5;
    text.Data = placeholder;
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 14;
}

void UseUnevenSheet(CardDocument &doc)
{
    doc.EttType = UnevenSheet();
    doc.ComputeCardSize();
}

DeviceScale PdfGeometry()
{
    DeviceScale scale;
    scale.dpiX = scale.dpiY = kDpi;
    scale.paperMm = kPaperMm;
    return scale;
}

QPageLayout A4() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }

// The two ways a run reaches paper: the PDF of "Als PDF speichern..." and the device run of the
// printer (here on a PDF writer).
enum class Writer { SheetPdf, DeviceRun };

bool Write(Writer writer, const CardDocument &doc, const CardRun &run, const QString &file)
{
    if (writer == Writer::SheetPdf) return SaveRunPdf(doc, run, A4(), RenderContext{}, file, nullptr);
    QPdfWriter pdf(file);
    pdf.setResolution(kDpi);
    pdf.setPageLayout(A4());
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    const DeviceScale scale = PdfGeometry();
    RenderContext context;
    context.mapping = DeviceMapping(scale);
    const bool drawn = DrawRunOnDevice(doc, painter, pdf, run, scale, RenderEachCard(doc, run, context, scale));
    return painter.end() && drawn;
}

// Where a rectangle of page pixels lies after the paper is turned.
QRectF Mirrored(const QRectF &r, SheetMirror mirror)
{
    const double w = kPaperMm.width() / kDefaultMmPerInch * kDpi;
    const double h = kPaperMm.height() / kDefaultMmPerInch * kDpi;
    QRectF out = r;
    if (mirror == SheetMirror::LeftRight) out.moveLeft(w - r.right());
    if (mirror == SheetMirror::TopBottom) out.moveTop(h - r.bottom());
    return out;
}

// Page pixels (right and bottom exclusive) of a pixel box.
QRectF Edges(const QRect &box) { return QRectF(box.left(), box.top(), box.width(), box.height()); }

QStringList WordsIn(const std::vector<PdfWord> &words, const QRectF &pixels)
{
    const QRectF points(pixels.topLeft() * 72.0 / kDpi, pixels.size() * 72.0 / kDpi);
    QStringList inside;
    for (const PdfWord &w : words)
        if (points.contains(w.box.center())) inside << w.text;
    return inside;
}

class TwoSidedPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UseUnevenSheet(doc);
        FillFace(doc, CardSide::Front, 0x0000FF, QStringLiteral("[Vorname]"));
        people = {Person("Anna", "Alt"), Person("Bernd", "Berg"), Person("Clara", "Christ")};
    }
    CardRun MergeOfThree(TurnMode turn) const
    {
        // Three cards each from position 3 on: positions 3 .. 9 of the first sheet, 10 and 11
        // (the first two) of the second.
        CardRun run = MergeRun(RunFields{3, 3, 1}, people);
        run.turn = turn;
        return run;
    }
    QString File(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CardDocument doc;
    std::vector<AddressFields> people;
};

} // namespace

TEST_F(TwoSidedPdf, EveryBackLiesBehindItsFrontWithTheSameAddress)
{
    FillFace(doc, CardSide::Back, 0xFF0000, QStringLiteral("[Name]"));
    ASSERT_TRUE(doc.HasBack());
    struct Case {
        TurnMode turn;
        std::vector<int> frontPages, backPages; // per sheet, 1-based
    };
    for (Writer writer : {Writer::SheetPdf, Writer::DeviceRun}) {
        for (const Case &c : {Case{TurnMode::LongEdge, {1, 3}, {2, 4}}, Case{TurnMode::ShortEdge, {1, 3}, {2, 4}},
                              Case{TurnMode::Manual, {1, 2}, {3, 4}}}) {
            SCOPED_TRACE(::testing::Message() << "writer " << int(writer) << " turn " << int(c.turn));
            const CardRun run = MergeOfThree(c.turn);
            const QString pdf = File(QStringLiteral("run.pdf"));
            ASSERT_TRUE(Write(writer, doc, run, pdf));
            ASSERT_EQ(PdfPageCount(pdf), 4);
            const SheetMirror mirror = MirrorOf(c.turn, kPaperMm);
            for (int sheet = 0; sheet < 2; ++sheet) {
                const QImage front = PdfPageGrey(pdf, c.frontPages[size_t(sheet)]);
                const QImage back = PdfPageGrey(pdf, c.backPages[size_t(sheet)]);
                const std::vector<PdfWord> frontWords = PdfWords(pdf, c.frontPages[size_t(sheet)]);
                const std::vector<PdfWord> backWords = PdfWords(pdf, c.backPages[size_t(sheet)]);
                int cards = 0;
                for (int index = sheet * 10; index < sheet * 10 + 10; ++index) {
                    const SheetPosition p = PositionOf(doc.EttType, index);
                    const QRectF place = PositionRectMm(doc.EttType, p.column, p.row);
                    const QRect expected((place.topLeft() / kDefaultMmPerInch * kDpi).toPoint(),
                                         (place.size() / kDefaultMmPerInch * kDpi).toSize());
                    const QRect window = expected.adjusted(-30, -30, 30, 30);
                    const QRect behindWindow = Mirrored(window, mirror).toAlignedRect();
                    const bool printed = index >= 3 && index <= 11;
                    if (!printed) {
                        // Nothing on a used or unprinted position, on either side.
                        EXPECT_TRUE(GreyBox(front, window, 0, 250).isNull()) << "front " << index;
                        EXPECT_TRUE(GreyBox(back, behindWindow, 0, 250).isNull()) << "back " << index;
                        continue;
                    }
                    ++cards;
                    const QRect frontBox = GreyBox(front, window, kFrontLow, kFrontHigh);
                    ASSERT_FALSE(frontBox.isNull()) << "front " << index;
                    const QRectF behind = Mirrored(Edges(frontBox), mirror);
                    const QRect backBox = GreyBox(back, behindWindow, kBackLow, kBackHigh);
                    ASSERT_FALSE(backBox.isNull()) << "back " << index;
                    const QRectF got = Edges(backBox);
                    EXPECT_NEAR(got.left(), behind.left(), kTolerance) << index;
                    EXPECT_NEAR(got.right(), behind.right(), kTolerance) << index;
                    EXPECT_NEAR(got.top(), behind.top(), kTolerance) << index;
                    EXPECT_NEAR(got.bottom(), behind.bottom(), kTolerance) << index;
                    const AddressFields &person = people[size_t((index - 3) / 3)];
                    EXPECT_EQ(WordsIn(frontWords, Edges(frontBox)), QStringList{person.values[1]}) << index;
                    EXPECT_EQ(WordsIn(backWords, got), QStringList{person.values[2]}) << index;
                }
                EXPECT_EQ(cards, sheet == 0 ? 7 : 2);
            }
        }
    }
}

TEST_F(TwoSidedPdf, CardWithoutBackPrintsItsFrontsAsBeforeAndEmptyBacks)
{
    ASSERT_FALSE(doc.HasBack());
    for (Writer writer : {Writer::SheetPdf, Writer::DeviceRun}) {
        SCOPED_TRACE(int(writer));
        const QString oneSided = File(QStringLiteral("one.pdf"));
        ASSERT_TRUE(Write(writer, doc, MergeOfThree(TurnMode::Off), oneSided));
        ASSERT_EQ(PdfPageCount(oneSided), 2);
        for (TurnMode turn : {TurnMode::LongEdge, TurnMode::ShortEdge, TurnMode::Manual}) {
            const QString twoSided = File(QStringLiteral("two.pdf"));
            ASSERT_TRUE(Write(writer, doc, MergeOfThree(turn), twoSided));
            ASSERT_EQ(PdfPageCount(twoSided), 4);
            const std::vector<int> fronts = turn == TurnMode::Manual ? std::vector<int>{1, 2} : std::vector<int>{1, 3};
            const std::vector<int> backs = turn == TurnMode::Manual ? std::vector<int>{3, 4} : std::vector<int>{2, 4};
            for (int sheet = 0; sheet < 2; ++sheet) {
                EXPECT_EQ(DifferingPixels(PdfPageGrey(twoSided, fronts[size_t(sheet)]), PdfPageGrey(oneSided, sheet + 1), 0),
                          0);
                const QImage back = PdfPageGrey(twoSided, backs[size_t(sheet)]);
                EXPECT_TRUE(GreyBox(back, back.rect(), 0, 250).isNull()) << "back of sheet " << sheet;
            }
        }
    }
}

TEST_F(TwoSidedPdf, ALongMergeWrittenWhileItsPartsAreDrawnShowsWhatOneThreadDraws)
{
    // Parts of at most 150 addresses: six parts on two threads. Turned by hand, all fronts come
    // before all backs, so every part is needed again after the fronts.
    FillFace(doc, CardSide::Back, 0xFF0000, QStringLiteral("[Name]"));
    constexpr int kPerPart = 150;
    std::vector<AddressFields> many(6 * kPerPart - 7);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].values[1] = QStringLiteral("V%1").arg(i);
        many[i].values[2] = QStringLiteral("N%1").arg(i);
    }
    constexpr int kUsed = 3;
    CardRun run = MergeRun(RunFields{kUsed, 1, 1}, many);
    run.turn = TurnMode::Manual;
    auto write = [&](int threads) {
        const QString file = File(QStringLiteral("threads%1.pdf").arg(threads));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_TRUE(WriteRunPdf(doc, run, A4(), RenderContext{}, out, threads, kPerPart));
        return file;
    };
    const QString one = write(1);
    const QString two = write(2);
    const int positions = int(PositionsPerSheet(doc.EttType));
    const int sheets = (kUsed + int(many.size()) + positions - 1) / positions;
    ASSERT_EQ(PdfPageCount(one), 2 * sheets);
    ASSERT_EQ(PdfPageCount(two), 2 * sheets);
    // The first and last sheet, and those on either side of where the parts meet (a sixth and
    // a half of the addresses, give or take a sheet).
    const int sixth = (kUsed + int(many.size()) / 6) / positions;
    const int half = (kUsed + int(many.size()) / 2) / positions;
    for (int sheet : {0, sixth - 1, sixth, sixth + 1, half - 1, half, half + 1, sheets - 1}) {
        const int first = std::max(0, sheet * positions - kUsed);
        const int last = std::min(int(many.size()), (sheet + 1) * positions - kUsed) - 1;
        for (const bool back : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "sheet " << sheet << (back ? " back" : " front"));
            const int page = sheet + 1 + (back ? sheets : 0);
            EXPECT_EQ(DifferingPixels(PdfPageGrey(one, page, 150), PdfPageGrey(two, page, 150), 0), 0);
            QStringList words;
            for (const PdfWord &w : PdfWords(two, page)) words << w.text;
            const QString field = back ? QStringLiteral("N%1") : QStringLiteral("V%1");
            EXPECT_EQ(words.size(), last - first + 1) << words.join(' ').toStdString();
            EXPECT_TRUE(words.contains(field.arg(first))) << words.join(' ').toStdString();
            EXPECT_TRUE(words.contains(field.arg(last))) << words.join(' ').toStdString();
        }
    }
}
