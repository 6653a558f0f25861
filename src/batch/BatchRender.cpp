// "render": the card alone, clipped to its format, drawn as the image export draws it.
#include "BatchCommands.h"

#include "address/core/AddressFile.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"
#include "picture/ImageFiles.h"

#include <QPainter>

#include <algorithm>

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
    context.side = args.back ? CardSide::Back : CardSide::Front;
    if (args.back && !doc.HasBack()) PrintWarning(QStringLiteral("Die Karte hat keine Rückseite; das Bild bleibt leer."));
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
    if (!SaveImageFile(image, args.image, RenderSaveFormat(args))) {
        PrintError(QStringLiteral("Das Bild \"%1\" konnte nicht geschrieben werden.").arg(args.image));
        return kExitFailed;
    }
    return kExitOk;
}
