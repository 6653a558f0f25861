// The card pages of the PDF sheets from any bytes: reading the structure of a PDF as Qt writes
// it, storing its pictures again with row filters and placing its pages on a sheet never crash
// or read outside the bytes, and what is read refers only to objects that are there.
#include "print/pdf/PdfImagePacking.h"
#include "print/pdf/PdfSheetAssembly.h"
#include "print/pdf/QtPdfObjects.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QtPdfObjects pdf;
    if (!pdf.Read(bytes)) return 0;
    for (const QtPdfObjects::Page &page : pdf.Pages())
        if (pdf.Object(page.object).isEmpty() || pdf.Object(page.contents).isEmpty() || pdf.Object(page.resources).isEmpty()
            || page.mediaBox.isEmpty())
            __builtin_trap();
    for (int n = 1; n < pdf.Size(); ++n) RepackImageObject(n, pdf.Object(n), pdf);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfSheetAssembly sheets(out, pdf);
    if (!sheets.Begin()) __builtin_trap();
    std::vector<PdfSheetAssembly::Placement> cards;
    for (int i = 0; i < int(pdf.Pages().size()) && i < 64; ++i) cards.push_back({QPointF(i, i), {i, -1, i + 1}});
    if (!sheets.AddSheet(QSizeF(595, 842), cards) || !sheets.Finish()) __builtin_trap();
    return 0;
}
