// "render": the card alone, clipped to its format, drawn as the image export draws it.
#include "BatchCommands.h"

#include "address/core/AddressFile.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"
#include "render/core/ImageFiles.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMaxDpi = 10000;
constexpr int kMaxSide = 4096;
constexpr int kPngFormat = 14;

} // namespace

bool ParseRenderArgs(const QStringList &args, RenderArgs &out, QString *error)
{
    RenderArgs r;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool option = a == QLatin1String("-o") || a == QLatin1String("--dpi")
            || a == QLatin1String("--adressen") || a == QLatin1String("--adresse") || a == QLatin1String("--groesse");
        if (option) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Nach %1 fehlt der Wert.").arg(a);
                return false;
            }
            const QString value = args.at(++i);
            if (a == QLatin1String("-o")) {
                r.image = value;
            } else if (a == QLatin1String("--dpi")) {
                if (!ParseBatchNumber(value, 1, kMaxDpi, r.dpi)) {
                    *error = QStringLiteral("--dpi erwartet eine ganze Zahl von 1 bis %1, nicht \"%2\".").arg(kMaxDpi).arg(value);
                    return false;
                }
            } else if (a == QLatin1String("--groesse")) {
                if (!ParseBatchNumber(value, 1, kMaxSide, r.longestSide)) {
                    *error = QStringLiteral("--groesse erwartet eine ganze Zahl von 1 bis %1, nicht \"%2\".").arg(kMaxSide).arg(value);
                    return false;
                }
            } else if (a == QLatin1String("--adressen")) {
                r.addressFile = value;
            } else {
                if (!ParseBatchNumber(value, 0, INT32_MAX, r.addressIndex)) {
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
    if (SaveFormatForFile(r.image) == 0 && r.longestSide == 0) {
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
    CardDocument doc;
    if (!LoadBatchCard(args.card, progPath, doc)) return kExitFailed;
    AddressFields fields;
    RenderContext context;
    if (!args.addressFile.isEmpty()) {
        AddressDatabase db;
        if (!LoadBatchAddresses(args.addressFile, db)
            || !PickBatchAddress(db, args.hasAddressIndex, args.addressIndex, fields, context.address))
            return kExitFailed;
    }
    context.screenDpi = BatchScreenDpi();
    context.fontDialogPpi = context.screenDpi;

    // The card is a third of the pasteboard each way, mapped as the device getters map. A
    // thumbnail's longest side gives the resolution.
    double dpi = args.dpi;
    const double longestMm = std::max(doc.EttType.Br, doc.EttType.Ho);
    if (args.longestSide > 0 && longestMm > 0) dpi = args.longestSide * kDefaultMmPerInch / longestMm;
    context.mapping = CardMapping::Device(dpi);
    int64_t w = context.mapping.Pixels(doc.CardW / 3);
    int64_t h = context.mapping.Pixels(doc.CardH / 3);
    // A thumbnail's longest side is what was asked, not a truncated pixel less.
    if (args.longestSide > 0) (w >= h ? w : h) = args.longestSide;
    if (w < 1 || h < 1 || w > PICTORA_MAX_SIDE || h > PICTORA_MAX_SIDE || w * h > int64_t(PICTORA_MAX_PIXELS)) {
        PrintError(QStringLiteral("Die Karte ergibt bei %1 dpi ein Bild von %2 x %3 Pixeln; das kann nicht geschrieben werden.")
                       .arg(int(dpi))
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
        QPainter painter(&image);
        DrawVCart(doc, painter, int(w), int(h), int(w), int(h), context.mapping.Scale(), false, context);
    }
    const int format = SaveFormatForFile(args.image) != 0 ? SaveFormatForFile(args.image) : kPngFormat;
    if (!SaveImageFile(image, args.image, format)) {
        PrintError(QStringLiteral("Das Bild \"%1\" konnte nicht geschrieben werden.").arg(args.image));
        return kExitFailed;
    }
    return kExitOk;
}
