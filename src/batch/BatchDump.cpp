// "dump": everything a card file, the card type catalogue or the address database holds, as
// JSON. The kind of file is told by its content: the card identification, the catalogue
// identification 64687, otherwise the address database if it reads whole.
#include "BatchCommands.h"

#include "address/core/AddressFile.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Larger than any file of the program could reasonably be.
constexpr qint64 kMaxDumpBytes = qint64(256) << 20;

QJsonObject FormatJson(const TEttType &t)
{
    return QJsonObject{{"RL", t.RL}, {"RO", t.RO}, {"AH", t.AH},     {"AV", t.AV},     {"Br", t.Br},
                       {"Ho", t.Ho}, {"AnzH", t.AnzH}, {"AnzV", t.AnzV}, {"Name", t.Name}};
}

QJsonObject ObjectJson(const CardObject &o)
{
    // Colours go through qint64 and font pitch and style through int, integer kinds that
    // QJsonValue takes directly.
    return QJsonObject{
        {"Slot", o.Slot},
        {"x1", o.x1},
        {"y1", o.y1},
        {"x2", o.x2},
        {"y2", o.y2},
        {"KeepAspect", o.KeepAspect},
        {"Kind", o.Kind},
        {"Color", qint64(o.Color)},
        {"Shape", o.Shape},
        {"Align", o.Align},
        {"Color2", qint64(o.Color2)},
        {"FillMode", o.FillMode},
        {"Shadow", o.Shadow},
        {"Outline", o.Outline},
        {"ShadowDX", o.ShadowDX},
        {"ShadowDY", o.ShadowDY},
        {"Transparent", o.Transparent},
        {"AutoTransp", o.AutoTransp},
        {"LineWidth", o.LineWidth},
        {"Rotation", o.Rotation},
        {"Data", o.Data},
        {"FontColor", qint64(o.FontColor)},
        {"FontHeight", o.FontHeight},
        {"FontName", o.FontName},
        {"FontPitch", int(o.FontPitch)},
        {"FontSize", o.FontSize},
        {"FontStyle", int(o.FontStyle)},
    };
}

QJsonArray ObjectsJson(const std::vector<CardObject> &list)
{
    QJsonArray objects;
    for (const CardObject &o : list) objects.append(ObjectJson(o));
    return objects;
}

QJsonObject CardJson(const CardFileContent &c)
{
    const QJsonArray objects = ObjectsJson(c.Objects);
    QJsonObject card{
        {"Dateiart", "Visitenkarte"},
        {"Kennung", QString::fromLatin1(kCardFileId)},
        {"EttType", FormatJson(c.EttType)},
        {"CardW", c.CardW},
        {"CardH", c.CardH},
        {"BkMode", c.BkMode},
        {"BkFile", c.BkFile},
        {"Zoom", c.Zoom},
        {"ScreenDiv", c.ScreenDiv},
        {"obs", objects},
    };
    // The back face, when the card has one: its background and objects, as the front's.
    if (c.Back)
        card.insert("Rueckseite",
                    QJsonObject{{"BkMode", c.Back->BkMode}, {"BkFile", c.Back->BkFile}, {"obs", ObjectsJson(c.Back->Objects)}});
    return card;
}

// The field names of an address's 30 strings: the 29 fields, then the logo file.
QString AddressKey(int i) { return i < kAddressFieldCount ? AdrFieldNames[size_t(i)] : QStringLiteral("Logo"); }

// Each address becomes an object with its position as "Index", followed by its 30 strings under
// the keys from AddressKey. The labels use the same keys, and StdAdr is written as stored.
QJsonObject AddressesJson(const AddressDatabase &db)
{
    QJsonArray addresses;
    for (size_t n = 0; n < db.Adrs.size(); ++n) {
        QJsonObject address{{"Index", qint64(n)}};
        for (int i = 0; i < kAddressStrings; ++i) address.insert(AddressKey(i), db.Adrs[n][size_t(i)]);
        addresses.append(address);
    }
    QJsonObject labels;
    for (int i = 0; i < kAddressStrings; ++i) labels.insert(AddressKey(i), db.Labels[size_t(i)]);
    return QJsonObject{
        {"Dateiart", "Adressdatenbank"},
        {"Anzahl", qint64(db.Adrs.size())},
        {"Adrs", addresses},
        {"Labels", labels},
        {"StdAdr", db.StdAdr},
    };
}

int DumpCatalogue(const QString &fileName, const QByteArray &bytes)
{
    std::vector<TEttType> list;
    // The records come from LoadEttCatalogue, which opens the file by name again. The declared
    // count is read from the bytes already in memory.
    if (!LoadEttCatalogue(fileName, list)) {
        PrintError(QStringLiteral("Der Kartentypkatalog \"%1\" konnte nicht gelesen werden.").arg(fileName));
        return kExitFailed;
    }
    BinaryReader r(bytes);
    // The first four bytes are the catalogue identification; the declared record count follows as
    // a 32-bit integer.
    r.Skip(4);
    const int32_t declared = r.I32();
    QJsonArray records;
    for (const TEttType &t : list) records.append(FormatJson(t));
    const QJsonObject json{
        {"Dateiart", "Kartentypkatalog"},
        {"Kennung", kEttCatalogueId},
        {"Anzahl", declared},
        {"EttTypes", records},
    };
    PrintText(stdout, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented)));
    // Both sides are widened to qint64 so the signed count and the unsigned size compare without
    // conversion surprises. A shorter list still prints its JSON, keeps the declared count and
    // exits with success.
    if (qint64(declared) != qint64(list.size()))
        PrintWarning(QStringLiteral("Die Datei nennt %1 Kartentypen, enthält aber nur %2 vollständig.")
                         .arg(declared)
                         .arg(list.size()));
    return kExitOk;
}

bool IsCatalogue(const QByteArray &bytes)
{
    BinaryReader r(bytes);
    // I32() runs before Ok(), so a file shorter than four bytes fails through Ok() and is not
    // taken for a catalogue.
    return r.I32() == kEttCatalogueId && r.Ok();
}

} // namespace

int RunDump(const QString &fileName)
{
    QFile f(fileName);
    // A folder is refused up front with the same message as a file that cannot be opened.
    if (QFileInfo(fileName).isDir() || !f.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(fileName));
        return kExitFailed;
    }
    // The size is checked before readAll so an oversized file is never read into memory.
    if (f.size() > kMaxDumpBytes) {
        PrintError(QStringLiteral("Die Datei \"%1\" ist zu groß für eine Datei des Programms.").arg(fileName));
        return kExitFailed;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        PrintError(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(fileName));
        return kExitFailed;
    }

    // Only the card identification prefix selects the card reader; a file with that prefix that
    // fails to decode is reported damaged and is not tried as another kind.
    if (bytes.startsWith(QByteArray(kCardFileId, kCardFileIdBytes))) {
        CardFileContent content;
        if (DecodeCard(bytes, content) != CardReadStatus::Ok) {
            PrintError(QStringLiteral("Die Kartendatei \"%1\" ist beschädigt.").arg(fileName));
            return kExitFailed;
        }
        PrintText(stdout, QString::fromUtf8(QJsonDocument(CardJson(content)).toJson(QJsonDocument::Indented)));
        return kExitOk;
    }
    // An address database whose address count happens to be 64687 reads whole as addresses;
    // one that is followed by stray bytes is taken only when the file is no catalogue.
    AddressDatabase db;
    qsizetype extra = 0;
    const bool addresses = ReadAddressBytes(bytes, db, &extra);
    // The catalogue reader is used when the first integer is 64687, unless the bytes also read as
    // an address database with nothing left over. So a file starting with 64687 that reads exactly
    // as addresses is dumped as addresses, and one with trailing bytes as a catalogue.
    if (IsCatalogue(bytes) && !(addresses && extra == 0)) return DumpCatalogue(fileName, bytes);
    if (addresses) {
        PrintText(stdout, QString::fromUtf8(QJsonDocument(AddressesJson(db)).toJson(QJsonDocument::Indented)));
        // The stray-byte warning goes to stderr after the JSON on stdout, and the exit status
        // stays 0.
        if (extra > 0)
            PrintWarning(QStringLiteral("Nach der Adressdatenbank folgen %1 weitere Bytes; sie gehören nicht dazu.")
                             .arg(extra));
        return kExitOk;
    }
    PrintError(QStringLiteral("\"%1\" ist weder eine Kartendatei noch der Kartentypkatalog noch eine vollständige "
                              "Adressdatenbank.")
                   .arg(fileName));
    return kExitFailed;
}
