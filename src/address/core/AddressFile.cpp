// Reading and writing "AdrDB.dat", whole or not at all.
#include "address/core/AddressFile.h"

#include "document/core/AnsiText.h"
#include "document/core/BinaryIO.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

// The smallest an address can be in the file: 30 empty strings of 4 + 1 bytes.
constexpr qsizetype kMinAddressBytes = kAddressStrings * 5;
// Far beyond any real address book; a larger file is not one of ours and is not read in.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

bool ReadString(BinaryReader &r, QString &out)
{
    const int32_t len = r.I32();
    if (!r.Ok() || len < 0 || len >= r.Left()) return false; // L bytes and the 0 byte
    const char *text = r.Here();
    if (text[len] != '\0') return false;
    // The text ends at its first 0 byte, as a 0-terminated string does.
    out = FromAnsi(QByteArray(text, qstrnlen(text, uint(len))));
    return r.Skip(qsizetype(len) + 1);
}

// A file read a megabyte at a time.
class PieceReader {
public:
    explicit PieceReader(QIODevice &file) : file_(file) {}
    // The next n bytes (valid until the next call), or null when the file ends before them.
    const char *Take(qsizetype n)
    {
        if (n < 0) return nullptr;
        if (piece_.size() - at_ < n) {
            // A length the rest of the file cannot hold is not read for (nor allocated).
            if (n - (piece_.size() - at_) > file_.bytesAvailable()) return nullptr;
            piece_.remove(0, at_);
            at_ = 0;
            piece_ += file_.read(std::max<qsizetype>(n - piece_.size(), qsizetype(1) << 20));
            if (piece_.size() < n) return nullptr;
        }
        const char *here = piece_.constData() + at_;
        at_ += n;
        return here;
    }
    bool I32(int32_t &out)
    {
        const char *bytes = Take(4);
        if (bytes) out = qFromLittleEndian<qint32>(bytes);
        return bytes != nullptr;
    }
    // A string as ReadString reads it.
    bool String(QString &out)
    {
        int32_t len = 0;
        if (!I32(len) || len < 0) return false;
        const char *text = Take(qsizetype(len) + 1);
        if (!text || text[len] != '\0') return false;
        out = FromAnsi(QByteArray(text, qstrnlen(text, uint(len))));
        return true;
    }

private:
    QIODevice &file_;
    QByteArray piece_;
    qsizetype at_ = 0;
};

QString DamagedMessage(const QString &fileName)
{
    return QStringLiteral("Die Adressdatei \"%1\" ist beschädigt und konnte nicht vollständig gelesen werden.").arg(fileName);
}

void WriteString(BinaryWriter &w, const QString &text)
{
    QByteArray bytes = ToAnsi(text);
    bytes.removeIf([](char c) { return c == '\0'; }); // a 0 byte would end the text early
    w.I32(int32_t(bytes.size()));
    w.CString(bytes);
}

// Opens the address file for reading: Missing when there is none (no address, no error),
// Failed with the German message in *error when it cannot be opened.
enum class Opening { Open, Missing, Failed };
Opening OpenAddressFile(QFile &f, QString *error)
{
    const QFileInfo info(f.fileName());
    if (!info.exists()) return Opening::Missing;
    if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Die Adressdatei \"%1\" konnte nicht geöffnet werden.").arg(f.fileName());
        return Opening::Failed;
    }
    return Opening::Open;
}

} // namespace

bool ReadAddressBytes(const QByteArray &bytes, AddressDatabase &db, qsizetype *extraBytes)
{
    BinaryReader r(bytes);
    const int32_t n = r.I32();
    if (!r.Ok() || n < 0 || qint64(n) * kMinAddressBytes > r.Left()) return false;
    AddressDatabase loaded;
    loaded.Adrs.resize(size_t(n));
    for (auto &address : loaded.Adrs)
        for (QString &field : address)
            if (!ReadString(r, field)) return false;
    for (QString &label : loaded.Labels)
        if (!ReadString(r, label)) return false;
    loaded.StdAdr = r.I32();
    if (!r.Ok()) return false;
    if (extraBytes) *extraBytes = r.Left();
    db = std::move(loaded);
    return true;
}

QByteArray AddressBytes(const AddressDatabase &db)
{
    BinaryWriter w;
    w.I32(int32_t(db.Adrs.size()));
    for (const auto &address : db.Adrs)
        for (const QString &field : address) WriteString(w, field);
    for (int i = 0; i < kAddressFieldCount; ++i) WriteString(w, db.Labels[size_t(i)]);
    WriteString(w, QString()); // entry 30 has no field
    w.I32(db.StdAdr);
    return w.Bytes();
}

bool LoadAddressFile(const QString &fileName, AddressDatabase &db, QString *error)
{
    db = AddressDatabase();
    QFile f(fileName);
    if (const Opening opening = OpenAddressFile(f, error); opening != Opening::Open) return opening == Opening::Missing;
    const bool tooLarge = f.size() > kMaxFileBytes;
    const QByteArray bytes = tooLarge ? QByteArray() : f.readAll();
    if (tooLarge || f.error() != QFileDevice::NoError || !ReadAddressBytes(bytes, db)) {
        if (error) *error = DamagedMessage(fileName);
        return false;
    }
    return true;
}

bool ReadAddressesInTurn(QIODevice &file, const std::function<void(std::array<QString, 30> &)> &each,
                         std::array<QString, 30> &labels)
{
    PieceReader r(file);
    int32_t n = 0;
    bool whole = file.size() <= kMaxFileBytes && r.I32(n) && n >= 0 && qint64(n) * kMinAddressBytes <= file.size() - 4;
    std::array<QString, 30> address;
    for (int32_t i = 0; whole && i < n; ++i) {
        for (QString &field : address) whole = whole && r.String(field);
        if (whole) each(address);
    }
    for (QString &label : labels) whole = whole && r.String(label);
    int32_t standard = 0;
    return whole && r.I32(standard);
}

bool ReadAddressFileInTurn(const QString &fileName, const std::function<void(std::array<QString, 30> &)> &each,
                           std::array<QString, 30> &labels, QString *error)
{
    QFile f(fileName);
    if (const Opening opening = OpenAddressFile(f, error); opening != Opening::Open) return opening == Opening::Missing;
    const bool whole = ReadAddressesInTurn(f, each, labels) && f.error() == QFileDevice::NoError;
    if (!whole && error) *error = DamagedMessage(fileName);
    return whole;
}

bool SaveAddressFile(const QString &fileName, const AddressDatabase &db, QString *error)
{
    return WriteWholeFile(fileName, AddressBytes(db), error);
}

int StandardAddressIndex(const AddressDatabase &db)
{
    if (db.Adrs.empty()) return -1;
    return db.StdAdr >= 0 && size_t(db.StdAdr) < db.Adrs.size() ? int(db.StdAdr) : 0;
}

AddressFields FieldsOf(const AddressDatabase &db, int index)
{
    AddressFields fields;
    const bool valid = index >= 0 && size_t(index) < db.Adrs.size();
    for (int i = 0; i < kAddressFieldCount; ++i) {
        if (valid) fields.values[size_t(i)] = db.Adrs[size_t(index)][size_t(i)];
        fields.labels[size_t(i)] = db.Labels[size_t(i)];
    }
    return fields;
}

