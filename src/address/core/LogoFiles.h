// Pictures that come with imported addresses, kept as logo files in the program folder.
#pragma once

#include "address/core/ImportText.h"

#include <QByteArray>
#include <QString>

// The file suffix of a picture recognised by its first bytes ("jpg", "png", "gif", "bmp",
// "tif", "webp"), empty when it is none of these.
QString PictureSuffix(const QByteArray &bytes);
// The media type of those pictures ("image/jpeg"...), empty for anything else.
QString PictureMediaType(const QByteArray &bytes);

// A file name (without suffix) after the person: "Vorname Name", else "Firma", else "Logo".
// Characters that file systems refuse or that separate folders are left out.
QString LogoBaseName(const AddressRecord &address);

// Writes a picture into folder (which ends with "/") as baseName + "." + suffix; when a
// different file of that name exists, as "baseName 2.suffix", "baseName 3.suffix"... A file
// that already holds exactly these bytes is used as it is. Returns the bare file name, empty
// when the picture is not recognised or could not be written.
QString StoreLogoPicture(const QString &folder, const QString &baseName, const QByteArray &bytes);
