// "render": the card alone, clipped to its format, drawn as the image export draws it.
#include "BatchCommands.h"

#include "address/core/AddressFile.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"
#include "render/core/ImageFiles.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kMaxDpi = 10000;

bool ParseNumber(const QString &text, int min, int max, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max) return false;
    out = v;
    return true;
}

int ScreenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    return dpi > 0 ? dpi : 96;
}

// Fills fields from the chosen address; false with a message when that cannot be done.
// Without a number the standard address is taken as the program reads it; address stays null
// when the database holds no address at all.
bool PickAddress(const RenderArgs &args, AddressFields &fields, const AddressFields *&address)
{
    address = nullptr;
    if (args.addressFile.isEmpty()) return true;
    if (!QFileInfo(args.addressFile).isFile()) {
        PrintError(QStringLiteral("Die Adressdatei \"%1\" gibt es nicht.").arg(args.addressFile));
        return false;
    }
    AddressDatabase db;
    QString error;
    if (!LoadAddressFile(args.addressFile, db, &error)) {
        PrintError(error);
        return false;
    }
    const int count = int(db.Adrs.size());
    const int index = args.hasAddressIndex ? args.addressIndex : StandardAddressIndex(db);
    if (index < 0 || index >= count) {
        if (args.hasAddressIndex) {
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
    fields = FieldsOf(db, index);
    address = &fields;
    return true;
}

} // namespace

bool ParseRenderArgs(const QStringList &args, RenderArgs &out, QString *error)
{
    RenderArgs r;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool option = a == QLatin1String("-o") || a == QLatin1String("--dpi")
            || a == QLatin1String("--adressen") || a == QLatin1String("--adresse");
        if (option) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Nach %1 fehlt der Wert.").arg(a);
                return false;
            }
            const QString value = args.at(++i);
            if (a == QLatin1String("-o")) {
                r.image = value;
            } else if (a == QLatin1String("--dpi")) {
                if (!ParseNumber(value, 1, kMaxDpi, r.dpi)) {
                    *error = QStringLiteral("--dpi erwartet eine ganze Zahl von 1 bis %1, nicht \"%2\".").arg(kMaxDpi).arg(value);
                    return false;
                }
            } else if (a == QLatin1String("--adressen")) {
                r.addressFile = value;
            } else {
                if (!ParseNumber(value, 0, INT32_MAX, r.addressIndex)) {
                    *error = QStringLiteral("--adresse erwartet eine Adressnummer ab 0, nicht \"%1\".").arg(value);
                    return false;
                }
                r.hasAddressIndex = true;
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = QStringLiteral("Unbekannte Option \"%1\".").arg(a);
            return false;
        } else if (r.card.isEmpty()) {
            r.card = a;
        } else {
            *error = QStringLiteral("Mehr als eine Kartendatei angegeben (\"%1\").").arg(a);
            return false;
        }
    }
    if (r.card.isEmpty()) {
        *error = QStringLiteral("render erwartet eine Kartendatei (.vis).");
        return false;
    }
    if (r.image.isEmpty()) {
        *error = QStringLiteral("render erwartet mit -o die Bilddatei, die geschrieben werden soll.");
        return false;
    }
    if (SaveFormatForFile(r.image) == 0) {
        *error = QStringLiteral("Die Endung von \"%1\" nennt kein Bildformat, das geschrieben werden kann.").arg(r.image);
        return false;
    }
    if (r.hasAddressIndex && r.addressFile.isEmpty()) {
        *error = QStringLiteral("--adresse braucht die Adressdatei (--adressen).");
        return false;
    }
    out = r;
    return true;
}

int RunRender(const RenderArgs &args, const QString &progPath)
{
    CardFileContent content;
    switch (ReadCardFile(args.card, content)) {
    case CardReadStatus::Ok: break;
    case CardReadStatus::CannotOpen:
        PrintError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(args.card));
        return kExitFailed;
    case CardReadStatus::NotACardFile:
        PrintError(QStringLiteral("\"%1\" ist keine gültige Visitenkarten-Datei.").arg(args.card));
        return kExitFailed;
    case CardReadStatus::Damaged:
        PrintError(QStringLiteral("Die Datei \"%1\" ist beschädigt.").arg(args.card));
        return kExitFailed;
    }
    AddressFields fields;
    RenderContext context;
    if (!PickAddress(args, fields, context.address)) return kExitFailed;
    context.screenDpi = ScreenDpi();
    context.fontDialogPpi = context.screenDpi;

    CardDocument doc;
    ApplyCard(doc, content);
    for (const QString &message : LoadCardPictures(doc, args.card, progPath)) PrintWarning(message);

    // The card is a third of the pasteboard each way, mapped as the device getters map.
    doc.PrintRatio = args.dpi / 20000.0;
    const int64_t w = TruncToInt32(static_cast<long double>(doc.CardW / 3) * doc.PrintRatio);
    const int64_t h = TruncToInt32(static_cast<long double>(doc.CardH / 3) * doc.PrintRatio);
    if (w < 1 || h < 1 || w > PICTORA_MAX_SIDE || h > PICTORA_MAX_SIDE || w * h > int64_t(PICTORA_MAX_PIXELS)) {
        PrintError(QStringLiteral("Die Karte ergibt bei %1 dpi ein Bild von %2 x %3 Pixeln; das kann nicht geschrieben werden.")
                       .arg(args.dpi)
                       .arg(w)
                       .arg(h));
        return kExitFailed;
    }
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull()) {
        PrintError(QStringLiteral("Für ein Bild von %1 x %2 Pixeln reicht der Speicher nicht.").arg(w).arg(h));
        return kExitFailed;
    }
    image.fill(Qt::white);
    {
        DeviceDrawScope device;
        QPainter painter(&image);
        DrawVCart(doc, painter, int(w), int(h), int(w), int(h), doc.PrintRatio, false, context);
    }
    if (!SaveImageFile(image, args.image, SaveFormatForFile(args.image))) {
        PrintError(QStringLiteral("Das Bild \"%1\" konnte nicht geschrieben werden.").arg(args.image));
        return kExitFailed;
    }
    return kExitOk;
}
