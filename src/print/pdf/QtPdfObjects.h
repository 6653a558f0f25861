// The objects of a PDF file as Qt's PDF writer lays it out (one object after the other, a
// classic cross-reference table, the page tree one level deep), so that the pages it drew can be
// reused as form XObjects inside another file. Anything else is refused, never misread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>

#include <utility>
#include <vector>

class QtPdfObjects {
public:
    struct Page {
        int object = 0;    // the page dictionary
        int contents = 0;  // its content stream (an object that opens with a dictionary)
        int resources = 0; // its resource dictionary
        int annots = 0;    // its annotation array (0: none)
        QRectF mediaBox;   // in points
    };

    // Reads the file's structure; false when the bytes are not such a file. The bytes must
    // outlive this object (nothing is copied).
    bool Read(QByteArrayView bytes);

    // Highest object number + 1.
    int Size() const { return int(offsets_.size()); }
    // The whole object "N 0 obj ... endobj" with what follows it up to the next object, or
    // empty when the file has no object of that number.
    QByteArrayView Object(int number) const;
    int Catalog() const { return catalog_; }
    int PageTree() const { return pageTree_; }
    int Info() const { return info_; }
    const std::vector<Page> &Pages() const { return pages_; }

private:
    QByteArrayView bytes_;
    std::vector<qint64> offsets_; // by object number; -1: none
    std::vector<qint64> ends_;
    int catalog_ = 0;
    int pageTree_ = 0;
    int info_ = 0;
    std::vector<Page> pages_;
};

// Where the dictionary that opens an object begins ("<<" right after "N G obj"); -1 when the
// object does not open with one.
qsizetype PdfDictionaryStart(QByteArrayView object);
// The value that follows `key` (a name such as "/Contents") in the dictionary that opens an
// object, up to the next key or the end of the dictionary; empty when the key is not there.
QByteArrayView PdfDictionaryValue(QByteArrayView object, QByteArrayView key);
// Every key of that dictionary with its value, in file order; empty when there is none.
std::vector<std::pair<QByteArrayView, QByteArrayView>> PdfDictionaryEntries(QByteArrayView object);
// The data of a stream object of `length` bytes (after "stream" and its line end); empty when
// the object holds no such stream.
QByteArrayView PdfStreamData(QByteArrayView object, qint64 length);
// The data of a stream object whose length is written directly or as an object of `file`.
QByteArrayView PdfStreamDataOf(QByteArrayView object, const QtPdfObjects &file);
// zlib data (without Qt's length prefix) inflated; `expected` is a first guess of their size,
// grown when short. Empty when they do not inflate.
QByteArray PdfInflated(QByteArrayView zlib, qint64 expected);
// A whole number as the value of a dictionary entry or as the content of an object of its own
// ("N 0 obj 123 endobj"); -1 when it is none.
qint64 PdfInteger(QByteArrayView value);
// "N 0 R" as N; 0 when the value is no such reference.
int PdfReference(QByteArrayView value);
// "[N 0 R M 0 R ...]" as N, M, ...; empty when the value is no such array.
std::vector<int> PdfReferenceArray(QByteArrayView value);
// The object with its own number and every reference "N G R" in it moved up by `offset` (the
// data of a stream is copied as it is); empty when the object does not open as "N G obj".
QByteArray PdfRenumbered(QByteArrayView object, int offset);
// "[a b c d]" of numbers as a rectangle from (a, b) to (c, d); null when it is no such array.
QRectF PdfRectangle(QByteArrayView value);
