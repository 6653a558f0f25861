// "kartensetzer-batch print": the same sheets as "Als PDF speichern...", counted sheets and
// cards, paper sizes, the run check, one card per address, and wrong input that never leaves a
// PDF behind.
#include "../print/PdfPages.h"
#include "BatchTool.h"

#include "address/core/AddressFile.h"
#include "document/core/CardFile.h"
#include "print/pdf/SheetPdf.h"

#include <QDir>
#include <QJsonArray>
#include <QFileInfo>

namespace {

// The sheet geometry the print tests lay their cards out on. NamesByPosition and the pixel check
// at position 3 use RL and RO as the offset of the first card in millimetres, and AH and AV as the
// step between columns and rows.
const TEttType kC32011 = [] {
    TEttType t; // Avery C32011-10: two columns of five 85 x 54 mm cards on A4
    t.Br = 85;
    t.Ho = 54;
    t.AnzH = 2;
    t.AnzV = 5;
    t.RL = 15;
    t.RO = 13.5;
    t.AH = 95;
    t.AV = 54;
    t.Name = QStringLiteral("Avery C32011-10");
    return t;
}();

// Corner blocks clipped by the card's edges, a first name in the middle.
void SheetCard(CardDocument &card)
{
    // The sheet type must be set before ComputeCardSize, which fills CardW and CardH. w and h
    // below are a third of those values.
    card.EttType = kC32011;
    card.ComputeCardSize();
    const int w = card.CardW / 3;
    const int h = card.CardH / 3;
    // Fills object slot slot as a rectangle. Color and Color2 are given the same value, so the
    // figure is one plain colour.
    auto block = [&](int slot, int x, int y, uint32_t color) {
        Tobs &o = card.Obj(slot);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.Color = o.Color2 = color;
        o.x1 = x;
        o.y1 = y;
        o.x2 = w / 2;
        o.y2 = h / 2;
    };
    block(1, w - w / 8, h - h / 8, 0xFF0000);
    block(2, w + w - w / 4, h + h - h / 4, 0x0000FF);
    // The placeholder [Vorname] is filled from address field 1, which WriteAddresses sets. Tests
    // read these names back from the PDF to see which address went where.
    Tobs &text = card.Obj(3);
    text.Kind = KindText;
    text.x1 = w + w / 3;
    text.y1 = h + h / 3;
    text.x2 = w / 2;
    text.y2 = h / 4;
    text.Data = QStringLiteral("[Vorname]");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 16;
}

// Each test gets a card file written by SheetCard and a PDF path in the test directory. Print
// prepends "print <card> -o <pdf>" to the given options.
class BatchPrint : public BatchTool {
protected:
    void SetUp() override
    {
        BatchTool::SetUp();
        card = WriteCard(QStringLiteral("karte.vis"), SheetCard);
        pdf = Path(QStringLiteral("bogen.pdf"));
    }
    Result Print(const QStringList &more)
    {
        return Run(QStringList{QStringLiteral("print"), card, QStringLiteral("-o"), pdf} + more);
    }
    // Stores each name in field 1 of a new address, in the given order. Files are written to
    // AdrDB.dat, so a second call replaces the first file. EXPECT_TRUE is used because ASSERT
    // cannot return from a function that returns a value.
    QString WriteAddresses(const std::vector<const char *> &firstNames)
    {
        AddressDatabase db;
        for (const char *name : firstNames) {
            db.Adrs.emplace_back();
            db.Adrs.back()[1] = QString::fromUtf8(name);
        }
        const QString file = Path(QStringLiteral("AdrDB.dat"));
        EXPECT_TRUE(SaveAddressFile(file, db));
        return file;
    }
    // The first names on page 1, by the run position whose card shows them.
    std::map<int, QStringList> NamesByPosition(const QString &file)
    {
        std::map<int, QStringList> names;
        // Word boxes are in PDF points from the page's top. Multiplying by 25.4/72 gives
        // millimetres on the sheet's own scale.
        for (const PdfWord &w : PdfWords(file, 1)) {
            const QPointF mm = w.box.center() * 25.4 / 72;
            // Column and row come from the sheet's offsets and steps. For example, a word centred
            // at 140 mm by 95 mm gives column int(125/95) = 1 and row int(81.5/54) = 1. That is
            // position 1*2 + 1 = 3, since the sheet has two columns.
            const int column = int((mm.x() - kC32011.RL) / kC32011.AH);
            const int row = int((mm.y() - kC32011.RO) / kC32011.AV);
            names[row * 2 + column] << w.text;
        }
        return names;
    }

    QString card;
    QString pdf;
};

TEST_F(BatchPrint, WritesTheSheetsOfAlsPdfSpeichern)
{
    // Twelve cards after three used positions, with cutting lines.
    const Result r = Print({QStringLiteral("--kopien"), QStringLiteral("12"), QStringLiteral("--benutzt"),
                            QStringLiteral("3"), QStringLiteral("--schneidelinien")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An empty stderr shows that a plain run prints neither warnings nor the sheet count.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // The program's PDF of the same run.
    CardDocument doc;
    CardFileContent content;
    ASSERT_EQ(ReadCardFile(card, content), CardReadStatus::Ok);
    ApplyCard(doc, content);
    CardRun run = SingleAddressRun(RunFields{3, 12, 1}, nullptr);
    run.cuttingLines = true;
    const QString program = Path(QStringLiteral("programm.pdf"));
    // A4 portrait without margins. The batch PDF must match this layout when --papier is not
    // given.
    ASSERT_TRUE(SaveRunPdf(doc, run, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                           RenderContext(), program, nullptr));
    // 3 used positions plus 12 cards fill 15 of 10 positions per sheet, so the run needs 2 sheets.
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page)
        EXPECT_EQ(DifferingPixels(PdfPageGrey(pdf, page), PdfPageGrey(program, page), 0), 0) << "page " << page;

    // Its cards where the sheet's millimetres put them: the first one at position 3.
    const QImage first = PdfPageGrey(pdf, 1);
    // Position 3 is the second column of the second row: 15 + 95 = 110 mm across and 13.5 + 54 =
    // 67.5 mm down. At 600 pixels per inch that gives x = 2598 and y = 1594 after truncation.
    const int x = int(std::trunc((15 + 95) / 25.39995 * 600));
    const int y = int(std::trunc((13.5 + 54) / 25.39995 * 600));
    // Searches a 7 by 7 pixel window around that point for the blue grey level, within ±6. The
    // box's top-left corner must lie within 1 pixel of the card's corner.
    const QRect blue = GreyBox(first, QRect(x - 3, y - 3, 7, 7), kGreyBlue - 6, kGreyBlue + 6);
    ASSERT_FALSE(blue.isNull());
    EXPECT_LE(std::abs(blue.left() - x), 1);
    EXPECT_LE(std::abs(blue.top() - y), 1);
}

TEST_F(BatchPrint, CountsSheetsAndCardsOnRequest)
{
    struct Case {
        QStringList args;
        const char *info;
        QSizeF page; // points
    };
    // With no --kopien, one sheet of 10 cards is filled. --benutzt 9 with 2 cards puts one on the
    // last position and one on a second sheet. 25 cards take 10 + 10 + 5, so 3 sheets. 220.5 x 300
    // mm is 625 x 850 points, which is how pdfinfo prints it.
    const Case cases[] = {
        {{}, "1 Bogen, 10 Karten", {595, 842}},
        {{QStringLiteral("--kopien"), QStringLiteral("1")}, "1 Bogen, 1 Karte", {595, 842}},
        {{QStringLiteral("--benutzt"), QStringLiteral("9"), QStringLiteral("--kopien"), QStringLiteral("2")},
         "2 Bögen, 2 Karten",
         {595, 842}},
        {{QStringLiteral("--kopien"), QStringLiteral("25"), QStringLiteral("--papier"), QStringLiteral("letter")},
         "3 Bögen, 25 Karten",
         {612, 792}},
        {{QStringLiteral("--papier"), QStringLiteral("220,5x300")}, "1 Bogen, 10 Karten", {625, 850}},
    };
    for (const Case &c : cases) {
        // Removes the PDF so that pdfinfo cannot read a file left by the previous row.
        QFile::remove(pdf);
        const Result r = Print(c.args + QStringList{QStringLiteral("--seiten-info")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.info) + QLatin1Char('\n'));
        const QByteArray info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       %1 x %2 pts").arg(c.page.width()).arg(c.page.height()).toUtf8()))
            << info.toStdString();
    }
    // More used positions than the sheet has: as the program corrects them, and said so.
    const Result corrected = Print({QStringLiteral("--benutzt"), QStringLiteral("25"), QStringLiteral("--seiten-info")});
    ASSERT_EQ(corrected.exitCode, 0);
    EXPECT_EQ(corrected.err, QStringLiteral("Warnung: Der Bogen hat 10 Positionen; es werden 9 statt 25 als benutzt "
                                            "gezählt.\n2 Bögen, 10 Karten\n"));
}

TEST_F(BatchPrint, OneCardPerAddressInTheFilesOrder)
{
    const QString addresses = WriteAddresses({"Anna", "Bernd", "Clara"});
    // Every address gets two cards, in the file's order, starting after one used position. That is
    // 3 × 2 = 6 cards on positions 1 to 6 of one sheet.
    Result r = Print({QStringLiteral("--adressen"), addresses, QStringLiteral("--alle-adressen"), QStringLiteral("--kopien"),
                      QStringLiteral("2"), QStringLiteral("--benutzt"), QStringLiteral("1"), QStringLiteral("--seiten-info")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("1 Bogen, 6 Karten\n"));
    const std::map<int, QStringList> expected = {
        {1, {QStringLiteral("Anna")}},  {2, {QStringLiteral("Anna")}},  {3, {QStringLiteral("Bernd")}},
        {4, {QStringLiteral("Bernd")}}, {5, {QStringLiteral("Clara")}}, {6, {QStringLiteral("Clara")}},
    };
    EXPECT_EQ(NamesByPosition(pdf), expected);

    // --adresse 1 picks the second address, Bernd, with zero-based numbering. Its 3 copies start
    // at position 0. The same PDF path is written again, replacing the first result.
    r = Print({QStringLiteral("--adressen"), addresses, QStringLiteral("--adresse"), QStringLiteral("1"),
               QStringLiteral("--kopien"), QStringLiteral("3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::map<int, QStringList> bernd = {
        {0, {QStringLiteral("Bernd")}}, {1, {QStringLiteral("Bernd")}}, {2, {QStringLiteral("Bernd")}}};
    EXPECT_EQ(NamesByPosition(pdf), bernd);
}

// Exit code 2 marks a fault in the command line. Exit code 1 marks a file that cannot be read or
// written, or an address that does not exist.
TEST_F(BatchPrint, WrongInputGivesAMessageAndNeverAPdf)
{
    const QString addresses = WriteAddresses({"Anna", "Bernd", "Clara"});
    const QString notACard = Path(QStringLiteral("leer.vis"));
    ASSERT_TRUE(WriteBytes(notACard, "keine Karte"));
    const QString empty = Path(QStringLiteral("leer.dat"));
    // A valid address file with no addresses. It is accepted as a file but refused for
    // --alle-adressen.
    ASSERT_TRUE(SaveAddressFile(empty, AddressDatabase()));
    struct Case {
        QStringList args; // after "print"
        int exitCode;
        QString message;
    };
    const QString o = QStringLiteral("-o");
    const Case cases[] = {
        {{o, pdf}, 2, QStringLiteral("Fehler: print erwartet eine Kartendatei (.vis).")},
        {{card}, 2, QStringLiteral("Fehler: print erwartet mit -o die PDF-Datei, die geschrieben werden soll.")},
        {{card, o, pdf, QStringLiteral("--kopien"), QStringLiteral("0")}, 2,
         QStringLiteral("Fehler: --kopien erwartet eine ganze Zahl von 1 bis 10000000, nicht \"0\".")},
        {{card, o, pdf, QStringLiteral("--benutzt"), QStringLiteral("-1")}, 2,
         QStringLiteral("Fehler: --benutzt erwartet eine ganze Zahl ab 0, nicht \"-1\".")},
        {{card, o, pdf, QStringLiteral("--papier"), QStringLiteral("A7x")}, 2,
         QStringLiteral("Fehler: --papier erwartet A4, Letter oder BREITExHÖHE in Millimetern (zum Beispiel 210x297), "
                        "nicht \"A7x\".")},
        {{card, o, pdf, QStringLiteral("--alle-adressen")}, 2,
         QStringLiteral("Fehler: --alle-adressen braucht die Adressdatei (--adressen).")},
        {{card, o, pdf, QStringLiteral("--adressen"), addresses, QStringLiteral("--adresse"), QStringLiteral("1"),
          QStringLiteral("--alle-adressen")},
         2, QStringLiteral("Fehler: --adresse und --alle-adressen schließen einander aus.")},
        {{card, o, pdf, QStringLiteral("--kopie"), QStringLiteral("3")}, 2, QStringLiteral("Fehler: Unbekannte Option \"--kopie\".")},
        {{Path(QStringLiteral("fehlt.vis")), o, pdf}, 1,
         QStringLiteral("Fehler: Die Datei \"%1\" kann nicht geöffnet werden.").arg(Path(QStringLiteral("fehlt.vis")))},
        {{notACard, o, pdf}, 1, QStringLiteral("Fehler: \"%1\" ist keine gültige Visitenkarten-Datei.").arg(notACard)},
        {{card, o, pdf, QStringLiteral("--adressen"), Path(QStringLiteral("fehlt.dat"))}, 1,
         QStringLiteral("Fehler: Die Adressdatei \"%1\" gibt es nicht.").arg(Path(QStringLiteral("fehlt.dat")))},
        {{card, o, pdf, QStringLiteral("--adressen"), addresses, QStringLiteral("--adresse"), QStringLiteral("5")}, 1,
         QStringLiteral("Fehler: Die Adresse 5 gibt es nicht; die Adressdatei enthält 3 Adressen (0 bis 2).")},
        {{card, o, pdf, QStringLiteral("--adressen"), empty, QStringLiteral("--alle-adressen")}, 1,
         QStringLiteral("Fehler: Die Adressdatei \"%1\" enthält keine Adresse.").arg(empty)},
        {{card, o, Path(QStringLiteral("fehlt/bogen.pdf"))}, 1,
         QStringLiteral("Fehler: Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(Path(QStringLiteral("fehlt/bogen.pdf")))},
    };
    // An earlier PDF of that name stays as it was.
    ASSERT_TRUE(WriteBytes(pdf, "alt"));
    for (const Case &c : cases) {
        const Result r = Run(QStringList{QStringLiteral("print")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message.toStdString();
        // The message must open stderr and end with a newline. More lines may follow it.
        EXPECT_TRUE(r.err.startsWith(c.message + QLatin1Char('\n'))) << r.err.toStdString();
        EXPECT_EQ(ReadBytes(pdf), QByteArray("alt")) << c.message.toStdString();
    }
    // The pattern *.pdf* also matches names that continue after ".pdf". No such file may remain
    // beside bogen.pdf after the failed runs.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList{QStringLiteral("bogen.pdf")})
        << "no temporary file left";
    // Writing to fehlt/bogen.pdf must fail without creating the missing directory.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("fehlt"))));
}

} // namespace

namespace {

// The sheet card with a back: blue all over (beyond its edges, so the card's clip draws them)
// and the last name.
void TwoSidedCard(CardDocument &card)
{
    // The back is filled with one rectangle in 0xFF0000, which renders blue. It starts a tenth of
    // w and h before the origin that SheetCard's blocks use, so the card's clip cuts it at the
    // card's edges.
    SheetCard(card);
    const int w = card.CardW / 3;
    const int h = card.CardH / 3;
    CardFace &back = card.Face(CardSide::Back);
    Tobs &fill = back.Obj(1);
    fill.Kind = KindFigure;
    fill.Shape = ShapeRectangle;
    fill.Color = fill.Color2 = 0xFF0000;
    fill.x1 = w - w / 10;
    fill.y1 = h - h / 10;
    fill.x2 = w + w / 5;
    fill.y2 = h + h / 5;
}

} // namespace

TEST_F(BatchPrint, TwoSidedWritesTheSheetsOfAlsPdfSpeichernWithTheBacksBehind)
{
    // Replaces the card that SetUp wrote. Print then uses this two-sided card.
    card = WriteCard(QStringLiteral("beidseitig.vis"), TwoSidedCard);
    CardDocument doc;
    CardFileContent content;
    ASSERT_EQ(ReadCardFile(card, content), CardReadStatus::Ok);
    ApplyCard(doc, content);
    ASSERT_TRUE(doc.HasBack());
    struct Case {
        const char *word;
        TurnMode turn;
    };
    // Each word of --beidseitig must give the same pages as the matching TurnMode in the program's
    // own PDF.
    for (const Case &c : {Case{"lang", TurnMode::LongEdge}, Case{"kurz", TurnMode::ShortEdge}, Case{"manuell", TurnMode::Manual}}) {
        SCOPED_TRACE(c.word);
        const Result r = Print({QStringLiteral("--kopien"), QStringLiteral("12"), QStringLiteral("--beidseitig"),
                                QString::fromUtf8(c.word)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        CardRun run = SingleAddressRun(RunFields{0, 12, 1}, nullptr);
        run.turn = c.turn;
        const QString program = Path(QStringLiteral("programm.pdf"));
        ASSERT_TRUE(SaveRunPdf(doc, run, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                               RenderContext(), program, nullptr));
        // 12 cards need 2 sheets, and each sheet gets a page of backs behind it, so there are 4
        // pages.
        ASSERT_EQ(PdfPageCount(pdf), 4);
        for (int page = 1; page <= 4; ++page)
            EXPECT_EQ(DifferingPixels(PdfPageGrey(pdf, page), PdfPageGrey(program, page), 0), 0) << "page " << page;
    }
}

TEST_F(BatchPrint, BackShiftMovesOnlyTheBacks)
{
    card = WriteCard(QStringLiteral("beidseitig.vis"), TwoSidedCard);
    const QStringList run{QStringLiteral("--kopien"), QStringLiteral("1"), QStringLiteral("--beidseitig"), QStringLiteral("lang")};
    ASSERT_EQ(Print(run).exitCode, 0);
    const QImage front = PdfPageGrey(pdf, 1);
    const QImage back = PdfPageGrey(pdf, 2);
    // The offset is 2 mm across and -1.5 mm down. At 600 pixels per inch the blue box must move
    // about 47.2 pixels right and 35.4 pixels up, within 1.5 pixels.
    const Result shifted = Print(run + QStringList{QStringLiteral("--rueckseite-versatz"), QStringLiteral("2,-1.5")});
    ASSERT_EQ(shifted.exitCode, 0) << shifted.err.toStdString();
    EXPECT_EQ(DifferingPixels(PdfPageGrey(pdf, 1), front, 0), 0) << "the front stays";
    const QRect before = GreyBox(back, back.rect(), kGreyBlue - 6, kGreyBlue + 6);
    const QImage movedBack = PdfPageGrey(pdf, 2);
    const QRect after = GreyBox(movedBack, movedBack.rect(), kGreyBlue - 6, kGreyBlue + 6);
    ASSERT_FALSE(before.isNull());
    EXPECT_NEAR(after.left() - before.left(), 2 / 25.4 * 600, 1.5);
    EXPECT_NEAR(after.top() - before.top(), -1.5 / 25.4 * 600, 1.5);
    EXPECT_NEAR(after.width(), before.width(), 1); // the form lands on fractional points
    EXPECT_NEAR(after.height(), before.height(), 1);
}

TEST_F(BatchPrint, TwoSidedCardWithoutBackWarnsAndLeavesTheBacksEmpty)
{
    // SheetCard has no back, so two-sided printing warns with NoBackHint and still writes 4 pages.
    const Result r = Print({QStringLiteral("--kopien"), QStringLiteral("12"), QStringLiteral("--beidseitig"), QStringLiteral("kurz")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(NoBackHint())) << r.err.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 4);
    for (int page : {2, 4}) {
        const QImage back = PdfPageGrey(pdf, page);
        // A grey range of 0 to 250 finds any mark darker than near-white. An empty box means the
        // back pages carry nothing.
        EXPECT_TRUE(GreyBox(back, back.rect(), 0, 250).isNull()) << "page " << page;
    }
}

TEST_F(BatchPrint, RenderDrawsTheBackAndDumpShowsIt)
{
    card = WriteCard(QStringLiteral("beidseitig.vis"), TwoSidedCard);
    const QImage front = Render(card);
    const QImage back = Render(card, {QStringLiteral("--rueckseite")});
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back.size(), front.size());
    // The back is blue all over; the front is white in its middle.
    const QPoint middle(back.width() / 2, back.height() / 2);
    // The back fill reaches beyond the card's edges, so even the pixel at (1, 1) must be blue.
    EXPECT_EQ(back.pixel(middle), qRgb(0, 0, 255));
    EXPECT_EQ(back.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_NE(front.pixel(middle), qRgb(0, 0, 255));

    const Result dumped = Run({QStringLiteral("dump"), card});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
    const QJsonObject json = Json(dumped);
    ASSERT_TRUE(json.contains("Rueckseite"));
    const QJsonObject backJson = json.value("Rueckseite").toObject();
    // The dump shows the back with the values the card file stores. That includes Color 0xFF0000
    // even though it is drawn blue.
    EXPECT_EQ(backJson.value("BkMode").toInt(), -1);
    const QJsonArray objects = backJson.value("obs").toArray();
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.at(0).toObject().value("Slot").toInt(), 1);
    EXPECT_EQ(objects.at(0).toObject().value("Color").toInteger(), 0xFF0000);

    // A card without a back has none in its dump, and render --rueckseite warns.
    EXPECT_FALSE(Json(Run({QStringLiteral("dump"), Path(QStringLiteral("karte.vis"))})).contains("Rueckseite"));
    // Rendering a missing back is not a fault. The exit code stays 0, and stderr names the missing
    // back.
    const Result empty = Run({QStringLiteral("render"), Path(QStringLiteral("karte.vis")), QStringLiteral("-o"),
                              Path(QStringLiteral("leer.png")), QStringLiteral("--rueckseite")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("keine Rückseite"))) << empty.err.toStdString();
}
