// Loading a card's pictures: the background and the image objects of both faces, found by the
// image-finding rule.
#include "document/core/CardFile.h"

#include "document/core/CardDocument.h"
#include "document/core/ObjectKinds.h"
#include "base/ProgramPaths.h"
#include "picture/Pictures.h"

#include <QFileInfo>

QString PictureNotLoadedMessage(const QString &storedName)
{
    // One such line per missing picture is collected by LoadCardPictures for the caller.
    return QStringLiteral("Konnte Bild (") + storedName + QStringLiteral(") nicht Laden.");
}

bool LoadCardPicture(DibRecord &rec, const QString &storedName, const QString &cardFileName, const QString &progPath)
{
    if (LoadDIBit(rec, storedName, progPath)) return true;
    // Example: stored "C:\bilder\logo.bmp" and card "/cards/a.vis" give "/cards/logo.bmp" for the
    // second try.
    const QString besideCard = QFileInfo(cardFileName).absolutePath() + QLatin1Char('/') + FileNamePart(storedName);
    return LoadDIBit(rec, besideCard, progPath);
}

QStringList LoadCardPictures(CardDocument &doc, const QString &cardFileName, const QString &progPath)
{
    QStringList missing;
    for (CardSide side : {CardSide::Front, CardSide::Back}) {
        if (side == CardSide::Back && !doc.HasBack()) continue; // a one-sided card gets no back slots
        CardFace &face = doc.Face(side);
        // With BkMode -1 or an empty name no background is loaded and no message is added.
        if (face.BkMode != -1 && !face.BkFile.isEmpty()
            && !LoadCardPicture(face.BkDib, face.BkFile, cardFileName, progPath))
            missing << PictureNotLoadedMessage(face.BkFile);
        for (auto [slot, o] : face.Objects()) {
            if (!HasPictureFile(o.Kind)) continue;
            // The old picture goes first, so on a failed load the object is left without one.
            o.ReleasePicture();
            if (!LoadCardPicture(o.Dib(), o.Data, cardFileName, progPath)) {
                missing << PictureNotLoadedMessage(o.Data);
                continue;
            }
            // Rotation counts quarter turns: 1 turns right, 2 half, 3 left.
            switch (o.Rotation) {
            case 1: RotRight(o.Dib()); break;
            case 2: Rot180(o.Dib()); break;
            case 3: RotLeft(o.Dib()); break;
            default: break; // 0 and other values leave the picture as it is
            }
        }
    }
    return missing;
}
