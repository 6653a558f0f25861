// Storing PDF pictures with PNG row filters.
#include "print/pdf/PdfImagePacking.h"

#include <cstdlib>
#include <cstring>

namespace {

// Chooses whichever of the left, upper and upper-left bytes is nearest to left + up - upLeft,
// preferring left and then up on ties. For example, left 10, up 20 and upLeft 15 give p = 15 with
// distances 5, 5 and 0, so upLeft (15) is returned.
int Paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) return left;
    return pb <= pc ? up : upLeft;
}

// Each row with the filter byte of the filter that leaves the smallest sum of residuals.
QByteArray FilterRows(const uchar *pixels, int width, int height, int components)
{
    // Rows have no padding: for example, 100 RGB pixels give 300 bytes a row, and each output row
    // is one byte longer for its filter byte.
    const qsizetype row = qsizetype(width) * components;
    QByteArray out(qsizetype(height) * (row + 1), Qt::Uninitialized);
    QByteArray trial(row, Qt::Uninitialized);
    uchar *o = reinterpret_cast<uchar *>(out.data());
    for (int y = 0; y < height; ++y) {
        const uchar *cur = pixels + y * row;
        // The first row has no row above it, so its up and upLeft values count as 0, as PNG
        // filtering requires.
        const uchar *prev = y > 0 ? cur - row : nullptr;
        int bestFilter = 0;
        long long bestCost = -1;
        // All five PNG filters are tried on every row; each residual costs its size read as a
        // signed byte, so both 1 and 255 cost 1.
        for (int filter = 0; filter <= 4; ++filter) {
            long long cost = 0;
            uchar *t = reinterpret_cast<uchar *>(trial.data());
            for (qsizetype i = 0; i < row; ++i) {
                const int left = i >= components ? cur[i - components] : 0;
                const int up = prev ? prev[i] : 0;
                const int upLeft = prev && i >= components ? prev[i - components] : 0;
                int predicted = 0;
                switch (filter) {
                case 1: predicted = left; break;
                case 2: predicted = up; break;
                case 3: predicted = (left + up) / 2; break;
                case 4: predicted = Paeth(left, up, upLeft); break;
                default: break;
                }
                t[i] = uchar(cur[i] - predicted);
                cost += std::abs(int(int8_t(t[i])));
            }
            // Filter 0 is always kept first because bestCost starts negative; on a tie the earlier
            // filter stays, and only a strictly cheaper trial overwrites the stored row.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                std::memcpy(o + 1, t, size_t(row));
            }
        }
        o[0] = uchar(bestFilter);
        o += row + 1;
    }
    return out;
}

} // namespace

QByteArray RepackImageObject(int number, QByteArrayView object, const QtPdfObjects &file)
{
    // Objects holding decode parameters, an image mask or a decode array are returned empty and
    // keep their own stream.
    const auto entries = PdfDictionaryEntries(object);
    QByteArrayView width, height, bits, colours, filter;
    for (const auto &[key, value] : entries) {
        if (key == QByteArrayView("/Subtype") && value != QByteArrayView("/Image")) return {};
        if (key == QByteArrayView("/DecodeParms") || key == QByteArrayView("/ImageMask") || key == QByteArrayView("/Decode"))
            return {};
        if (key == QByteArrayView("/Width")) width = value;
        if (key == QByteArrayView("/Height")) height = value;
        if (key == QByteArrayView("/BitsPerComponent")) bits = value;
        if (key == QByteArrayView("/ColorSpace")) colours = value;
        if (key == QByteArrayView("/Filter")) filter = value;
    }
    // Only DeviceRGB and DeviceGray are accepted; any other colour space, including an indirect
    // one, gives 0 components and the object is left alone.
    const int components = colours == QByteArrayView("/DeviceRGB") ? 3 : (colours == QByteArrayView("/DeviceGray") ? 1 : 0);
    const qint64 w = PdfInteger(width);
    const qint64 h = PdfInteger(height);
    if (components == 0 || PdfInteger(bits) != 8 || filter != QByteArrayView("/FlateDecode") || w < 1 || h < 1
        || w * h * components > kMaxRepackedImageBytes)
        return {};
    const QByteArrayView data = PdfStreamDataOf(object, file);
    const qint64 size = w * h * components;
    // Deflate cannot shrink data by more than about 1032 : 1; a claim beyond that is not believed.
    if (data.isEmpty() || size > qint64(data.size()) * 1032 + 1024) return {};

    const QByteArray pixels = PdfInflated(data, size);
    // An inflated length other than width x height x components means the stream holds something
    // else, so the object is left as it is.
    if (pixels.size() != size) return {};
    const QByteArray stream = PackedPixelStream(reinterpret_cast<const uchar *>(pixels.constData()), int(w), int(h),
                                                components);
    // Repacking is kept only when it is strictly shorter than the deflated data Qt wrote.
    if (stream.size() >= data.size()) return {};

    // All entries but /Length and /Filter are copied; the packed stream then adds its own filter,
    // parameters and length and closes the dictionary.
    QByteArray out = QByteArray::number(number) + " 0 obj\n<<\n";
    for (const auto &[key, value] : entries) {
        if (key == QByteArrayView("/Length") || key == QByteArrayView("/Filter")) continue;
        out += QByteArray(key.data(), key.size()) + ' ' + QByteArray(value.data(), value.size()) + '\n';
    }
    out += stream;
    out += "endobj\n";
    return out;
}

QByteArray PackedPixelStream(const uchar *pixels, int width, int height, int components)
{
    // qCompress puts a 4-byte big-endian length before the zlib stream; removing it leaves the
    // zlib data that FlateDecode reads. Predictor 15 tells the reader that each row starts with
    // its own PNG filter byte.
    const QByteArray deflated = qCompress(FilterRows(pixels, width, height, components), 6).sliced(4);
    return "/Filter /FlateDecode\n/DecodeParms << /Predictor 15 /Colors " + QByteArray::number(components)
        + " /BitsPerComponent 8 /Columns " + QByteArray::number(width) + " >>\n/Length "
        + QByteArray::number(deflated.size()) + "\n>>\nstream\n" + deflated + "\nendstream\n";
}
