// Helpers for the JPEG, PNG, GIF, TIFF, WebP, PNM, halftone and save tests: reading files,
// pictures as QImages, comparisons with a tolerance, the reference files of the test data.
#pragma once

#include "Pictora.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace libcodecs {

// Frees the picture when the test ends, whatever happens.
struct Picture {
    DibRecord rec{};
    Picture() = default;
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
    ~Picture() { deldib(&rec); }
    DibRecord *operator->() { return &rec; }
    DibRecord *get() { return &rec; }
    int Bpp() const { return rec.Info ? static_cast<const PictoraInfoHeader *>(rec.Info)->biBitCount : 0; }
    const PictoraInfoHeader *Header() const { return static_cast<const PictoraInfoHeader *>(rec.Info); }
};

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes into pic, releasing what it held before.
inline bool Decode(const QByteArray &bytes, Picture &pic)
{
    deldib(&pic.rec);
    return OpenDibMemory(&pic.rec, bytes.constData(), size_t(bytes.size())) == 1;
}

// Colour-table entry i as 0x00BBGGRR, read from the packed header as a program would.
inline uint32_t TableColour(const DibRecord &rec, uint32_t i)
{
    const auto *h = static_cast<const PictoraInfoHeader *>(rec.Info);
    const auto *t = reinterpret_cast<const PictoraRgbQuad *>(static_cast<const uint8_t *>(rec.Info) + h->biSize);
    return uint32_t(t[i].rgbRed) | (uint32_t(t[i].rgbGreen) << 8) | (uint32_t(t[i].rgbBlue) << 16);
}

// Colour-table entry i's alpha (its reserved byte is its transparency).
inline int TableAlpha(const DibRecord &rec, uint32_t i)
{
    const auto *h = static_cast<const PictoraInfoHeader *>(rec.Info);
    const auto *t = reinterpret_cast<const PictoraRgbQuad *>(static_cast<const uint8_t *>(rec.Info) + h->biSize);
    return 255 - t[i].rgbReserved;
}

// Pixel as a QRgb (0xAARRGGBB): alpha from a 32-bit pixel or a colour-table entry, else opaque.
inline QRgb PixelRgb(const DibRecord &rec, int x, int y)
{
    const uint32_t v = getpixel(&rec, x, y);
    const int bpp = static_cast<const PictoraInfoHeader *>(rec.Info)->biBitCount;
    const uint32_t c = bpp <= 8 ? TableColour(rec, v) : v;
    const int a = bpp == 32 ? int(v >> 24) : (bpp <= 8 ? TableAlpha(rec, v) : 255);
    return qRgba(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), a);
}

inline QImage ToImage(const DibRecord &rec)
{
    QImage img(rec.Width, rec.Height, QImage::Format_ARGB32);
    for (int y = 0; y < rec.Height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < rec.Width; ++x) line[x] = PixelRgb(rec, x, y);
    }
    return img;
}

struct Difference {
    bool sameSize = false;
    double mean = 0; // mean absolute difference per colour channel
    int max = 0;     // largest difference of any channel (alpha included when compared)
    int alphaMax = 0;
};

// Compares colours (and alpha when withAlpha). Where both are fully transparent nothing else
// counts; where only one is, the alpha difference counts.
inline Difference Compare(const QImage &aIn, const QImage &bIn, bool withAlpha)
{
    Difference d;
    if (aIn.size() != bIn.size() || aIn.isNull()) return d;
    d.sameSize = true;
    const QImage a = aIn.convertToFormat(QImage::Format_ARGB32), b = bIn.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = la[x], q = lb[x];
            if (withAlpha) {
                d.alphaMax = std::max(d.alphaMax, std::abs(qAlpha(p) - qAlpha(q)));
                if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
            }
            const int dr = std::abs(qRed(p) - qRed(q)), dg = std::abs(qGreen(p) - qGreen(q)), db = std::abs(qBlue(p) - qBlue(q));
            sum += dr + dg + db;
            d.max = std::max({d.max, dr, dg, db});
        }
    }
    d.max = std::max(d.max, d.alphaMax);
    d.mean = sum / (3.0 * a.width() * a.height());
    return d;
}

// The colours as they look: premultiplied by alpha, then opaque. Compares pictures whose
// readers disagree on what transparent pixels hold.
inline QImage Flattened(const QImage &img)
{
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(line[x]);
            line[x] = qRgb(qRed(line[x]) * a / 255, qGreen(line[x]) * a / 255, qBlue(line[x]) * a / 255);
        }
    }
    return out;
}

inline std::ostream &operator<<(std::ostream &os, const Difference &d)
{
    return os << (d.sameSize ? "" : "size differs, ") << "mean " << d.mean << ", max " << d.max << ", alpha max " << d.alphaMax;
}

// Inputs of a test-data folder that have at least one reference file beside them.
inline std::vector<std::string> InputsWithReference(const QString &folder)
{
    std::vector<std::string> out;
    const QDir dir(TestImagesDir() + "/" + folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.contains(".ref")) continue;
        if (!dir.entryList({name + ".ref*"}, QDir::Files).isEmpty()) out.push_back((folder + "/" + name).toStdString());
    }
    return out;
}

// The acceptable renderings of an input as images: <input>.ref.<ext> and <input>.ref-N.<ext>
// picture files, or the first frame of a GIF conformance reference (.conf plus raw RGBA).
// A .conf listing no frames yields no image: the input must be refused.
struct Reference {
    std::vector<QImage> images;
    bool mustFail = false;
};

inline Reference LoadReference(const QString &input)
{
    Reference ref;
    const QString path = TestImagesDir() + "/" + input;
    const QFileInfo info(path);
    const QDir dir = info.dir();
    for (const QString &name : dir.entryList({info.fileName() + ".ref*"}, QDir::Files, QDir::Name)) {
        const QString full = dir.filePath(name);
        if (name.endsWith(".conf")) {
            const QString conf = QString::fromUtf8(ReadAll(full));
            auto value = [&](const QString &key) {
                const QRegularExpressionMatch m = QRegularExpression("^" + key + " = (.*)$", QRegularExpression::MultilineOption).match(conf);
                return m.hasMatch() ? m.captured(1).trimmed() : QString();
            };
            const int w = value("width").toInt(), h = value("height").toInt();
            const QString frames = value("frames");
            if (frames.isEmpty()) {
                ref.mustFail = true;
                continue;
            }
            const QString first = frames.split(',').first().trimmed();
            const QRegularExpressionMatch m =
                QRegularExpression("\\[" + first + "\\]\\s*\\npixels = (\\S+)").match(conf);
            if (!m.hasMatch()) continue;
            const QByteArray raw = ReadAll(dir.filePath(info.fileName() + ".ref-" + m.captured(1)));
            if (raw.size() != w * h * 4) continue;
            QImage img(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const auto *p = reinterpret_cast<const uchar *>(raw.constData()) + 4 * (y * w + x);
                    img.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
                }
            ref.images.push_back(img);
        } else if (!name.endsWith(".rgba")) {
            QImage img(full);
            if (!img.isNull()) ref.images.push_back(img);
        }
    }
    return ref;
}

// Inputs of a test-data folder (not the references), filtered by a predicate on the path.
template <typename Keep> std::vector<std::string> Inputs(const QString &folder, Keep keep)
{
    std::vector<std::string> out;
    const QDir dir(TestImagesDir() + "/" + folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.contains(".ref") && keep(dir.filePath(name))) out.push_back((folder + "/" + name).toStdString());
    return out;
}
inline std::vector<std::string> Inputs(const QString &folder)
{
    return Inputs(folder, [](const QString &) { return true; });
}

// The CRC-32 of PNG chunks.
inline uint32_t PngCrc32(const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray BigEndian32(uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A PNG chunk as a writer lays it out: length, type, data, CRC over type and data. A claimed
// length other than the data's makes a chunk that promises more (or fewer) bytes than it has.
inline QByteArray PngChunk(const char *type, const QByteArray &data, int64_t claimedLength = -1)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return BigEndian32(uint32_t(claimedLength >= 0 ? claimedLength : data.size())) + typed + BigEndian32(PngCrc32(typed));
}

// The PNG signature and an IHDR chunk (no interlace).
inline QByteArray PngSignatureAndHeader(uint32_t w, uint32_t h, int depth, int colourType)
{
    QByteArray ihdr = BigEndian32(w) + BigEndian32(h);
    ihdr.append(char(depth)).append(char(colourType)).append(QByteArray(3, 0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

inline QString Q(const std::string &s) { return QString::fromStdString(s); }

// Test names from file names.
inline std::string TestName(const std::string &input)
{
    std::string s = input;
    for (char &c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

} // namespace libcodecs
