// Pictures of a PDF stored again with PNG prediction. Qt's PDF writer deflates the rows of a
// picture as they are, which leaves smooth and patterned pictures several times larger than
// they need to be; filtering each row against its neighbours first, as PNG does, changes no
// pixel and lets the same deflate store far less.
#pragma once

#include "print/pdf/QtPdfObjects.h"

#include <QByteArray>

// Pictures larger than this (width x height x components) are left as they are.
inline constexpr qint64 kMaxRepackedImageBytes = qint64(1) << 28;

// For an image XObject of 8 bits per component, grey or RGB, deflated and without decode
// parameters: the whole object ("N 0 obj ... endobj\n") with the same pixels, each row filtered
// before deflating and its stream length written directly. Empty when the object is not such a
// picture or its data do not inflate to its size; `file` resolves an indirect length.
QByteArray RepackImageObject(int number, QByteArrayView object, const QtPdfObjects &file);

// The stream of 8-bit pixels (rows of width x components bytes, no gaps), each row filtered
// before deflating, with the entries that say so ("/Filter ... /Length N\n>>\nstream\n" up to
// "endstream\n"); what opens the dictionary is the caller's.
QByteArray PackedPixelStream(const uchar *pixels, int width, int height, int components);
