// Address import and export on the "Adressen" tab: CSV and vCard files in and out.
#include "address/ui/AddressTab.h"

#include "address/core/CsvAddresses.h"
#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"
#include "address/ui/TAdrExportForm.h"
#include "address/ui/TAdrImportForm.h"
#include "widgets/Modal.h"
#include "document/core/BinaryIO.h"
#include "base/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

// The same caption heads every message box of the import, so all its warnings and questions appear
// under one title.
const QString kImportCaption = QStringLiteral("Adressen importieren");
const QString kExportCaption = QStringLiteral("Adressen exportieren");

// Larger files are no address lists; reading stops there.
constexpr qint64 kMaxImportBytes = qint64(64) << 20;
// Address tables have a few dozen columns; a "table" with more is no address list, and one
// choice per column would make the mapping dialog unusable.
constexpr qsizetype kMaxImportColumns = 1000;
// Logos larger than this are not embedded in exported vCards.
constexpr qint64 kMaxEmbeddedPicture = qint64(16) << 20;

// The whole file, or false when it cannot be read or is too large.
bool ReadWholeFile(const QString &fileName, qint64 limit, QByteArray &bytes)
{
    // The size check at open turns most oversized files away before anything is read.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return false;
    // One byte past the limit is requested so that a file which grew after the size check shows up
    // as too large at the next line instead of being cut off silently.
    bytes = f.read(limit + 1);
    // A read error also gives false; bytes may then hold part of the file, which every caller
    // discards.
    return f.error() == QFileDevice::NoError && bytes.size() <= limit;
}

// Compares only the part after the last dot, lower-cased: "Liste.VCF" matches "vcf", "a.tar.csv"
// matches "csv", and a name without a dot has an empty suffix that matches none.
bool HasSuffix(const QString &fileName, std::initializer_list<const char *> suffixes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char *s : suffixes)
        if (suffix == QLatin1String(s)) return true;
    return false;
}

} // namespace

// Asks for a file, lets ReadImportFile turn it into addresses and hands them to AddImported;
// cancelling the file dialog, or any failure while reading, ends the command with the address list
// unchanged.
void AddressTab::ImportBtnClick()
{
    FileRequest request;
    request.caption = kImportCaption;
    request.directory = progPath_;
    request.filter = QStringLiteral("Adressen (*.csv *.txt *.vcf *.vcard);;CSV-Dateien (*.csv *.txt);;"
                                    "vCard-Dateien (*.vcf *.vcard);;Alle Dateien (*)");
    const QString fileName = Modal().openFile(this, request);
    if (fileName.isEmpty()) return;
    AddressImport import;
    bool cards = false;
    if (!ReadImportFile(fileName, import, cards)) return;
    AddImported(import, cards);
}

// Returns true only when import has been filled, either from vCards or from a CSV table mapped in
// the dialog. cards is set before the CSV branch, so it is false for every CSV file. Cancelling
// the mapping dialog returns false without a message.
bool AddressTab::ReadImportFile(const QString &fileName, AddressImport &import, bool &cards)
{
    QByteArray bytes;
    if (!ReadWholeFile(fileName, kMaxImportBytes, bytes)) {
        ShowMessage(this, QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(fileName), kImportCaption,
                    QMessageBox::Warning);
        return false;
    }
    // The content decides, not the suffix: a .txt file holding vCards is read as cards and never
    // reaches the mapping dialog.
    cards = LooksLikeVCard(bytes);
    if (cards) {
        import = ReadVCards(bytes);
        return true;
    }
    const CsvTable table = ReadCsvTable(bytes);
    if (table.headings.isEmpty()) {
        ShowMessage(this, QStringLiteral("Die Datei \"%1\" enthält keine Adressen.").arg(fileName), kImportCaption,
                    QMessageBox::Warning);
        return false;
    }
    // Checked before the dialog, which builds one row with its own choice box for every column.
    if (table.headings.size() > kMaxImportColumns) {
        ShowMessage(this,
                    QStringLiteral("Die Datei \"%1\" hat mehr als %2 Spalten und ist wohl keine Adresstabelle.")
                        .arg(fileName)
                        .arg(kMaxImportColumns),
                    kImportCaption, QMessageBox::Warning);
        return false;
    }
    // The form is reused for every import; SetTable replaces the rows and choices of an earlier
    // file.
    ImportForm->SetTable(table, fileName);
    if (Modal().execForm(ImportForm) != QDialog::Accepted) return false;
    import = AddressesFromTable(table, ImportForm->Mapping());
    return true;
}

// Asks for confirmation, stores the photos, appends the addresses and writes the address file. The
// records are moved out of import, so its address vector is unusable afterwards.
void AddressTab::AddImported(AddressImport &import, bool cards)
{
    const int count = int(import.addresses.size());
    // The same list of skipped entries is appended to every message below, whether nothing was
    // found, the user is asked, or the summary is shown.
    const QString problems = import.problems.empty()
                                 ? QString()
                                 : QStringLiteral("\n\nNicht übernommen:\n") + ProblemListText(import.problems);
    if (count == 0) {
        ShowMessage(this, QStringLiteral("In der Datei wurden keine Adressen gefunden.") + problems, kImportCaption,
                    QMessageBox::Warning);
        return;
    }
    // One address gives the singular question; for example, 3 gives "3 Adressen übernehmen?".
    const QString question = (count == 1 ? QStringLiteral("1 Adresse übernehmen?")
                                         : QStringLiteral("%1 Adressen übernehmen?").arg(count))
                             + problems;
    if (ShowMessage(this, question, kImportCaption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;

    if (ValidIndex(AktAdr)) SaveToDB(AktAdr); // what the grid shows is kept
    // Pictures go beside the address file, named after their person.
    const QString folder = QFileInfo(AdrFileName()).absolutePath() + QLatin1Char('/');
    QStringList lostPictures;
    for (size_t i = 0; i < import.addresses.size(); ++i) {
        AddressRecord &address = import.addresses[i];
        // photos pairs with addresses by position and may be shorter; a missing or empty entry
        // means that address has no picture.
        if (i >= import.photos.size() || import.photos[i].isEmpty()) continue;
        const QString base = LogoBaseName(address);
        const QString stored = StoreLogoPicture(folder, base, import.photos[i]);
        // The address keeps its imported logo field, and the base name is listed in the summary.
        if (stored.isEmpty()) lostPictures.append(base);
        else address[kLogoField] = SubProgPath(folder + stored, progPath_);
    }
    // Index of the first appended record; with 5 addresses already present, the new ones occupy 5
    // onwards.
    const int firstNew = AdrCount;
    // Must follow the picture loop, which writes into these records before they are moved.
    for (AddressRecord &address : import.addresses) Adrs.push_back(std::move(address));
    // AdrCount has to match Adrs before the lists are refilled and the file is written.
    AdrCount = int32_t(Adrs.size());
    ListAllNames();
    if (!ValidIndex(AktAdr)) { // the first address of an empty list becomes current
        SelectInLists(firstNew);
        ChangeCurrent();
    }
    const bool written = TryWriteAddressFile(nullptr); // the summary tells of a failure

    // The icon is a warning when the address file could not be written, and information otherwise.
    QString summary = ImportSummaryText(count, import.skippedEmpty, int(import.problems.size()), cards) + problems;
    if (!lostPictures.isEmpty())
        summary += QStringLiteral("\n\nDiese Bilder konnten nicht gespeichert werden: ") + lostPictures.join(QStringLiteral(", "));
    if (!written)
        summary += QStringLiteral("\n\nDie Adressdatei \"%1\" konnte nicht geschrieben werden.").arg(AdrFileName());
    ShowMessage(this, summary, kImportCaption, written ? QMessageBox::Information : QMessageBox::Warning);
}

// Lets the user tick addresses, asks for a file name and writes CSV or vCard according to the
// final name's suffix; cancelling any dialog ends the command without a file.
void AddressTab::ExportBtnClick()
{
    if (AdrCount <= 0) {
        ShowMessage(this, QStringLiteral("Es gibt noch keine Adressen, die exportiert werden könnten."), kExportCaption,
                    QMessageBox::Information);
        return;
    }
    SaveAllNames(); // the grid's edits go along
    QStringList entries;
    // Entry i describes Adrs[i], so the list rows that Chosen returns are address indices.
    for (int i = 0; i < AdrCount; ++i) entries.append(EntryText(i));
    ExportForm->SetAddresses(entries);
    if (Modal().execForm(ExportForm) != QDialog::Accepted) return;
    const std::vector<int> chosen = ExportForm->Chosen();
    // The form's OK already requires a tick; this check stops an empty export regardless.
    if (chosen.empty()) return;

    FileRequest request;
    request.caption = kExportCaption;
    // The start directory carries a file name, which the dialog proposes.
    request.directory = progPath_ + QStringLiteral("Adressen.csv");
    request.filter = QStringLiteral("CSV-Datei für Tabellenkalkulationen (*.csv);;vCard 4.0 (*.vcf)");
    request.defaultSuffix = QStringLiteral("csv");
    // Filters count from 1 here: 1 is CSV and 2 is vCard, matching the check in finalName.
    request.filterIndex = 1;
    // The file name's suffix decides; without a known one, the chosen filter does and its
    // suffix is added. An existing file is confirmed in the dialog.
    request.finalName = [](const QString &chosen, int filterIndex) {
        // For example, "Kunden" with the vCard filter becomes "Kunden.vcf"; "Kunden.txt" is kept
        // and later written as CSV, and "Kunden.vcard" stays vCard even under the CSV filter.
        if (HasSuffix(chosen, {"vcf", "vcard", "csv", "txt"})) return chosen;
        return chosen + (filterIndex == 2 ? QStringLiteral(".vcf") : QStringLiteral(".csv"));
    };
    const QString fileName = Modal().saveFile(this, request);
    if (fileName.isEmpty()) return;
    // Only vcf and vcard mean vCard; csv and txt both give CSV.
    const bool asVCard = HasSuffix(fileName, {"vcf", "vcard"});
    QString error;
    if (!WriteExportFile(fileName, asVCard, chosen, &error))
        ShowMessage(this, QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n\n%2").arg(fileName, error),
                    kExportCaption, QMessageBox::Warning);
}

// Copies the chosen records in the given order and skips invalid indices. photos gets exactly one
// entry per kept record, empty unless a vCard logo was read, so both vectors stay aligned by
// position for the encoder.
bool AddressTab::WriteExportFile(const QString &fileName, bool asVCard, const std::vector<int> &chosen, QString *error)
{
    std::vector<AddressRecord> addresses;
    std::vector<QByteArray> photos;
    for (int index : chosen) {
        if (!ValidIndex(index)) continue;
        addresses.push_back(Adrs[size_t(index)]);
        QByteArray picture;
        const QString &logo = Adrs[size_t(index)][kLogoField];
        // The stored logo path is resolved against the program path; an unreadable file, or one
        // above kMaxEmbeddedPicture, leaves that address without a picture.
        if (asVCard && !logo.isEmpty() && !ReadWholeFile(ResolveProgFile(logo, progPath_), kMaxEmbeddedPicture, picture))
            picture.clear(); // a logo that cannot be read stays out
        photos.push_back(std::move(picture));
    }
    const QByteArray bytes = asVCard ? VCardsFromAddresses(addresses, photos) : CsvFromAddresses(addresses);
    // The whole content is encoded in memory first; on failure WriteWholeFile puts its reason into
    // error.
    return WriteWholeFile(fileName, bytes, error);
}
