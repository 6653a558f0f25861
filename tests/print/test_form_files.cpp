// The files a PDF run draws its card pages into: in memory for a few pages, in a temporary file
// for more, and drawn anew (the part whose outlines could not all be restroked) without a trace
// of the first drawing; while they are drawn, Qt's compression of them only stores.
#include "print/pdf/FormFiles.h"
#include "print/pdf/StoredDeflate.h"

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Draws `pages` pages of the given size in points into the file's device.
bool DrawPages(FormFile &file, size_t pages, QSizeF points)
{
    QPdfWriter writer(file.device);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (size_t p = 0; p < pages; ++p) {
        if (p > 0 && !writer.newPage()) return false;
        painter.drawText(QPointF(10, 20), QString::number(p));
    }
    return painter.end();
}

TEST(FormFiles, APartDrawnAnewHoldsOnlyItsSecondDrawing)
{
    for (const size_t pages : {size_t(2), size_t(40)}) { // in memory, in a temporary file
        SCOPED_TRACE(pages);
        FormFile file;
        file.Open(pages);
        ASSERT_TRUE(DrawPages(file, pages, QSizeF(200, 100)));
        ASSERT_TRUE(file.Read(pages));
        EXPECT_NEAR(file.objects.Pages().front().mediaBox.width(), 200, 1);

        file.DrawAnew(pages);
        ASSERT_TRUE(DrawPages(file, pages, QSizeF(90, 300)));
        ASSERT_TRUE(file.Read(pages));
        for (const QtPdfObjects::Page &page : file.objects.Pages()) {
            EXPECT_NEAR(page.mediaBox.width(), 90, 1);
            EXPECT_NEAR(page.mediaBox.height(), 300, 1);
        }
        EXPECT_FALSE(file.Read(pages + 1)); // the count of pages is checked
    }
}

// The program's deflateInit_ stands in for zlib's in Qt's own calls, on the thread that asks for
// it and only while it asks.
TEST(StoredDeflate, QtStoresWhatThisThreadDrawsMeanwhileAndCompressesEverythingElse)
{
    const QByteArray text = QByteArray("BT /F1 12 Tf (Kartensetzer) Tj ET\n").repeated(200);
    auto compressed = [&] { return !DeflateBeginsStored(qCompress(text).sliced(4)); };
    EXPECT_TRUE(compressed());
    {
        const StoredDeflate storing;
        EXPECT_FALSE(compressed()) << "Qt does not reach the program's deflateInit_";
        bool elsewhere = false;
        std::thread([&] { elsewhere = compressed(); }).join();
        EXPECT_TRUE(elsewhere);

        FormFile file;
        file.Open(2);
        ASSERT_TRUE(DrawPages(file, 2, QSizeF(200, 100)));
        ASSERT_TRUE(file.Read(2));
        for (const QtPdfObjects::Page &page : file.objects.Pages()) {
            const QByteArrayView data = PdfStreamDataOf(file.objects.Object(page.contents), file.objects);
            EXPECT_TRUE(DeflateBeginsStored(data));
            EXPECT_TRUE(PdfInflated(data, data.size()).contains("Tj"));
        }
    }
    EXPECT_TRUE(compressed());
}

} // namespace
