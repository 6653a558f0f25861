/*
 * Maps a file name's extension or a save-list index to the image library's format code or
 * extension, copies a QImage into a 24-bit picture record, and saves it through SaveDib.
 * SaveImageFile calls ImageToDib first and frees the record with deldib whether or not the save
 * succeeds.
 */
#include "render/core/ImageFiles.h"

#include <QFileInfo>

#include <iterator>

int SaveFormatForFile(const QString &fileName)
{
    struct Entry {
        const char *suffix;
        int code;
    };
    static const Entry kFormats[] = {
        {"bmp", 3}, {"dib", 4}, {"gif", 5}, {"iff", 6},  {"jif", 7},  {"jpg", 8},  {"jpeg", 8},
        {"lbm", 9}, {"pcx", 10}, {"rle", 11}, {"tga", 12}, {"tif", 13}, {"tiff", 13}, {"png", 14},
    };
    // Only the text after the last dot counts, lower-cased. "Card.JPG" gives 8, and a name without
    // a dot gives 0.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const Entry &e : kFormats)
        if (suffix == QLatin1String(e.suffix)) return e.code;
    return 0;
}

QString SaveExtensionForFilter(int filterIndex)
{
    static const char *const kExtensions[] = {".bmp", ".dib", ".gif", ".iff", ".jif", ".jpg",
                                              ".lbm", ".pcx", ".rle", ".tga", ".tif", ".png"};
    // The index counts from 1, so 1 is ".bmp" and 12 is ".png". Index 0 and index 13 give an empty
    // string.
    if (filterIndex < 1 || filterIndex > int(std::size(kExtensions))) return QString();
    return QLatin1String(kExtensions[filterIndex - 1]);
}

bool ImageToDib(const QImage &image, DibRecord &dib)
{
    dib = DibRecord{};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A record that was partly made is freed and reset, so the caller never holds a half-built
    // picture.
    if (rgb.isNull() || !newdib(&dib, rgb.width(), rgb.height(), 24, nullptr, 0) || !dib.Bits) {
        if (dib.Info) deldib(&dib);
        dib = DibRecord{};
        return false;
    }
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Each pixel is written as three bytes: blue, green, red. The bytes past the last pixel of
        // a row, up to Stride, are left as newdib made them.
        uint8_t *dst = dib.Bits + std::ptrdiff_t(y) * dib.Stride; // rows are top-down
        for (int x = 0; x < rgb.width(); ++x) {
            *dst++ = uint8_t(qBlue(src[x]));
            *dst++ = uint8_t(qGreen(src[x]));
            *dst++ = uint8_t(qRed(src[x]));
        }
    }
    return true;
}

bool SaveImageFile(const QImage &image, const QString &fileName, int formatCode)
{
    DibRecord dib;
    if (!ImageToDib(image, dib)) return false;
    const QByteArray path = fileName.toUtf8();
    // Only a return value of exactly 1 counts as saved.
    const bool saved = SaveDib(&dib, path.constData(), formatCode, nullptr) == 1;
    deldib(&dib);
    return saved;
}
