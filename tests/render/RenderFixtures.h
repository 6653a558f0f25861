// Small pictures, targets and measurements shared by the renderer tests.
#pragma once

#include "Pictora.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QPrinter;
class QString;

#include <cstdint>
#include <functional>
#include <vector>

// A picture owned by the test, released with the library's deldib.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, int bpp, const std::vector<QRgb> &palette = {});
    ~Picture() { deldib(&rec); }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    // Sets every pixel to value(x, y), in getpixel's form.
    Picture &Fill(const std::function<uint32_t(int x, int y)> &value);
    int Width() const;
    int Height() const;
    // Hands the picture over (this one becomes empty).
    DibRecord Release();

    DibRecord rec{};
};

// 0x00BBGGRR as the QRgb a drawing shows.
inline QRgb RgbOf(uint32_t ref) { return qRgb(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)); }
// A distinct opaque colour per (x, y), as 0x00BBGGRR.
inline uint32_t PatternColour(int x, int y) { return uint32_t(0x203040 + x * 0x2F + y * 0x4A00 + (x * y % 7) * 0x110000); }

QImage WhiteImage(int width, int height);
// The smallest rectangle holding every pixel that differs from background (null when none).
QRect InkBounds(const QImage &image, QRgb background = qRgb(255, 255, 255));
QRect InkBounds(const QImage &image, const QRect &area, QRgb background);
// Number of pixels of exactly this colour.
int CountColour(const QImage &image, QRgb colour);

// Renders a PDF page with pdftoppm at the given resolution (not smooth: without anti-aliasing,
// each pixel inked by whether its centre is covered); null image when that fails.
QImage RasterisePdf(const QString &pdfFile, int dpi, bool smooth = true);

// Writes a 24-bit bottom-up BMP file of width x height pixels with the colours of colour(x, y).
bool WriteBmp24(const QString &fileName, int width, int height, const std::function<uint32_t(int x, int y)> &colour);

// Makes printer a 600 dpi PDF printer on the whole paper, writing to file.
void SetUpPdfPrinter(QPrinter &printer, const QString &file);
