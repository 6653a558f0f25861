#include "editor/core/ObjectClipboard.h"

#include "document/core/ObjectKinds.h"
#include "document/core/BinaryIO.h"
#include "document/core/Tobs.h"

namespace {
constexpr char kClipId[] = "Kartensetzer Objekt 1.0";
constexpr qsizetype kClipIdBytes = sizeof(kClipId) - 1;
// A text of a card is at most a few kilobytes; a clipboard far beyond that is no object of ours.
constexpr qsizetype kMaxClipBytes = qsizetype(1) << 20;
} // namespace

QByteArray EncodeClipObject(const CardObject &object, const QString &picturePath)
{
    BinaryWriter w;
    w.Raw(QByteArray(kClipId, kClipIdBytes));
    WriteObjectRecord(w, object);
    w.CString(picturePath.toUtf8());
    return w.Bytes();
}

bool DecodeClipObject(const QByteArray &bytes, CardObject &object, QString &picturePath)
{
    if (bytes.size() > kMaxClipBytes || !bytes.startsWith(QByteArray::fromRawData(kClipId, kClipIdBytes))) return false;
    BinaryReader r(bytes);
    r.Skip(kClipIdBytes);
    CardObject read;
    if (!ReadObjectRecord(r, read)) return false;
    const QByteArray path = r.CString();
    if (!r.Ok() || r.Left() != 0) return false;
    if (!IsKnownKind(read.Kind)) return false;
    object = read;
    picturePath = QString::fromUtf8(path);
    return true;
}
