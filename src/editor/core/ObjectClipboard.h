// One object on the clipboard: the program's own format (an identification, the object's
// record as a card file holds it, and the picture's full file name), so that a copy can be
// pasted into this or another running program, which loads the picture again.
#pragma once

#include "document/core/CardFile.h"

#include <QByteArray>
#include <QString>

inline constexpr char kObjectMimeType[] = "application/x-kartensetzer-objekt";

QByteArray EncodeClipObject(const CardObject &object, const QString &picturePath);
// false when the bytes are not exactly one clipboard object of a kind in use; object and
// picturePath are only written on success.
bool DecodeClipObject(const QByteArray &bytes, CardObject &object, QString &picturePath);
