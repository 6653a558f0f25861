// Little-endian binary streams for the program's own files, and whole-or-nothing writes.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

class BinaryWriter {
public:
    void I32(int32_t v);
    void U32(uint32_t v) { I32(int32_t(v)); }
    void U8(uint8_t v) { bytes_.append(char(v)); }
    void F64(double v);
    void Raw(const QByteArray &b) { bytes_.append(b); }
    // Bytes followed by one 0 byte.
    void CString(const QByteArray &b) { bytes_.append(b); bytes_.append('\0'); }
    const QByteArray &Bytes() const { return bytes_; }
private:
    QByteArray bytes_;
};

// Reads past the end give 0 and clear Ok(); nothing is ever read outside the bytes.
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray &bytes) : bytes_(bytes) {}
    int32_t I32();
    uint32_t U32() { return uint32_t(I32()); }
    uint8_t U8();
    double F64();
    // Bytes up to the next 0 byte (which is consumed). Without a 0 byte before the end the
    // read fails (Ok() false) and returns what was there.
    QByteArray CString();
    bool Ok() const { return ok_; }
    qsizetype Pos() const { return pos_; }
    qsizetype Left() const { return bytes_.size() - pos_; }
    const char *Here() const { return bytes_.constData() + pos_; }
    bool Skip(qsizetype n);
private:
    bool Need(qsizetype n);
    QByteArray bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Writes the file whole or not at all (temporary file, then an atomic rename): true only when
// every byte reached the disk. When anything fails (the disk is full, say) an existing file
// stays as it was, no temporary file is left, and errorText receives the system's reason.
bool WriteWholeFile(const QString &fileName, const QByteArray &bytes, QString *errorText = nullptr);
// The same for content made while writing: fill writes it into the device and returns false
// when it could not make it (errorText is then empty unless the device failed too).
bool WriteWholeFileFrom(const QString &fileName, const std::function<bool(QIODevice &)> &fill,
                        QString *errorText = nullptr);
// The message for a file that could not be saved, with the reason when there is one:
// Die Datei "<fileName>" konnte nicht gespeichert werden: <reason>
QString SaveFailedText(const QString &fileName, const QString &reason);

// Renames a damaged file to "<name>.defekt" (or ".defekt2", ".defekt3"... when that exists) so
// that writing a new one never destroys what the user had. Returns the new name, or an empty
// string when the file could not be renamed.
QString SetAsideDamagedFile(const QString &fileName);
