// Writing and reading the recovery copy's bytes.
#include "address/core/RecoveryCopy.h"

#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Twice a card file's limit leaves room for the header and the addresses.
constexpr qint64 kMaxRecoveryBytes = qint64(128) << 20;

// Writes every value as a UTF-8 C string in array order. ReadStrings reads back the same count in
// the same order.
void Strings(BinaryWriter &w, const std::array<QString, kAddressStrings> &values)
{
    for (const QString &value : values) w.CString(value.toUtf8());
}

bool ReadStrings(BinaryReader &r, std::array<QString, kAddressStrings> &values)
{
    // A failed read is noticed only through Ok() after all values are read. Values may then be
    // partly filled, but the caller throws them away.
    for (QString &value : values) value = QString::fromUtf8(r.CString());
    return r.Ok();
}

} // namespace

// The layout is: file id, write time as milliseconds in a double, card file name, then a flag byte
// with length and card bytes, then a flag byte with index, values and labels. DecodeRecovery reads
// in exactly this order.
QByteArray EncodeRecovery(const RecoveryCopy &copy)
{
    BinaryWriter w;
    w.Raw(QByteArray(kRecoveryFileId, kRecoveryFileIdBytes));
    w.F64(double(copy.Written.toMSecsSinceEpoch()));
    w.CString(copy.CardFileName.toUtf8());
    w.U8(copy.Card ? 1 : 0);
    if (copy.Card) {
        w.I32(int32_t(copy.Card->size()));
        w.Raw(*copy.Card);
    }
    w.U8(copy.Addresses ? 1 : 0);
    if (copy.Addresses) {
        w.I32(copy.Addresses->Index);
        Strings(w, copy.Addresses->Values);
        Strings(w, copy.Addresses->Labels);
    }
    return w.Bytes();
}

bool DecodeRecovery(const QByteArray &bytes, RecoveryCopy &copy)
{
    if (!bytes.startsWith(QByteArray(kRecoveryFileId, kRecoveryFileIdBytes))) return false;
    BinaryReader r(bytes);
    r.Skip(kRecoveryFileIdBytes);
    // Everything is read into a local copy, and copy is assigned only at the very end, so it stays
    // untouched on any failure.
    RecoveryCopy read;
    const double msecs = r.F64();
    // The limit of 1e15 ms, about 31,700 years, keeps the value within qint64 and QDateTime range
    // before the conversion below.
    if (!std::isfinite(msecs) || std::fabs(msecs) > 1e15) return false;
    read.Written = QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
    read.CardFileName = QString::fromUtf8(r.CString());
    const uint8_t hasCard = r.U8();
    if (!r.Ok() || hasCard > 1) return false;
    if (hasCard) {
        const int32_t length = r.I32();
        // The length is checked against the bytes that remain before anything is copied. The card
        // must also decode as a valid card file, or the whole copy is refused.
        if (!r.Ok() || length < 0 || length > r.Left()) return false;
        QByteArray card(r.Here(), length);
        r.Skip(length);
        CardFileContent content;
        if (DecodeCard(card, content) != CardReadStatus::Ok) return false;
        read.Card = std::move(card);
    }
    const uint8_t hasAddresses = r.U8();
    if (!r.Ok() || hasAddresses > 1) return false;
    if (hasAddresses) {
        PendingAddressEdits edits;
        edits.Index = r.I32();
        if (!r.Ok() || edits.Index < 0 || !ReadStrings(r, edits.Values) || !ReadStrings(r, edits.Labels)) return false;
        read.Addresses = std::move(edits);
    }
    // Trailing bytes after the last part also mark the copy as damaged.
    if (!r.Ok() || r.Left() != 0) return false;
    copy = std::move(read);
    return true;
}

QString RecoveryFilePath(const QString &folder) { return QDir(folder).filePath(QLatin1String(kRecoveryFileName)); }

RecoveryRead ReadRecoveryFile(const QString &folder, RecoveryCopy &copy)
{
    QFile f(RecoveryFilePath(folder));
    // None is returned only when no file exists at all. A directory, an oversized file, an open or
    // read error, and content that does not decode all give Damaged. copy changes only on Ok.
    if (!f.exists()) return RecoveryRead::None;
    if (QFileInfo(f).isDir() || f.size() > kMaxRecoveryBytes || !f.open(QIODevice::ReadOnly))
        return RecoveryRead::Damaged;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return RecoveryRead::Damaged;
    return DecodeRecovery(bytes, copy) ? RecoveryRead::Ok : RecoveryRead::Damaged;
}
