// What the batch commands share: reading the card with its pictures, the address file and the
// screen resolution the renderer scales fonts by.
#include "BatchCommands.h"

#include "address/core/AddressFile.h"
#include "document/core/CardFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

int BatchScreenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen, and also when the reported value truncates
    // to zero or below.
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    return dpi > 0 ? dpi : 96;
}

bool LoadBatchCard(const QString &fileName, const QString &progPath, CardDocument &doc)
{
    CardFileContent content;
    // Each failing read status gets its own German message on stderr, and the card is left
    // unapplied.
    switch (ReadCardFile(fileName, content)) {
    case CardReadStatus::Ok: break;
    case CardReadStatus::CannotOpen:
        PrintError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(fileName));
        return false;
    case CardReadStatus::NotACardFile:
        PrintError(QStringLiteral("\"%1\" ist keine gültige Visitenkarten-Datei.").arg(fileName));
        return false;
    case CardReadStatus::Damaged:
        PrintError(QStringLiteral("Die Datei \"%1\" ist beschädigt.").arg(fileName));
        return false;
    }
    ApplyCard(doc, content);
    doc.CurFileName = fileName; // pictures stored by bare name are also looked for beside it
    // A picture that cannot be loaded only gives a warning; the card still counts as loaded.
    for (const QString &message : LoadCardPictures(doc, fileName, progPath)) PrintWarning(message);
    return true;
}

bool LoadBatchAddresses(const QString &fileName, AddressDatabase &db)
{
    // The existence check comes before the reader, so a missing path or a folder gets its own
    // message instead of the reader's error text.
    if (!QFileInfo(fileName).isFile()) {
        PrintError(QStringLiteral("Die Adressdatei \"%1\" gibt es nicht.").arg(fileName));
        return false;
    }
    QString error;
    if (!LoadAddressFile(fileName, db, &error)) {
        PrintError(error);
        return false;
    }
    return true;
}

bool LoadBatchMergeAddresses(const QString &fileName, RunAddresses &addresses)
{
    if (!QFileInfo(fileName).isFile()) {
        PrintError(QStringLiteral("Die Adressdatei \"%1\" gibt es nicht.").arg(fileName));
        return false;
    }
    AddressFields fields;
    std::array<QString, kAddressStrings> labels;
    QString error;
    // Addresses are handed over one at a time through the callback, so the whole database is never
    // held at once; only the run's small form is kept.
    const bool read = ReadAddressFileInTurn(
        fileName,
        [&](std::array<QString, kAddressStrings> &address) {
            // Only the first kAddressFieldCount strings are moved, so the logo string is dropped.
            // The moved-from strings of the reader's array are left empty, and fields is reused
            // and overwritten for each address.
            std::move(address.begin(), address.begin() + kAddressFieldCount, fields.values.begin());
            addresses.Add(fields);
        },
        labels, &error);
    if (!read) {
        PrintError(error);
        return false;
    }
    std::array<QString, kAddressFieldCount> fieldLabels;
    // The labels are cut to the same field count as the addresses.
    std::copy(labels.begin(), labels.begin() + kAddressFieldCount, fieldLabels.begin());
    addresses.SetLabels(fieldLabels);
    return true;
}

bool PickBatchAddress(const AddressDatabase &db, bool hasIndex, int index, AddressFields &fields,
                      const AddressFields *&address)
{
    // Reset first, so every path that returns without picking leaves address null.
    address = nullptr;
    const int count = int(db.Adrs.size());
    if (!hasIndex) index = StandardAddressIndex(db);
    // An index given on the command line that is out of range is an error naming the valid range:
    // with 3 addresses, index 5 reports "0 bis 2". Without an index, the same case is only a
    // warning and returns true with a null address.
    if (index < 0 || index >= count) {
        if (hasIndex) {
            PrintError(count == 0 ? QStringLiteral("Die Adresse %1 gibt es nicht; die Adressdatei enthält keine Adresse.")
                                        .arg(index)
                                  : QStringLiteral("Die Adresse %1 gibt es nicht; die Adressdatei enthält %2 Adressen "
                                                   "(0 bis %3).")
                                        .arg(index)
                                        .arg(count)
                                        .arg(count - 1));
            return false;
        }
        PrintWarning(QStringLiteral("Die Adressdatei enthält keine Adresse; Platzhalter bleiben stehen."));
        return true;
    }
    // The address is copied into the caller's fields and address points at it, so the caller must
    // keep fields alive for as long as it uses address.
    fields = FieldsOf(db, index);
    address = &fields;
    return true;
}
