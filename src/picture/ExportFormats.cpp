// The table of image formats the program writes and the look-ups over it.
#include "picture/ExportFormats.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The order is the save list's: a format's filter index is its row, its code the index plus 2.
const ExportFormat kFormats[] = {
    {1, 3, "Windows-Bitmap", {"bmp", nullptr}, false, true},
    {2, 4, "Geräteunabhängige Bitmap", {"dib", nullptr}, false, true},
    {3, 5, "CompuServe GIF", {"gif", nullptr}, false, true},
    {4, 6, "Amiga IFF/ILBM", {"iff", nullptr}, false, true},
    {5, 7, "JPEG-JFIF", {"jif", nullptr}, true, true},
    {6, 8, "JPEG", {"jpg", "jpeg"}, true, true},
    {7, 9, "Amiga Deluxe Paint LBM", {"lbm", nullptr}, false, true},
    {8, 10, "ZSoft Paintbrush", {"pcx", nullptr}, false, true},
    {9, 11, "RLE-komprimierte Bitmap", {"rle", nullptr}, false, true},
    {10, 12, "Truevision Targa", {"tga", nullptr}, false, true},
    {11, 13, "TIFF", {"tif", "tiff"}, false, true},
    // Came after the eleven formats the scan saving names bare files for.
    {12, 14, "Portable Network Graphics", {"png", nullptr}, false, false},
};

} // namespace

// The span covers the whole namespace-scope table of twelve rows and stays valid for the program's
// lifetime.
std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat *ExportFormatAt(int filterIndex)
{
    // A linear search by filterIndex rather than indexing, so 0, negatives or 13 simply give null.
    for (const ExportFormat &f : kFormats)
        if (f.filterIndex == filterIndex) return &f;
    return nullptr;
}

const ExportFormat *ExportFormatForExtension(const QString &extension)
{
    // Table extensions are lower case, so lowering once makes "JPG" and "Jpeg" both find the JPEG
    // row (filter 6, code 8). Null second entries are skipped.
    const QString wanted = extension.toLower();
    for (const ExportFormat &f : kFormats)
        for (const char *e : f.extensions)
            if (e && wanted == QLatin1String(e)) return &f;
    return nullptr;
}

const ExportFormat *ExportFormatForFile(const QString &fileName)
{
    // suffix() is the text after the last dot: "scan.backup.TIF" gives "TIF" and so TIFF. A name
    // without one gives null without searching.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? nullptr : ExportFormatForExtension(suffix);
}

QString ExportExtension(const ExportFormat &format)
{
    // Only the first extension is used, so JPEG always gets ".jpg", never ".jpeg".
    return QLatin1Char('.') + QLatin1String(format.extensions[0]);
}

QString ExportFilterPairs()
{
    QStringList pairs;
    for (const ExportFormat &f : kFormats) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(f.extensions[0]);
        // Each format adds two entries, "name (*.ext)" then "*.ext". The name is read as UTF-8 so
        // its umlauts survive. Only the first extension becomes a pattern, so "*.jpeg" and
        // "*.tiff" are not listed.
        pairs << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f.name), pattern) << pattern;
    }
    return pairs.join(QLatin1Char('|'));
}

int SaveFormatForFile(const QString &fileName)
{
    const ExportFormat *format = ExportFormatForFile(fileName);
    // Unknown or missing extensions give 0, which is no save code in the table.
    return format ? format->saveCode : 0;
}

int SaveFormatForFilter(int filterIndex)
{
    const ExportFormat *format = ExportFormatAt(filterIndex);
    return format ? format->saveCode : 0;
}

QString SaveExtensionForFilter(int filterIndex)
{
    const ExportFormat *format = ExportFormatAt(filterIndex);
    // Empty outside the list, so a caller can test isEmpty() before appending.
    return format ? ExportExtension(*format) : QString();
}
