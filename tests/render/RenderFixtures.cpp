/*
 * Builds test pictures through the library's newdib and setpixel, measures rendered images by
 * their RGB colours, and makes reference targets: a pdftoppm raster of a PDF, a hand-written
 * 24-bit BMP file and a 600 dpi full-page PDF printer. Picture owns its DibRecord until Release
 * hands it on, and its destructor frees whatever rec then holds.
 */
#include "RenderFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

Picture::Picture(int width, int height, int bpp, const std::vector<QRgb> &palette)
{
    std::vector<uint8_t> source;
    // With an empty palette, newdib gets a null source and a count of zero.
    if (!palette.empty()) {
        // A packed header followed by the colour table, as newdib copies it.
        source.assign(sizeof(PictoraInfoHeader) + palette.size() * sizeof(PictoraRgbQuad), 0);
        PictoraInfoHeader header{};
        header.biSize = sizeof(PictoraInfoHeader);
        std::memcpy(source.data(), &header, sizeof(header));
        for (size_t i = 0; i < palette.size(); ++i) {
            // QRgb holds 0xAARRGGBB; each quad is stored as blue, green, red and then a zero byte.
            const PictoraRgbQuad q{uint8_t(qBlue(palette[i])), uint8_t(qGreen(palette[i])), uint8_t(qRed(palette[i])), 0};
            std::memcpy(source.data() + sizeof(header) + i * sizeof(q), &q, sizeof(q));
        }
    }
    newdib(&rec, width, height, bpp, source.empty() ? nullptr : source.data(), int(palette.size()));
}

Picture &Picture::Fill(const std::function<uint32_t(int, int)> &value)
{
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) setpixel(&rec, x, y, value(x, y));
    return *this;
}

int Picture::Width() const { return rec.Info ? static_cast<const PictoraInfoHeader *>(rec.Info)->biWidth : 0; }
int Picture::Height() const
{
    // The abs makes a negative biHeight count as a number of rows too.
    return rec.Info ? std::abs(static_cast<const PictoraInfoHeader *>(rec.Info)->biHeight) : 0;
}

DibRecord Picture::Release()
{
    DibRecord out = rec;
    // The emptied rec is what the destructor's deldib then sees, so the caller alone holds the
    // returned record.
    rec = DibRecord{};
    return out;
}

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QRect InkBounds(const QImage &image, const QRect &area, QRgb background)
{
    QRect ink;
    // The area is cut to the image first, so pixel() is never read outside it; an area wholly
    // outside gives a null rectangle.
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) != (background | 0xFF000000u)) ink |= QRect(x, y, 1, 1);
    return ink;
}

QRect InkBounds(const QImage &image, QRgb background) { return InkBounds(image, image.rect(), background); }

int CountColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return n;
}

QImage RasterisePdf(const QString &pdfFile, int dpi, bool smooth)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile")};
    // These pdftoppm options turn off anti-aliasing for text and for vector graphics.
    if (!smooth) args << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector") << QStringLiteral("no");
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), args << pdfFile << prefix);
    // A timeout after 60 seconds, a failed start or a non-zero exit code all give a null image.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QImage();
    // With -singlefile, pdftoppm writes prefix.png without a page number.
    QImage image(prefix + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool WriteBmp24(const QString &fileName, int width, int height, const std::function<uint32_t(int, int)> &colour)
{
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, so the stride is 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    auto u16 = [&](uint16_t v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)); u16(uint16_t(v >> 16)); };
    bytes.append("BM");
    // 14 bytes of file header plus 40 of info header make the 54-byte pixel offset.
    u32(uint32_t(54 + stride * height));
    u32(0);
    u32(54);
    u32(40);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(1);
    u16(24);
    u32(0);
    u32(uint32_t(stride * height));
    // 3780 pixels per metre is about 96 dpi.
    u32(3780);
    u32(3780);
    u32(0);
    u32(0);
    // With a positive height, the first stored row is the bottom one, y = height - 1.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // colour gives 0x00BBGGRR, and BMP wants blue, green, red, so bits 16 to 23 come
            // first.
            row[3 * x] = char((c >> 16) & 0xFF);
            row[3 * x + 1] = char((c >> 8) & 0xFF);
            row[3 * x + 2] = char(c & 0xFF);
        }
        bytes.append(row);
    }
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void SetUpPdfPrinter(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // With setFullPage, coordinates start at the paper's corner rather than inside the margins.
    printer.setResolution(600);
    printer.setFullPage(true);
}
