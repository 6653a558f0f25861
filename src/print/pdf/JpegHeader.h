// What a PDF needs to know of a JPEG file to carry its data as they are (DCTDecode): size,
// colour components and how they are stored, and whether a PDF reader shows it as the
// program's own decoder does.
#pragma once

#include <QByteArrayView>

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;      // 1 grey, 3 YCbCr, 4 CMYK or YCCK
    bool adobe = false;      // an Adobe APP14 marker: CMYK is stored inverted
    int adobeTransform = -1; // its colour transform (0 none, 1 YCbCr, 2 YCCK)
};

// The header of a JPEG file a PDF reader shows like the program: 8-bit baseline, extended or
// progressive Huffman coding, grey, YCbCr or CMYK, shown as stored (no EXIF turn), ending with
// its end marker. False for anything else (arithmetic, lossless, 12-bit, RGB-coded, turned by
// EXIF, truncated), which is then not passed through.
bool ReadJpegHeader(QByteArrayView file, JpegHeader &header);
