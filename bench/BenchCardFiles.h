// The typical card written as a card file with its two pictures beside it, as a user keeps it.
#pragma once

#include "document/core/CardFile.h"
#include "picture/ImageFiles.h"

#include "BenchCards.h"

#include <QFile>
#include <QString>

namespace {

// folder/name with the background "hintergrund.bmp" and the logo "logo.bmp" beside it; with
// placeholders, the name and street come from the address.
inline bool WriteTypicalCardFile(const QString &folder, const QString &name, bool placeholders)
{
    auto path = [&](const QString &file) { return folder + QLatin1Char('/') + file; };
    CardDocument doc;
    TypicalCard(doc);
    doc.Face().BkFile = QStringLiteral("hintergrund.bmp");
    SaveDib(&doc.Face().BkDib, path(doc.Face().BkFile).toLocal8Bit().constData(), SaveFormatForFile(doc.Face().BkFile),
            nullptr);
    Tobs &logo = doc.Obj(9);
    logo.Data = QStringLiteral("logo.bmp");
    SaveDib(&logo.Dib(), path(logo.Data).toLocal8Bit().constData(), SaveFormatForFile(logo.Data), nullptr);
    if (placeholders) {
        doc.Obj(4).Data = QStringLiteral("[Titel] [Vorname] [Name]");
        doc.Obj(6).Data = QStringLiteral("[Straße]\r[Postleitzahl] [Ort]");
    }
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write(EncodeCard(doc)) > 0;
}

} // namespace
