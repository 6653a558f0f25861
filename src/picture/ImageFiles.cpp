// QImage to the image library's picture record and on into a file.
#include "picture/ImageFiles.h"

bool ImageToDib(const QImage &image, DibRecord &dib)
{
    // Reset first, so every false return leaves an empty record.
    dib = DibRecord{};
    // RGB32 gives every source format one 0xffRRGGBB word per pixel for the loop to read. Any
    // alpha is dropped here.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull() || !newdib(&dib, rgb.width(), rgb.height(), 24, nullptr, 0) || !dib.Bits) {
        if (dib.Info) deldib(&dib);
        dib = DibRecord{};
        return false;
    }
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uint8_t *dst = dib.Bits + std::ptrdiff_t(y) * dib.Stride; // rows are top-down
        for (int x = 0; x < rgb.width(); ++x) {
            *dst++ = uint8_t(qBlue(src[x]));
            *dst++ = uint8_t(qGreen(src[x]));
            *dst++ = uint8_t(qRed(src[x]));
        }
    }
    return true;
}

bool SaveImageFile(const QImage &image, const QString &fileName, int formatCode)
{
    DibRecord dib;
    if (!ImageToDib(image, dib)) return false;
    const QByteArray path = fileName.toUtf8();
    const bool saved = SaveDib(&dib, path.constData(), formatCode, nullptr) == 1;
    // Released whether or not SaveDib reported 1, so nothing leaks on failure.
    deldib(&dib);
    return saved;
}
