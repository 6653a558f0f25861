// One card per address: "Alle Adressen" and "Ausgewählte Adressen…" put Copies cards of each
// address on consecutive positions in list order, in the preview (one rendering per address on
// the sheet), on the printer and in the PDF; the selection dialog, and runs without addresses.
#include "PrintedRuns.h"

#include "print/core/CardLayers.h"
#include "print/core/DeviceRun.h"
#include "print/pdf/SheetPdf.h"
#include "print/pdf/StoredDeflate.h"
#include "print/ui/TAdrAuswahlForm.h"
#include "picture/ImageFiles.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

AddressFields Person(const char *first, const char *last)
{
    AddressFields a;
    // Fields 1 and 2 hold the first and last names. The selection list shows them as "First Last",
    // and the first-name text reads field 1.
    a.values[1] = QString::fromUtf8(first);
    a.values[2] = QString::fromUtf8(last);
    return a;
}

class MergeTest : public PrintTabTest {
protected:
    void SetUp() override
    {
        PrintTabTest::SetUp();
        // Three addresses in list order. Each merged run uses them in this order.
        people = {Person("Anna", "Alt"), Person("Bernd", "Berg"), Person("Clara", "Christ")};
        Tobs &text = PlaceFirstNameText(doc, 16);
    }
    PrintTab &MakeMergeTab()
    {
        // The lambda returns a copy of `people` each time it is called, so a test that clears
        // `people` before MakeMergeTab gets a run without addresses.
        return MakeTab([this] { return people; });
    }
    // Where the run's card at position `index` lies, in points from the paper's corner, for
    // a device of 600 dpi whose pixel (0, 0) is at `origin` (page pixels).
    QRectF CardPoints(int index, QPointF origin) const
    {
        // A run of one card at `index` on a 600 dpi device; its first sheet's first rectangle is
        // that card's place.
        const QRect px = ExpectedSheets(doc.EttType, index, 1, Calibration{}, 600).front().front();
        // The place is shifted by the device origin and widened by one pixel on each side, so
        // words on the border still count.
        return QRectF(origin + QPointF(px.topLeft()), QSizeF(px.size())).adjusted(-1, -1, 1, 1);
    }
    // Checks that page 1 of the PDF shows each first name exactly on the cards of its address:
    // two cards each, Anna, Bernd, Clara, from position 1 on.
    void CheckNamesInListOrder(const QString &pdf, QPointF origin)
    {
        ASSERT_EQ(PdfPageCount(pdf), 1);
        const std::vector<PdfWord> words = PdfWords(pdf, 1);
        for (int card = 0; card < 6; ++card) {
            const QRectF place = CardPoints(1 + card, origin);
            // Converts 600 dpi pixels to PDF points at 72 per inch; for example, 600 pixels become
            // 72 points.
            const QRectF points(place.topLeft() * 72 / 600, place.size() * 72 / 600);
            QStringList inside;
            for (const PdfWord &w : words)
                if (points.contains(w.box.center())) inside << w.text;
            // Card / 2 maps two copies per address: cards 0 and 1 belong to Anna, 2 and 3 to
            // Bernd, and 4 and 5 to Clara.
            EXPECT_EQ(inside, QStringList{people[size_t(card / 2)].values[1]}) << "card " << card;
        }
        // Exactly six words in total, so no name appears outside the run's cards.
        EXPECT_EQ(words.size(), 6u);
    }

    std::vector<AddressFields> people;
};

TEST_F(MergeTest, PreviewRendersOncePerAddressAndStampsItsPositions)
{
    MakeMergeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(1);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(2);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    EXPECT_EQ(tab->Addresses(), PrintTab::AddressMode::All);
    // In "Alle Adressen" mode, Copies counts every card: 2 copies times 3 addresses is 6.
    EXPECT_EQ(tab->CurrentRun().fields.Copies, 6);
    const int before = tab->CardRenders();
    const QImage sheet = PaintPreview();
    ASSERT_FALSE(sheet.isNull());
    // One rendering per address, not one per card.
    EXPECT_EQ(tab->CardRenders(), before + 3);
    for (int card = 0; card < 6; ++card) {
        // ReferenceCard renders with the current global address, so the expected card changes
        // every two positions.
        address = std::make_unique<AddressFields>(people[size_t(card / 2)]);
        const QImage expected = ReferenceCard(35);
        const int i = 1 + card;
        // With i starting at position 1, the cards fill column i % 2 and row i / 2.
        const QPoint corner = ExpectedCorner(doc.EttType, i % 2, i / 2, 35);
        EXPECT_TRUE(SameImage(sheet.copy(QRect(corner, expected.size())), expected)) << "card " << card;
    }
    // Positions after the run stay white; "Aktuelle Adresse" renders once again.
    Control<QRadioButton>(tab.get(), "AktAdrBtn")->click();
    // Back in "Aktuelle Adresse" mode, Copies is again the spin box value of 2.
    EXPECT_EQ(tab->CurrentRun().fields.Copies, 2);
    const int single = tab->CardRenders();
    ASSERT_FALSE(PaintPreview().isNull());
    EXPECT_EQ(tab->CardRenders(), single + 1);
}

TEST_F(MergeTest, PrinterAndPdfPutEveryNameOnItsOwnCardsInListOrder)
{
    MakeMergeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(1);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(2);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();

    const QString saved = dir.filePath(QStringLiteral("bogen.pdf"));
    {
        ScriptedModal modal;
        // The save dialog is answered by script. It must carry this caption and filter, and it
        // returns the target path.
        modal.saveFile([&](FileRequest &request) {
            EXPECT_EQ(request.caption, QStringLiteral("Als PDF speichern"));
            EXPECT_EQ(request.filter, QStringLiteral("PDF-Dateien (*.pdf)"));
            return saved;
        });
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
    }
    // A saved PDF page starts at the paper's corner, so its origin is (0, 0).
    CheckNamesInListOrder(saved, QPointF(0, 0));

    const QString printed = dir.filePath(QStringLiteral("druck.pdf"));
    printer->setOutputFileName(printed);
    printer->setFullPage(false);
    {
        // No dialog is scripted, so printing must not open any.
        ScriptedModal nothingModal;
        tab->PrintClick();
    }
    CheckNamesInListOrder(printed, printer->pageLayout().paintRect(QPageLayout::Point).topLeft() * 600 / 72);
}

TEST_F(MergeTest, MergedPdfDrawsTheCardsAsThePrinterDoesWithEachPictureOnce)
{
    // Paint order across the address layers: a figure over the name, a picture after it.
    Tobs &over = doc.Obj(4);
    over.Kind = KindFigure;
    over.Shape = ShapeEllipse;
    over.FillMode = 2;
    over.Color = 0x00FFFF;
    over.Color2 = 0x800080;
    over.LineWidth = 2;
    over.x1 = doc.CardW / 3 + doc.CardW / 8;
    over.y1 = doc.CardH / 3 + doc.CardH / 8;
    over.x2 = doc.CardW / 10;
    over.y2 = doc.CardH / 6;
    doc.Obj(3).Outline = true;
    doc.Obj(3).Color2 = 0x0000C0;
    Tobs &logo = doc.Obj(6);
    logo.Kind = KindImage;
    logo.x1 = doc.CardW / 3 + doc.CardW / 2;
    logo.y1 = doc.CardH / 3 + doc.CardH / 2;
    logo.x2 = doc.CardW / 6;
    logo.y2 = doc.CardH / 8;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(ImageToDib(picture, logo.Dib()));
    Tobs &street = doc.Obj(7);
    street.Kind = KindText;
    street.x1 = doc.CardW / 3 + doc.CardW / 12;
    street.y1 = doc.CardH / 3 + doc.CardH / 4;
    street.x2 = doc.CardW / 2;
    street.y2 = doc.CardH / 8;
    street.FontName = QStringLiteral("Arial");
    street.FontSize = 10;
    street.Shadow = true;
    // This text mixes the angle-bracket and square-bracket forms of the name field and has a
    // shadow.
    street.Data = QStringLiteral("<Name>: [Name]");
    MakeMergeTab();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(3);
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(4);
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    const QString saved = SaveThroughTab(QStringLiteral("bogen.pdf"));
    const QString printed = PrintThroughTab(QStringLiteral("druck.pdf"));
    // Three used positions plus twelve cards do not fit on one sheet, so the run spans two pages.
    ASSERT_EQ(PdfPageCount(saved), 2);
    // The PDF strokes the name's outline where the printer writes the name at every offset:
    // the same within a pixel.
    for (int page = 1; page <= 2; ++page)
        EXPECT_EQ(DifferBeyondAPixel(PdfPageGrey(saved, page), PdfPageGrey(printed, page), 8), 0) << "page " << page;
    // The picture is stored as a single image object that all twelve cards share.
    EXPECT_EQ(PdfImageCount(saved), 1) << "the picture once for twelve cards of three addresses";
    // The card pages were drawn stored; everything the file holds is compressed once.
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    int streams = 0;
    // Every "stream" keyword is visited. Occurrences preceded by "end" are the "endstream" markers
    // and are skipped.
    for (qsizetype at = bytes.indexOf("stream"); at >= 0; at = bytes.indexOf("stream", at + 6)) {
        if (at >= 3 && bytes.sliced(at - 3, 3) == "end") continue;
        // The data starts after the keyword and its line end, which is "\r\n" (8 bytes with the
        // keyword) or "\n" (7).
        const qsizetype data = at + (bytes.sliced(at + 6, 1) == "\r" ? 8 : 7);
        // The first bytes of each stream must not open a stored, uncompressed deflate block.
        EXPECT_FALSE(DeflateBeginsStored(bytes.sliced(data, 3))) << "stored data at " << data;
        ++streams;
    }
    EXPECT_GE(streams, 5) << "sheets, forms, the font, the picture";
}

TEST_F(MergeTest, SelectionDialogTicksAddressesAndCancelKeepsTheChoice)
{
    MakeMergeTab();
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(3);
    {
        ScriptedModal modal;
        // The scripted form sees all three addresses unticked. It then ticks the first and third
        // addresses and accepts.
        modal.form(QStringLiteral("TAdrAuswahlForm"), [](QDialog *form) {
            auto *list = Control<QListWidget>(form, "AdrListe");
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Adressen auswählen"));
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("Bernd Berg"));
            for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
            list->item(0)->setCheckState(Qt::Checked);
            list->item(2)->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        });
        Control<QRadioButton>(tab.get(), "AuswahlAdrBtn")->click();
    }
    EXPECT_EQ(tab->Addresses(), PrintTab::AddressMode::Selected);
    EXPECT_TRUE(Control<QRadioButton>(tab.get(), "AuswahlAdrBtn")->isChecked());
    EXPECT_EQ(tab->SelectedAddresses(), (std::vector<int>{0, 2}));
    const CardRun run = tab->CurrentRun();
    // Three copies for each of two ticked addresses makes six cards. The second kept address is
    // Clara, the list's third entry.
    EXPECT_EQ(run.fields.Copies, 6);
    ASSERT_EQ(run.addresses.size(), 2u);
    EXPECT_EQ(run.addresses[1].values[1], QStringLiteral("Clara"));

    // Cancelled: the ticks shown were the kept ones, and they stay.
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("TAdrAuswahlForm"), [](QDialog *form) {
            auto *list = Control<QListWidget>(form, "AdrListe");
            EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
            EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
            // Ticking all addresses and then cancelling must leave the kept choice of 0 and 2
            // unchanged.
            Control<QPushButton>(form, "AlleBtn")->click();
            return int(QDialog::Rejected);
        });
        Control<QRadioButton>(tab.get(), "AuswahlAdrBtn")->click();
    }
    EXPECT_EQ(tab->SelectedAddresses(), (std::vector<int>{0, 2}));

    // From "Alle Adressen", a cancelled selection leaves "Alle Adressen".
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    {
        ScriptedModal modal;
        // Cancelling right away, from "Alle Adressen", must not switch the mode.
        modal.form(QStringLiteral("TAdrAuswahlForm"), [](QDialog *) { return int(QDialog::Rejected); });
        Control<QRadioButton>(tab.get(), "AuswahlAdrBtn")->click();
    }
    EXPECT_EQ(tab->Addresses(), PrintTab::AddressMode::All);
    EXPECT_TRUE(Control<QRadioButton>(tab.get(), "AlleAdrBtn")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(tab.get(), "AuswahlAdrBtn")->isChecked());
}

TEST_F(MergeTest, RunsWithoutAnAddressPrintNothingAndSaySo)
{
    people.clear();
    MakeMergeTab();
    Control<QRadioButton>(tab.get(), "AlleAdrBtn")->click();
    const QString printed = dir.filePath(QStringLiteral("leer.pdf"));
    printer->setOutputFileName(printed);
    ScriptedModal modal;
    // Two identical messages are scripted: one for printing and one for the PDF button.
    for (int i = 0; i < 2; ++i)
        modal.message(QStringLiteral("Es ist keine Adresse zum Drucken ausgewählt."), QStringLiteral("Kartensetzer"),
                      QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    tab->PrintClick();
    // No save dialog is scripted, so the PDF button must stop before asking for a file.
    Control<QPushButton>(tab.get(), "PdfBtn")->click(); // no file is asked for
    EXPECT_FALSE(QFileInfo::exists(printed));
}

TEST(CardRunTest, MergeGivesEachAddressItsCopiesOnConsecutivePositions)
{
    // Three positions are used and each address gets 2 copies. Index 5 belongs to address (5 − 3)
    // / 2 = 1.
    const CardRun merge = MergeRun(RunFields{3, 2, 1}, {Person("A", ""), Person("B", ""), Person("C", "")});
    EXPECT_EQ(merge.fields.Copies, 6);
    const struct {
        int index;
        int address;
    } cases[] = {{3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {2, 0}, {99, 2}};
    for (const auto &c : cases) EXPECT_EQ(merge.AddressIndexAt(c.index), c.address) << c.index;

    AddressFields one = Person("Eine", "");
    const CardRun single = SingleAddressRun(RunFields{0, 7, 1}, &one);
    EXPECT_EQ(single.fields.Copies, 7);
    // A single-address run returns the same address at any index, and it returns no address when
    // it was given none.
    EXPECT_EQ(single.AddressAt(6)->values[1], QStringLiteral("Eine"));
    EXPECT_FALSE(SingleAddressRun(RunFields{0, 7, 1}, nullptr).AddressAt(0).has_value());
    // A merge without addresses has no cards at all.
    EXPECT_EQ(MergeRun(RunFields{0, 5, 1}, {}).fields.Copies, 0);

    // A merge beyond the largest run keeps only the addresses whose cards fit.
    const CardRun huge = MergeRun(RunFields{100, 1000, 1}, std::vector<AddressFields>(20000, one));
    EXPECT_EQ(huge.fields.Copies, kMaxRunCards);
    EXPECT_EQ(huge.addresses.size(), size_t(kMaxRunCards / 1000));
}

TEST(CardLayersTest, AddressTextsSplitTheCardInPaintOrder)
{
    const struct {
        const char *text;
        bool address;
    } texts[] = {{"[Vorname]", true},   {"Tel. <Telefon privat 1> [Telefon privat 1]", true},
                 {"[vorname]", false},  {"[Unbekannt] <Name", false},
                 {"Firma: <Firma>", true}, {"ohne Platzhalter", false}};
    for (const auto &t : texts) {
        Tobs o(nullptr);
        o.Kind = KindText;
        o.Data = QString::fromUtf8(t.text);
        EXPECT_EQ(ShowsAddress(o), t.address) << t.text;
        // A figure never shows an address, whatever its text.
        o.Kind = KindFigure;
        EXPECT_FALSE(ShowsAddress(o)) << t.text;
    }

    CardDocument doc;
    auto put = [&](int slot, int kind, const char *text) {
        doc.Obj(slot).Kind = kind;
        doc.Obj(slot).Data = QString::fromUtf8(text);
        // Fill mode 0 keeps each figure independent of the object painted before it.
        doc.Obj(slot).FillMode = 0;
    };
    put(2, KindFigure, "");
    put(5, KindText, "Logo GmbH");
    put(7, KindText, "[Name]");
    put(8, KindText, "<Ort> [Ort]");
    put(20, KindImage, "logo.bmp");
    put(9000, KindText, "[Vorname]");
    // Objects before the first address text form the background layer {2, 5}. Address texts 7 and
    // 8 form a layer, the picture on 20 splits them off, and 9000 starts a new address layer.
    CardLayering split = LayerCard(doc);
    ASSERT_EQ(split.layers.size(), 4u);
    const std::vector<std::pair<bool, std::vector<int>>> expected = {
        {false, {2, 5}}, {true, {7, 8}}, {false, {20}}, {true, {9000}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(split.layers[i].perAddress, expected[i].first) << i;
        EXPECT_EQ(split.layers[i].objects, expected[i].second) << i;
        EXPECT_EQ(split.layers[i].background, i == 0) << i;
    }
    // `used` lists every occupied slot in paint order, across all layers.
    EXPECT_EQ(split.used, (std::vector<int>{2, 5, 7, 8, 20, 9000}));

    // Without a picture between them, the two address layers join with what lies between.
    put(20, KindFigure, "");
    put(21, KindText, "Geschäftsführer");
    split = LayerCard(doc);
    ASSERT_EQ(split.layers.size(), 2u);
    EXPECT_FALSE(split.layers[0].perAddress);
    EXPECT_EQ(split.layers[0].objects, (std::vector<int>{2, 5}));
    EXPECT_TRUE(split.layers[1].perAddress);
    // With no picture between them, the two address layers merge into one, taking in figure 20 and
    // text 21.
    EXPECT_EQ(split.layers[1].objects, (std::vector<int>{7, 8, 20, 21, 9000}));
    put(21, KindFree, "");
    put(20, KindImage, "logo.bmp");

    // A figure that takes pen and brush from the one before it keeps the card whole.
    doc.Obj(2).FillMode = 7;
    split = LayerCard(doc);
    ASSERT_EQ(split.layers.size(), 1u);
    EXPECT_TRUE(split.layers[0].perAddress);
    EXPECT_EQ(split.layers[0].objects, split.used);
    // Nothing that shows an address: one layer drawn once.
    doc.Obj(2).FillMode = 0;
    // Once the address texts are freed, no object shows an address. The card is then one
    // background layer that is drawn once.
    for (int slot : {7, 8, 9000}) doc.Obj(slot).Kind = KindFree;
    split = LayerCard(doc);
    ASSERT_EQ(split.layers.size(), 1u);
    EXPECT_FALSE(split.layers[0].perAddress);
    EXPECT_TRUE(split.layers[0].background);
}

} // namespace
