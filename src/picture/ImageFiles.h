// Images written through the image library, in the format a file name's extension names:
// the rendered card of the batch tool, and any other picture the program saves.
#pragma once

#include "Pictora.h"
#include "picture/ExportFormats.h"

#include <QImage>
#include <QString>

// A 24-bit picture of the image's pixels; false (dib empty) when it cannot be made.
bool ImageToDib(const QImage &image, DibRecord &dib);
// Writes the image as a 24-bit picture; the library reduces it where the format needs that.
bool SaveImageFile(const QImage &image, const QString &fileName, int formatCode);
