// Helpers for the BMP, TGA, PCX and IFF tests: colours of decoded pixels, comparison against
// reference renderings, synthetic pictures for round trips.
#pragma once

#include "Pictora.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace owncodecs {

// Frees the picture when the test ends, whatever happens.
struct ScopedDib {
    DibRecord rec{};
    ScopedDib() = default;
    ScopedDib(const ScopedDib &) = delete;
    ScopedDib &operator=(const ScopedDib &) = delete;
    ~ScopedDib() { deldib(&rec); }
    DibRecord *operator&() { return &rec; }
    DibRecord *operator->() { return &rec; }
};

inline int Bpp(const DibRecord &rec) { return static_cast<const PictoraInfoHeader *>(rec.Info)->biBitCount; }

// Colour table entry i as 0x00BBGGRR (read through the packed header, as a program would).
inline uint32_t TableColour(const DibRecord &rec, uint32_t i)
{
    const auto *h = static_cast<const PictoraInfoHeader *>(rec.Info);
    const auto *t = reinterpret_cast<const PictoraRgbQuad *>(static_cast<const uint8_t *>(rec.Info) + h->biSize);
    return uint32_t(t[i].rgbRed) | (uint32_t(t[i].rgbGreen) << 8) | (uint32_t(t[i].rgbBlue) << 16);
}

// Pixel as 0xAABBGGRR, whatever the depth (opaque unless the picture has 32 bits).
inline uint32_t Rgba(const DibRecord &rec, int x, int y)
{
    const uint32_t v = getpixel(&rec, x, y);
    const int bpp = Bpp(rec);
    if (bpp <= 8) return TableColour(rec, v) | 0xFF000000u;
    if (bpp == 24) return v | 0xFF000000u;
    return v;
}

inline int Channel(uint32_t c, int i) { return int((c >> (8 * i)) & 0xFF); }

// Compares a decoded picture with a reference image. Alpha is compared when the reference has
// it; where the reference is fully transparent only alpha counts. tolerance applies to each
// channel; meanTolerance > 0 instead allows any pixel to differ as long as the mean absolute
// channel difference stays within it (a picture that is similar, not equal). Returns an empty
// string on a match, otherwise what differs.
inline std::string CompareWithImage(const DibRecord &rec, const QImage &refIn, int tolerance, double meanTolerance = 0)
{
    if (refIn.isNull()) return "reference unreadable";
    if (refIn.width() != rec.Width || refIn.height() != rec.Height)
        return "size " + std::to_string(rec.Width) + "x" + std::to_string(rec.Height) + ", reference "
            + std::to_string(refIn.width()) + "x" + std::to_string(refIn.height());
    const bool refAlpha = refIn.hasAlphaChannel();
    const QImage ref = refIn.convertToFormat(QImage::Format_ARGB32);
    long bad = 0;
    double sum = 0;
    std::string first;
    for (int y = 0; y < ref.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(ref.constScanLine(y));
        for (int x = 0; x < ref.width(); ++x) {
            const QRgb r = line[x];
            const uint32_t ours = Rgba(rec, x, y);
            const int a = Channel(ours, 3);
            sum += std::abs(Channel(ours, 0) - qRed(r)) + std::abs(Channel(ours, 1) - qGreen(r))
                + std::abs(Channel(ours, 2) - qBlue(r));
            bool ok;
            if (refAlpha && qAlpha(r) == 0) {
                ok = a == 0;
            } else {
                ok = std::abs(Channel(ours, 0) - qRed(r)) <= tolerance && std::abs(Channel(ours, 1) - qGreen(r)) <= tolerance
                    && std::abs(Channel(ours, 2) - qBlue(r)) <= tolerance
                    && (!refAlpha || std::abs(a - qAlpha(r)) <= tolerance);
            }
            if (!ok && bad++ == 0) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "(%d,%d): ours rgba %d,%d,%d,%d reference %d,%d,%d,%d", x, y,
                              Channel(ours, 0), Channel(ours, 1), Channel(ours, 2), a, qRed(r), qGreen(r), qBlue(r),
                              qAlpha(r));
                first = buf;
            }
        }
    }
    if (meanTolerance > 0) {
        const double mean = sum / (3.0 * ref.width() * ref.height());
        return mean <= meanTolerance ? std::string() : "mean difference " + std::to_string(mean);
    }
    return bad ? std::to_string(bad) + " pixels differ, first " + first : std::string();
}

// A picture whose pixels all differ from their neighbours in a way each format must keep:
// palette pictures use every index of their table (with distinct colours), 24/32-bit pictures
// use at most 200 distinct colours (so palette-only formats can hold them exactly), and 32-bit
// ones carry several alpha levels including 0 and 255.
inline void FillTestPattern(DibRecord *rec)
{
    const int bpp = Bpp(*rec);
    if (bpp <= 8) {
        auto *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(rec->Info) + 40);
        for (int i = 0; i < (1 << bpp); ++i) {
            t[i] = PictoraRgbQuad{uint8_t(255 - i), uint8_t(i * 37), uint8_t(i * 91 + 5), 0};
            rec->Palette.palPalEntry[i] = PictoraPaletteEntry{t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue, 0};
        }
    }
    for (int y = 0; y < rec->Height; ++y) {
        for (int x = 0; x < rec->Width; ++x) {
            const uint32_t k = uint32_t((x / 3) * 7 + y * 13 + (x * y) % 5);
            uint32_t v;
            if (bpp <= 8) v = k % (1u << bpp);
            else v = ((k % 200) * 0x010203u * 7) & 0x00FFFFFFu;
            if (bpp == 32) {
                static const uint8_t alphas[] = {0, 255, 128, 255, 1, 254, 255, 77};
                v |= uint32_t(alphas[(x + 2 * y) % 8]) << 24;
            }
            // Runs of equal pixels, so run-length coders have both runs and literals to do.
            if (x >= rec->Width / 2 && y % 2 == 0) v = (bpp == 32) ? 0x80102030u : (bpp <= 8 ? 1u : 0x00102030u);
            setpixel(rec, x, y, v);
        }
    }
}

inline QString FromUtf8(const std::string &s) { return QString::fromStdString(s); }

} // namespace owncodecs
