// The image formats the program writes, in one table: the save list of the export and the scan
// saving, the format code the image library's SaveDib takes, and the extensions that name them.
#pragma once

#include <QString>

#include <array>
#include <span>

struct ExportFormat {
    int filterIndex;       // 1-based position in the save list of the file dialogs
    int saveCode;          // the format code SaveDib writes it with
    const char *name;      // as the save list names it, UTF-8
    // The extension the save list shows and adds to a bare name first (lower case, no dot),
    // then one more that names the same format (or null).
    std::array<const char *, 2> extensions;
    bool asksJpegQuality;  // the scan saving asks for the JPEG quality before writing it
    bool scanAddsExtension; // a bare scanned picture's name gets the extension (upper case)
};

// Every format, in the order of the save list.
std::span<const ExportFormat> ExportFormats();
// The format at filterIndex of the save list; null outside it.
const ExportFormat *ExportFormatAt(int filterIndex);
// The format an extension names (case does not matter, without dot); null for any other.
const ExportFormat *ExportFormatForExtension(const QString &extension);
// The format the extension of fileName names; null for any other or none.
const ExportFormat *ExportFormatForFile(const QString &fileName);
// The extension a bare name gets for the format, lower case with its dot (".bmp").
QString ExportExtension(const ExportFormat &format);
// The save list as description|pattern pairs ("Windows-Bitmap (*.bmp)|*.bmp|..."), the same
// string the image library's GetDIBSaveFilter gives.
QString ExportFilterPairs();

// The image library's format code for the extension of fileName; 0 for any other extension.
int SaveFormatForFile(const QString &fileName);
// The format code for entry filterIndex of the save list; 0 outside the list.
int SaveFormatForFilter(int filterIndex);
// The extension of entry filterIndex of the save list, lower case with its dot; empty outside.
QString SaveExtensionForFilter(int filterIndex);
