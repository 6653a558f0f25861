// Objects on the clipboard: the program's own format (an identification, the object's
// record as a card file holds it, and the picture's full file name), so that a copy can be
// pasted into this or another running program, which loads the picture again.
#pragma once

#include "document/core/CardFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

inline constexpr char kObjectMimeType[] = "application/x-kartensetzer-objekt";

QByteArray EncodeClipObject(const CardObject &object, const QString &picturePath);
// false when the bytes are not exactly one clipboard object of a kind in use; object and
// picturePath are only written on success.
bool DecodeClipObject(const QByteArray &bytes, CardObject &object, QString &picturePath);

// Several objects (in paint order): one object is written in the single format above, more as
// an identification of their own, the count and each object as above without its identification.
struct ClipEntry {
    CardObject object;
    QString picturePath;
};
QByteArray EncodeClipObjects(const std::vector<ClipEntry> &entries);
// Reads either format; false (entries untouched) when the bytes are neither.
bool DecodeClipObjects(const QByteArray &bytes, std::vector<ClipEntry> &entries);
