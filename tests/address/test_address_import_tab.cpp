// "Importieren..." and "Exportieren..." on the "Adressen" tab: the file dialogs, the mapping
// dialog, the question and the summary, and what "AdrDB.dat" and the exported files hold.
#include "AddressTestUtil.h"
#include "ImportTestUtil.h"

#include "address/core/CsvAddresses.h"
#include "address/core/VCardAddresses.h"
#include "address/ui/TAdrImportForm.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace {

// Caption that every dialog and message box of the import is expected to carry; kExport plays the
// same part for the export.
const QString kImport = QStringLiteral("Adressen importieren");
const QString kExport = QStringLiteral("Adressen exportieren");

// Adds to AddressFolder the helpers that register the expected import dialogs on modal. The tests
// register them before clicking the button that shows them, in the order the tab shows them.
class AddressExchange : public AddressFolder {
protected:
    // The open dialog answered with fileName (empty: cancelled); checks where it starts.
    void ChooseImportFile(const QString &fileName)
    {
        // fileName is captured by value because the lambda runs later, during the button click,
        // after this helper has returned.
        modal.openFile([this, fileName](FileRequest &r) {
            EXPECT_EQ(r.caption, kImport);
            // The open dialog must start in the program folder, the same folder that holds
            // AdrDB.dat.
            EXPECT_EQ(r.directory, ProgPath());
            return fileName;
        });
    }
    void ExpectQuestion(const QString &text, QMessageBox::StandardButton answer)
    {
        // A Yes/No question with the import caption; answer is the button the simulated user
        // presses.
        modal.message(text, kImport, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, answer);
    }
    void ExpectSummary(const QString &text, QMessageBox::Icon icon = QMessageBox::Information)
    {
        // The summary has only an OK button; the default icon is Information, and tests for failed
        // imports pass Warning.
        modal.message(text, kImport, icon, QMessageBox::Ok, QMessageBox::Ok);
    }
    // The mapping dialog accepted as guessed.
    void AcceptMapping()
    {
        modal.form(QStringLiteral("TAdrImportForm"), [](QDialog *f) {
            Control<QPushButton>(f, "OkBtn")->click();
            // Returning the dialog's own result after the OK click lets the tab see whatever OkBtn
            // set, normally Accepted.
            return f->result();
        });
    }
    QByteArray FileBytes(const QString &fileName) const
    {
        QFile f(fileName);
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Only plain files, sorted by name, so the lists compared in the tests have a fixed order.
    QStringList FolderFiles() const { return QDir(ProgPath()).entryList(QDir::Files, QDir::Name); }
};

// The problem list that is appended to both the question and the summary of the CSV import: one
// line of the fixture has 9 columns where the mapping expects 12.
const char *const kGermanProblems = "\n\nNicht übernommen:\nZeile 7: 9 Spalten statt 12";

} // namespace

TEST_F(AddressExchange, CsvImportGoesThroughTheMappingDialogAndAddsAfterTheOthers)
{
    // One existing address, so the imported ones have to be appended behind index 0.
    WritePeople({{"Max", "Muster"}});
    auto tab = Start();
    QWidget *selectPage = Control<QWidget>(tab.get(), "TabSheet4");
    EXPECT_TRUE(selectPage->isAncestorOf(Control<QPushButton>(tab.get(), "ImportBtn")));
    EXPECT_TRUE(selectPage->isAncestorOf(Control<QPushButton>(tab.get(), "ExportBtn")));
    // The assertion on db.Adrs[0] further down shows that the import stores this pending edit back
    // before it appends anything.
    SetCell(Grid(*tab), kOrt, QStringLiteral("Bonn")); // typed, not yet stored back

    ChooseImportFile(AddressFixture("tabelle_de_cp1252.csv"));
    // The mapping grid has one row for each source column (12) and holds 2 + kPreviewRows columns.
    // Column 0 shows the source header, and the preview columns show the file's values, for
    // example "Müller" under "Nachname".
    modal.form(QStringLiteral("TAdrImportForm"), [](QDialog *f) {
        auto *form = static_cast<TAdrImportForm *>(f);
        QTableWidget *grid = Control<QTableWidget>(f, "MappingGrid");
        EXPECT_EQ(f->windowTitle(), kImport);
        EXPECT_EQ(Control<QLabel>(f, "InfoLabel")->text(), QStringLiteral("Datei: tabelle_de_cp1252.csv · Zeichensatz: Windows-1252 · "
                                                          "Trennzeichen: Semikolon · 4 Zeilen mit Daten"));
        EXPECT_EQ(grid->rowCount(), 12);
        EXPECT_EQ(grid->columnCount(), 2 + TAdrImportForm::kPreviewRows);
        EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Zeile 5"));
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Nachname"));
        EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("Müller"));
        EXPECT_EQ(form->TargetCombo(2)->currentText(), QStringLiteral("Name"));
        EXPECT_EQ(form->TargetCombo(7)->currentText(), QStringLiteral("Mobil Telefon privat"));
        QComboBox *remark = form->TargetCombo(11);
        EXPECT_EQ(remark->currentText(), QStringLiteral("(nicht übernehmen)"));
        // The combo offers the "do not take over" entry plus one entry for each address string.
        EXPECT_EQ(remark->count(), 1 + kAddressStrings);
        remark->setCurrentText(QStringLiteral("Firmenslogan")); // corrected by the user
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    // The question counts the 4 usable rows and already lists the rejected line.
    ExpectQuestion(QStringLiteral("4 Adressen übernehmen?") + QString::fromUtf8(kGermanProblems), QMessageBox::Yes);
    ExpectSummary(QStringLiteral("4 Adressen übernommen, 2 leere Zeilen übersprungen, 1 fehlerhafte Zeile nicht übernommen")
                  + QString::fromUtf8(kGermanProblems));
    Control<QPushButton>(tab.get(), "ImportBtn")->click();

    // 1 existing + 4 imported = 5.
    ASSERT_EQ(tab->AddressCount(), 5);
    // The current address stays at the existing first one and does not move to an imported one.
    EXPECT_EQ(tab->CurrentAddress(), 0);
    EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->count(), 5);
    // The last entry comes from the last data row; Œ and Ž exist in Windows-1252 but not in
    // Latin-1, so they show that the character set was detected.
    EXPECT_EQ(Control<QListWidget>(tab.get(), "AdrList")->item(4)->text(), QStringLiteral("Œdön Žák"));
    const AddressDatabase db = ReadBack();
    ASSERT_EQ(db.Adrs.size(), 5u);
    // kOrt is the grid row number; the record index is one less.
    EXPECT_EQ(db.Adrs[0][kOrt - 1], QStringLiteral("Bonn"));
    EXPECT_EQ(db.Adrs[1][FieldIndex("Name")], QStringLiteral("Müller"));
    EXPECT_EQ(db.Adrs[1][FieldIndex("Firmenslogan")], QStringLiteral("Kunde seit 2019"));
    // The value holds the separator character, so it must have been quoted in the file, and it
    // kept the € decoded from Windows-1252.
    EXPECT_EQ(db.Adrs[2][FieldIndex("Firmenslogan")], QStringLiteral("Preise in €; netto"));
    // Everything behind the first address must be the same in the file and in memory.
    EXPECT_EQ(Describe(std::vector<AddressRecord>(db.Adrs.begin() + 1, db.Adrs.end())),
              Describe(std::vector<AddressRecord>(tab->StoredAddresses().begin() + 1, tab->StoredAddresses().end())));
}

TEST_F(AddressExchange, CancellingAnywhereChangesNothing)
{
    // Each pass cancels at a different step and starts again from a freshly written file.
    enum Step { FileDialog, MappingDialog, Question };
    for (Step step : {FileDialog, MappingDialog, Question}) {
        SCOPED_TRACE(int(step));
        WritePeople({{"Max", "Muster"}});
        // The raw bytes are kept so that any rewrite of AdrDB.dat, even one with the same content,
        // would be noticed.
        const QByteArray before = FileBytes(AdrFile());
        auto tab = Start();
        // An empty name is how the open dialog reports a cancel.
        ChooseImportFile(step == FileDialog ? QString() : AddressFixture("mailprogramm_en.csv"));
        if (step == MappingDialog)
            modal.form(QStringLiteral("TAdrImportForm"), [](QDialog *f) {
                Control<QPushButton>(f, "AbbrechenBtn")->click();
                return f->result();
            });
        if (step == Question) {
            AcceptMapping();
            ExpectQuestion(QStringLiteral("3 Adressen übernehmen?"), QMessageBox::No);
        }
        Control<QPushButton>(tab.get(), "ImportBtn")->click();
        EXPECT_EQ(tab->AddressCount(), 1);
        EXPECT_EQ(FileBytes(AdrFile()), before);
        // No logo or other file may appear beside the database.
        EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("AdrDB.dat")});
        // Every registered dialog must have been used, so a pass whose expected dialog never came
        // also fails.
        EXPECT_EQ(modal.pending(), 0);
    }
}

TEST_F(AddressExchange, VCardPhotosBecomeLogosBesideTheAddressFile)
{
    // With no address at start, the imported addresses begin at index 0.
    auto tab = Start(); // no address yet
    // The same vCard file is imported twice; the second round appends the same 2 addresses again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ChooseImportFile(AddressFixture("outlook_21.vcf"));
        ExpectQuestion(QStringLiteral("2 Adressen übernehmen?"), QMessageBox::Yes);
        ExpectSummary(QStringLiteral("2 Adressen übernommen"));
        Control<QPushButton>(tab.get(), "ImportBtn")->click();
    }
    const QString logo = QStringLiteral("Jürgen Karl Müller-Lüdenscheid.jpg");
    // The same picture imported twice is one file.
    EXPECT_EQ(FolderFiles(), (QStringList{QStringLiteral("AdrDB.dat"), logo}));
    // The logo file holds the photo bytes exactly as they were embedded in the card.
    EXPECT_EQ(FileBytes(ProgPath() + logo), AddressFixtureBytes("foto.jpg"));
    // 2 rounds × 2 cards = 4.
    ASSERT_EQ(tab->AddressCount(), 4);
    EXPECT_EQ(tab->CurrentAddress(), 0); // the first imported address became current
    // The logo edit shows the logo field of the current address, which is the first card of the
    // first round.
    EXPECT_EQ(Control<QLineEdit>(tab.get(), "FilenameEdit1")->text(), logo);
    EXPECT_EQ(Cell(Grid(*tab), kName), QStringLiteral("Müller-Lüdenscheid"));
    const AddressDatabase db = ReadBack();
    ASSERT_EQ(db.Adrs.size(), 4u);
    // Index 2, the first card of the second round, points to the same logo file as index 0; index
    // 3 had no photo.
    EXPECT_EQ(db.Adrs[2][kLogoField], logo);
    EXPECT_TRUE(db.Adrs[3][kLogoField].isEmpty());
}

TEST_F(AddressExchange, FilesWithoutAddressesAreReported)
{
    const QString onlyBad = ProgPath() + QStringLiteral("kaputt.csv");
    QFile f(onlyBad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Vorname;Name\r\nA;B;C\r\n;\r\n");
    f.close();
    const QString empty = ProgPath() + QStringLiteral("leer.csv");
    // Opening for writing creates a zero-byte file; the temporary QFile closes it at once.
    QFile(empty).open(QIODevice::WriteOnly);
    // This file is never created, so reading it fails.
    const QString missing = ProgPath() + QStringLiteral("fehlt.vcf");
    const QString wide = ProgPath() + QStringLiteral("breit.csv");
    QFile wideFile(wide);
    ASSERT_TRUE(wideFile.open(QIODevice::WriteOnly));
    // The header line holds 1001 semicolons and therefore more than the 1000 columns the message
    // names.
    wideFile.write(QByteArray("Spalte;").repeated(1001) + "\nA\n");
    wideFile.close();

    auto tab = Start();
    // Only this file reaches the mapping dialog, and with no address found it gets no question,
    // only the warning. The empty, too wide and missing files are reported before any dialog.
    ChooseImportFile(onlyBad);
    AcceptMapping();
    ExpectSummary(QStringLiteral("In der Datei wurden keine Adressen gefunden.\n\nNicht übernommen:\nZeile 2: 3 Spalten statt 2"),
                  QMessageBox::Warning);
    Control<QPushButton>(tab.get(), "ImportBtn")->click();
    ChooseImportFile(empty);
    ExpectSummary(QStringLiteral("Die Datei \"%1\" enthält keine Adressen.").arg(empty), QMessageBox::Warning);
    Control<QPushButton>(tab.get(), "ImportBtn")->click();
    ChooseImportFile(wide);
    ExpectSummary(QStringLiteral("Die Datei \"%1\" hat mehr als 1000 Spalten und ist wohl keine Adresstabelle.").arg(wide),
                  QMessageBox::Warning);
    Control<QPushButton>(tab.get(), "ImportBtn")->click();
    ChooseImportFile(missing);
    ExpectSummary(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(missing), QMessageBox::Warning);
    Control<QPushButton>(tab.get(), "ImportBtn")->click();
    // No address was added, and since none existed before, AdrDB.dat was never written.
    EXPECT_EQ(tab->AddressCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(AdrFile()));
}

TEST_F(AddressExchange, ExportWritesTheTickedAddressesAsCsvOrVCard)
{
    struct Case {
        const char *answer; // the file name given in the save dialog
        // Filter picked in the save dialog: index 1 adds .csv and index 2 adds .vcf, but only to a
        // name without an extension. An extension given in the name wins in either case (b.VCF).
        int filterIndex;
        // File name expected on disk; an extension typed by the user keeps its case.
        const char *written;
        bool vCard;
    };
    const Case cases[] = {{"a.csv", 2, "a.csv", false},
                          {"b.VCF", 1, "b.VCF", true},
                          {"c", 2, "c.vcf", true},
                          {"d", 1, "d.csv", false}};
    WritePeople({{"Max", "Muster"}, {"Erika", "Beispiel"}, {"Jörg", "Öl"}});
    {
        AddressDatabase db = ReadBack();
        // The third person gets a logo, and the file is copied into the program folder, so a vCard
        // export has to embed its bytes.
        db.Adrs[2][kLogoField] = QStringLiteral("logo.png");
        ASSERT_TRUE(SaveAddressFile(AdrFile(), db));
    }
    QFile::copy(AddressFixture("logo.png"), ProgPath() + QStringLiteral("logo.png"));
    auto tab = Start();
    // The typed value has not been stored back yet; the check on chosen[0] shows that the export
    // stores it first.
    SetCell(Grid(*tab), kOrt, QStringLiteral("Bonn")); // typed into the current address
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        modal.form(QStringLiteral("TAdrExportForm"), [](QDialog *f) {
            QListWidget *list = Control<QListWidget>(f, "ExportList");
            EXPECT_EQ(f->windowTitle(), kExport);
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(2)->text(), QStringLiteral("Jörg Öl"));
            // "Keine" unticks every entry, and OK is disabled while nothing is ticked. "Alle"
            // ticks them again, and unticking Erika leaves addresses 0 and 2 for the export.
            Control<QPushButton>(f, "KeineBtn")->click();
            EXPECT_FALSE(Control<QPushButton>(f, "OkBtn")->isEnabled());
            Control<QPushButton>(f, "AlleBtn")->click();
            list->item(1)->setCheckState(Qt::Unchecked);
            Control<QPushButton>(f, "OkBtn")->click();
            return f->result();
        });
        modal.saveFile([&](FileRequest &r) {
            EXPECT_EQ(r.caption, kExport);
            // The save dialog starts with the default name Adressen.csv in the program folder.
            EXPECT_EQ(r.directory, ProgPath() + QStringLiteral("Adressen.csv"));
            r.filterIndex = c.filterIndex;
            return ProgPath() + QLatin1String(c.answer);
        });
        Control<QPushButton>(tab.get(), "ExportBtn")->click();

        // The expected output is built from the ticked addresses with the same writer functions
        // that the tab uses.
        const std::vector<AddressRecord> chosen = {tab->StoredAddresses()[0], tab->StoredAddresses()[2]};
        EXPECT_EQ(chosen[0][kOrt - 1], QStringLiteral("Bonn"));
        // The photo list runs parallel to the addresses: none for Max, the logo bytes for Jörg.
        const QByteArray expected = c.vCard ? VCardsFromAddresses(chosen, {QByteArray(), AddressFixtureBytes("logo.png")})
                                            : CsvFromAddresses(chosen);
        EXPECT_EQ(FileBytes(ProgPath() + QLatin1String(c.written)), expected);
    }
}

TEST_F(AddressExchange, ExportWithoutAddressesOrFailingSaysSo)
{
    auto tab = Start();
    // Without any address, only this message appears and no export dialog.
    modal.message(QStringLiteral("Es gibt noch keine Adressen, die exportiert werden könnten."), kExport,
                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    Control<QPushButton>(tab.get(), "ExportBtn")->click();

    WritePeople({{"Max", "Muster"}});
    // Assigning replaces the previous tab, and the new one reads the file that now holds one
    // address.
    tab = Start();
    // The sub-folder "fehlt" does not exist, so writing the file has to fail.
    const QString target = ProgPath() + QStringLiteral("fehlt/adressen.csv");
    modal.form(QStringLiteral("TAdrExportForm"), [](QDialog *) { return int(QDialog::Accepted); });
    modal.saveFile([&](FileRequest &) { return target; });
    modal.anyMessage([&](const MessageRequest &r) {
        // Only the start of the text is fixed; whatever follows the blank line is not checked.
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n\n").arg(target)))
            << r.text.toStdString();
        EXPECT_EQ(r.caption, kExport);
        EXPECT_EQ(int(r.icon), int(QMessageBox::Warning));
        return QMessageBox::Ok;
    });
    Control<QPushButton>(tab.get(), "ExportBtn")->click();
}

// vCard → program → vCard through the tab: the exported cards read back as the imported ones,
// the photo that became a logo embedded again.
TEST_F(AddressExchange, VCardRoundTripThroughTheTab)
{
    auto tab = Start();
    ChooseImportFile(AddressFixture("karten_40.vcf"));
    ExpectQuestion(QStringLiteral("2 Adressen übernehmen?"), QMessageBox::Yes);
    // One card without any usable field is counted as skipped.
    ExpectSummary(QStringLiteral("2 Adressen übernommen, 1 leere Karte übersprungen"));
    Control<QPushButton>(tab.get(), "ImportBtn")->click();
    // The photo of the first card became a logo file named after the person, with the suffix of
    // its picture type.
    EXPECT_EQ(tab->StoredAddresses()[0][kLogoField], QStringLiteral("Zoë Fuß.png"));

    // Accepting without touching the list exports every address, as the comparison of all cards
    // below shows.
    modal.form(QStringLiteral("TAdrExportForm"), [](QDialog *) { return int(QDialog::Accepted); });
    modal.saveFile([&](FileRequest &) { return ProgPath() + QStringLiteral("zurueck.vcf"); });
    Control<QPushButton>(tab.get(), "ExportBtn")->click();

    const AddressImport original = ReadVCards(AddressFixtureBytes("karten_40.vcf"));
    const AddressImport back = ReadVCards(FileBytes(ProgPath() + QStringLiteral("zurueck.vcf")));
    EXPECT_EQ(Describe(back.addresses), Describe(original.addresses));
    // The photos read back from the export must equal the imported ones byte for byte.
    EXPECT_EQ(back.photos, original.photos);
}
