// Previews of picture files in a box: decoded once (on any thread), fitted and sampled per box size.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// The colour of the area around a preview (the desktop's application workspace grey).
inline QColor WorkspaceColour() { return QColor(0xAB, 0xAB, 0xAB); }

// Reads a picture file for a preview (through LoadBit: the image library, else Qt's own
// readers) and brings it to a 32-bit layout the sampler reads. A null image when the file
// cannot be read. Touches no widget, so it may run on a worker thread.
QImage LoadPreviewPicture(const QString &path);

// The size a picture takes in a box: as wide as the box, or, when it is then too tall, as
// tall as the box, aspect ratio kept, lengths truncated. Empty for an empty picture or box.
QSize PreviewFitSize(QSize picture, QSize box);

// The picture stretched to its fitted size in box, nearest neighbour with the column and row
// tables of the picture drawing (destination column j shows source column width * j / fitted
// width), ready to be drawn at the box's top-left corner. Pictures with alpha come back
// premultiplied. A null image when nothing is to be drawn.
QImage FitPreviewPicture(const QImage &picture, QSize box);
