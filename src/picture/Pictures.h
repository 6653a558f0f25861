// Pictures of image objects and the background: loading from files and quarter turns.
#pragma once

#include "Pictora.h"

#include <QImage>
#include <QString>

// Loads fileName (a bare name is taken from the program folder progPath) into rec. On
// failure returns false and rec keeps its previous picture; on success the previous picture
// is released.
bool LoadDIBit(DibRecord &rec, const QString &fileName, const QString &progPath);
// Loads a file into a toolkit image for previews: through the image library, else Qt's own
// readers. False when neither can read it.
bool LoadBit(QImage &image, const QString &fileName, const QString &progPath);
// Quarter turns (into a new picture) and the half turn (in place); palette pictures keep
// indices and colour table. A record without a picture is left alone, and so is the picture
// when the turned one cannot be made. The progress bar follows the source rows.
void RotLeft(DibRecord &rec);
void RotRight(DibRecord &rec);
void Rot180(DibRecord &rec);
