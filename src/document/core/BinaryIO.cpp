#include "document/core/BinaryIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

void BinaryWriter::I32(int32_t v)
{
    const uint32_t u = uint32_t(v);
    const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    bytes_.append(b, 4);
}

void BinaryWriter::F64(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) bytes_.append(char(u >> (8 * i)));
}

bool BinaryReader::Need(qsizetype n)
{
    if (!ok_ || Left() < n) {
        ok_ = false;
        pos_ = bytes_.size();
        return false;
    }
    return true;
}

int32_t BinaryReader::I32()
{
    if (!Need(4)) return 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes_.constData() + pos_);
    pos_ += 4;
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

uint8_t BinaryReader::U8()
{
    if (!Need(1)) return 0;
    return uint8_t(bytes_[pos_++]);
}

double BinaryReader::F64()
{
    if (!Need(8)) return 0;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t(uchar(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

QByteArray BinaryReader::CString()
{
    if (!ok_) return QByteArray();
    const qsizetype end = bytes_.indexOf('\0', pos_);
    if (end < 0) {
        QByteArray rest = bytes_.mid(pos_);
        ok_ = false;
        pos_ = bytes_.size();
        return rest;
    }
    QByteArray s = bytes_.mid(pos_, end - pos_);
    pos_ = end + 1;
    return s;
}

bool BinaryReader::Skip(qsizetype n)
{
    if (n < 0 || !Need(n)) return false;
    pos_ += n;
    return true;
}

namespace {

// Asks the system to put the file's data on the disk; some file systems report only now that
// there is no room. False with the reason when that fails; where a file cannot be synced at
// all, there is nothing to wait for.
bool SyncedToDisk(QFileDevice &f, QString *reason)
{
    if (::fsync(f.handle()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS) return true;
    *reason = qt_error_string(errno);
    return false;
}

} // namespace

bool WriteWholeFileFrom(const QString &fileName, const std::function<bool(QIODevice &)> &fill, QString *errorText)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (errorText) *errorText = f.errorString();
        return false;
    }
    // QSaveFile keeps up to 16 KiB in its buffer and writes them only inside commit(), which
    // then renames the temporary file over the old one even when that write failed. So the
    // buffer is written and checked here, and only a file that is complete on the disk is
    // committed.
    QString reason;
    bool written = fill(f) && f.error() == QFileDevice::NoError && f.flush();
    if (f.error() != QFileDevice::NoError) {
        written = false;
        reason = f.errorString();
    }
    if (written) written = SyncedToDisk(f, &reason);
    if (!written) {
        f.cancelWriting();
        f.commit(); // cancelled: removes the temporary file, the old file stays
        if (errorText) *errorText = reason;
        return false;
    }
    if (!f.commit()) {
        if (errorText) *errorText = f.errorString();
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString &fileName, const QByteArray &bytes, QString *errorText)
{
    return WriteWholeFileFrom(fileName, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); },
                              errorText);
}

QString SaveFailedText(const QString &fileName, const QString &reason)
{
    const QString text = QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden").arg(fileName);
    return reason.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(": ") + reason;
}

QString SetAsideDamagedFile(const QString &fileName)
{
    for (int i = 1; i <= 99; ++i) {
        const QString aside = fileName + QStringLiteral(".defekt") + (i > 1 ? QString::number(i) : QString());
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        if (QFile::rename(fileName, aside)) return aside;
        return QString();
    }
    return QString();
}
