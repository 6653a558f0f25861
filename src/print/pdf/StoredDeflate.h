// Card pages drawn for the sheet assembly are read back at once, so compressing them is wasted
// work: while a StoredDeflate lives on a thread, the zlib streams begun on that thread (Qt's PDF
// writer deflates every page, font and picture, and has no setting against it) store their data
// in plain blocks. The assembly compresses what it copies once, at the end.
#pragma once

#include "print/pdf/QtPdfObjects.h"

#include <QByteArray>

class StoredDeflate {
public:
    StoredDeflate();
    ~StoredDeflate();
    StoredDeflate(const StoredDeflate &) = delete;
    StoredDeflate &operator=(const StoredDeflate &) = delete;

private:
    bool before_;
};

// zlib data (with its two-byte header) whose first block stores its bytes as they are.
bool DeflateBeginsStored(QByteArrayView zlib);

// For a deflated stream object whose data begins stored: the whole object ("N 0 obj ... endobj\n")
// with its data compressed and its length written directly; every other entry stays. Empty for
// any other object, or when the data do not inflate; `file` resolves an indirect length.
QByteArray CompressedStoredStream(int number, QByteArrayView object, const QtPdfObjects &file);
