// Images written through the image library, in the format a file name's extension names:
// the rendered card of the batch tool, and any other picture the program saves.
#pragma once

#include "Pictora.h"

#include <QImage>
#include <QString>

// The image library's format code for the extension of fileName (".bmp" 3 ... ".tif" 13,
// ".png" 14, also ".jpeg" and ".tiff"); 0 for any other extension.
int SaveFormatForFile(const QString &fileName);
// The extension of entry filterIndex (1..12) of the image library's save list, lower case with
// its dot (".bmp" ... ".tif", ".png"); empty outside the list.
QString SaveExtensionForFilter(int filterIndex);
// A 24-bit picture of the image's pixels; false (dib empty) when it cannot be made.
bool ImageToDib(const QImage &image, DibRecord &dib);
// Writes the image as a 24-bit picture; the library reduces it where the format needs that.
bool SaveImageFile(const QImage &image, const QString &fileName, int formatCode);
