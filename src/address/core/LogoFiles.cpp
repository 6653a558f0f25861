// Logo pictures of imported addresses: recognising them and writing them beside the database.
#include "address/core/LogoFiles.h"

#include "document/core/BinaryIO.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Signature bytes that must appear at offset, plus the suffix and media type reported for a match.
// magicLength is stored because some signatures contain zero bytes that a C string length would
// stop at.
struct PictureKind {
    const char *magic;
    int magicLength;
    int offset;
    const char *suffix;
    const char *mediaType;
};

// Entries are tried in order and the first match wins. The WEBP signature sits at offset 8 and
// also needs "RIFF" at the start.
const PictureKind kPictures[] = {
    {"\xFF\xD8\xFF", 3, 0, "jpg", "image/jpeg"},
    {"\x89PNG\r\n\x1A\n", 8, 0, "png", "image/png"},
    {"GIF8", 4, 0, "gif", "image/gif"},
    {"BM", 2, 0, "bmp", "image/bmp"},
    {"II*\0", 4, 0, "tif", "image/tiff"},
    {"MM\0*", 4, 0, "tif", "image/tiff"},
    {"WEBP", 4, 8, "webp", "image/webp"},
};

const PictureKind *KindOf(const QByteArray &bytes)
{
    for (const PictureKind &kind : kPictures) {
        // A candidate needs at least 4 bytes beyond its signature. A PNG therefore needs 12 bytes
        // and a WEBP 16.
        if (bytes.size() < kind.offset + kind.magicLength + 4) continue; // no picture is that short
        if (bytes.mid(kind.offset, kind.magicLength) == QByteArray(kind.magic, kind.magicLength)) {
            if (kind.offset == 8 && !bytes.startsWith("RIFF")) continue;
            return &kind;
        }
    }
    return nullptr;
}

constexpr int kMaxBaseNameLength = 80;

bool HoldsBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // Files of a different size are rejected before anything is read. A file that cannot be opened
    // also counts as not holding the bytes.
    if (f.size() != bytes.size() || !f.open(QIODevice::ReadOnly)) return false;
    return f.readAll() == bytes;
}

} // namespace

QString PictureSuffix(const QByteArray &bytes)
{
    const PictureKind *kind = KindOf(bytes);
    return kind ? QString::fromLatin1(kind->suffix) : QString();
}

QString PictureMediaType(const QByteArray &bytes)
{
    const PictureKind *kind = KindOf(bytes);
    return kind ? QString::fromLatin1(kind->mediaType) : QString();
}

QString LogoBaseName(const AddressRecord &address)
{
    // Indices 1, 2 and 17 are Vorname, Name and Firma in AdrFieldNames order. The company name is
    // used only when both name parts are blank.
    QString name = (address[1].trimmed() + QLatin1Char(' ') + address[2].trimmed()).trimmed();
    if (name.isEmpty()) name = address[17].trimmed();
    QString clean;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) continue;
        clean += c;
    }
    // Removing characters can leave runs of blanks, so simplified() collapses them. Leading dots
    // are then stripped so the name cannot start with a dot. For example Vorname "Anna" and Name
    // "K:ö?" give "Anna Kö".
    clean = clean.simplified();
    while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
    if (clean.size() > kMaxBaseNameLength) clean = clean.left(kMaxBaseNameLength).trimmed();
    return clean.isEmpty() ? QStringLiteral("Logo") : clean;
}

QString StoreLogoPicture(const QString &folder, const QString &baseName, const QByteArray &bytes)
{
    const QString suffix = PictureSuffix(bytes);
    if (suffix.isEmpty()) return QString();
    // Tries "baseName.suffix", then "baseName 2.suffix" and so on, up to 999. A name whose file
    // already holds the same bytes is returned without writing. The first free name is written.
    // When all 999 names hold other files, or a write fails, the result is empty. folder is joined
    // by plain concatenation, so it must end with a separator.
    for (int number = 1; number < 1000; ++number) {
        const QString name = (number == 1 ? baseName : baseName + QStringLiteral(" %1").arg(number))
                             + QLatin1Char('.') + suffix;
        const QString path = folder + name;
        if (QFileInfo::exists(path)) {
            if (HoldsBytes(path, bytes)) return name;
            continue;
        }
        return WriteWholeFile(path, bytes) ? name : QString();
    }
    return QString();
}
