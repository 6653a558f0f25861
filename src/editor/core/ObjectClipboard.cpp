/*
 * Serialises copied objects to clipboard bytes and reads them back. There is a single-object
 * format and a group format, each opened by its own identifying text. An entry is the object
 * record from WriteObjectRecord followed by the picture path as a UTF-8 C string. Decoding checks
 * the size cap and the opening text before parsing. It rejects unknown kinds, short reads and
 * trailing bytes, and writes its outputs only on success.
 */
#include "editor/core/ObjectClipboard.h"

#include "document/core/ObjectKinds.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFace.h"
#include "document/core/Tobs.h"

namespace {
constexpr char kClipId[] = "Kartensetzer Objekt 1.0";
// sizeof counts the terminating zero, and the id is written and matched without it.
constexpr qsizetype kClipIdBytes = sizeof(kClipId) - 1;
constexpr char kClipGroupId[] = "Kartensetzer Objekte 1.0";
constexpr qsizetype kClipGroupIdBytes = sizeof(kClipGroupId) - 1;
// A text of a card is at most a few kilobytes; a clipboard far beyond that is no object of ours.
constexpr qsizetype kMaxClipBytes = qsizetype(1) << 20;
// Several objects: as many as a card holds, each a few kilobytes at most.
constexpr qsizetype kMaxClipGroupBytes = qsizetype(64) << 20;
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
    // The size cap is checked before any parsing. fromRawData lets startsWith compare against the
    // id without copying it.
    if (bytes.size() > kMaxClipBytes || !bytes.startsWith(QByteArray::fromRawData(kClipId, kClipIdBytes))) return false;
    BinaryReader r(bytes);
    r.Skip(kClipIdBytes);
    CardObject read;
    if (!ReadObjectRecord(r, read)) return false;
    const QByteArray path = r.CString();
    // Left() != 0 rejects bytes after the record, so a longer payload sharing the prefix is not
    // taken.
    if (!r.Ok() || r.Left() != 0) return false;
    if (!IsKnownKind(read.Kind)) return false;
    // The outputs are set only here, so a failed decode leaves the caller's values as they were.
    object = read;
    picturePath = QString::fromUtf8(path);
    return true;
}

QByteArray EncodeClipObjects(const std::vector<ClipEntry> &entries)
{
    // One entry is written in the single-object format, and DecodeClipObjects tries that format
    // first.
    if (entries.size() == 1) return EncodeClipObject(entries.front().object, entries.front().picturePath);
    BinaryWriter w;
    w.Raw(QByteArray(kClipGroupId, kClipGroupIdBytes));
    w.I32(int32_t(entries.size()));
    for (const ClipEntry &e : entries) {
        WriteObjectRecord(w, e.object);
        w.CString(e.picturePath.toUtf8());
    }
    return w.Bytes();
}

bool DecodeClipObjects(const QByteArray &bytes, std::vector<ClipEntry> &entries)
{
    ClipEntry single;
    if (DecodeClipObject(bytes, single.object, single.picturePath)) {
        entries = {single};
        return true;
    }
    if (bytes.size() > kMaxClipGroupBytes ||
        !bytes.startsWith(QByteArray::fromRawData(kClipGroupId, kClipGroupIdBytes)))
        return false;
    BinaryReader r(bytes);
    r.Skip(kClipGroupIdBytes);
    const int32_t count = r.I32();
    // The count must lie in 1..kMaxObjects before any entry is read.
    if (!r.Ok() || count < 1 || count > kMaxObjects) return false;
    std::vector<ClipEntry> read;
    for (int32_t i = 0; i < count; ++i) {
        ClipEntry e;
        if (!ReadObjectRecord(r, e.object)) return false;
        const QByteArray path = r.CString();
        if (!r.Ok() || !IsKnownKind(e.object.Kind)) return false;
        e.picturePath = QString::fromUtf8(path);
        read.push_back(std::move(e));
    }
    // Trailing bytes fail the whole group. entries is replaced only after every record has been
    // read.
    if (r.Left() != 0) return false;
    entries = std::move(read);
    return true;
}
