// Reading printed PDF files back with poppler's tools: page count, pages as grey pixels at
// 600 dpi without smoothing, the embedded pictures and the words with their boxes.
#pragma once

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// Standard output of a poppler tool; fails the test when it cannot run or reports an error.
inline QByteArray PopplerOutput(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << tool.toStdString() << " did not run";
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) ADD_FAILURE() << tool.toStdString() << ": " << p.readAllStandardError().toStdString();
    return out;
}

inline int PdfPageCount(const QString &pdf)
{
    for (const QByteArray &line : PopplerOutput(QStringLiteral("pdfinfo"), {pdf}).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Page `page` (1-based) in grey at `dpi` pixels per inch, without anti-aliasing, so that every
// edge falls on the pixel the geometry puts it on.
inline QImage PdfPageGrey(const QString &pdf, int page, int dpi = 600)
{
    const QByteArray pgm = PopplerOutput(QStringLiteral("pdftoppm"),
                                         {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                          QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                          QStringLiteral("no"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf});
    QImageReader::setAllocationLimit(1024);
    QImage image;
    image.loadFromData(pgm, "PGM");
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The box of pixels whose grey value lies in [low, high] within `window` (null when none).
inline QRect GreyBox(const QImage &grey, const QRect &window, int low, int high)
{
    QRect box;
    const QRect area = window & grey.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            if (line[x] >= low && line[x] <= high) box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Whether a pixel of value `v` lies at most one pixel from (x, y) in `image` (rows, columns and
// diagonals), within `tolerance`.
inline bool ValueWithinAPixel(const QImage &image, int x, int y, int v, int tolerance)
{
    for (int dy = -1; dy <= 1; ++dy) {
        if (y + dy < 0 || y + dy >= image.height()) continue;
        const uchar *line = image.constScanLine(y + dy);
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && x + dx < image.width() && std::abs(v - int(line[x + dx])) <= tolerance) return true;
    }
    return false;
}

// Pixels where two grey pages of one size differ by more than a pixel's shift: neither page's
// value is found within a pixel in the other (an edge moved by a pixel, or a feature one pixel
// thin that only one of them shows, passes); -1 when the sizes differ.
inline qint64 DifferBeyondAPixel(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size() || a.isNull()) return -1;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *la = a.constScanLine(y);
        const uchar *lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(int(la[x]) - int(lb[x])) > tolerance && !ValueWithinAPixel(b, x, y, la[x], tolerance)
                && !ValueWithinAPixel(a, x, y, lb[x], tolerance);
    }
    return count;
}

// How many pixels of two grey pages of one size differ by more than `tolerance`; -1 when the
// sizes differ.
inline qint64 DifferingPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size()) return -1;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *la = a.constScanLine(y);
        const uchar *lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) count += std::abs(int(la[x]) - int(lb[x])) > tolerance;
    }
    return count;
}

// Grey values of the test card's colours and of the cutting lines.
inline constexpr int kGreyBlue = 29;  // 0.114 x 255
inline constexpr int kGreyRed = 76;   // 0.299 x 255
inline constexpr int kGreyBlack = 0;

// The pictures a PDF embeds: pdfimages lists every use of a picture on every page; the
// pictures themselves are the distinct objects among them (their soft masks not counted).
inline int PdfImageCount(const QString &pdf)
{
    QSet<QByteArray> objects;
    const QList<QByteArray> lines = PopplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 11 && columns[2] == "image") objects.insert(columns[10] + ' ' + columns[11]);
    }
    return int(objects.size());
}

// A word of a page with its box in points from the page's top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

inline std::vector<PdfWord> PdfWords(const QString &pdf, int page)
{
    std::vector<PdfWord> words;
    const QByteArray html = PopplerOutput(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                           QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    for (const QByteArray &line : html.split('\n')) {
        const int start = line.indexOf("<word ");
        if (start < 0) continue;
        auto attribute = [&](const char *name) {
            const QByteArray key = QByteArray(name) + "=\"";
            const int at = line.indexOf(key) + int(key.size());
            return line.mid(at, line.indexOf('"', at) - at).toDouble();
        };
        const int textStart = line.indexOf('>', start) + 1;
        const QString text = QString::fromUtf8(line.mid(textStart, line.indexOf("</word>") - textStart));
        words.push_back(PdfWord{text, QRectF(QPointF(attribute("xMin"), attribute("yMin")),
                                             QPointF(attribute("xMax"), attribute("yMax")))});
    }
    return words;
}
