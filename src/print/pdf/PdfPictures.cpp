// Stand-ins for pictures in a PDF written in two steps, and the picture objects that replace them.
#include "print/pdf/PdfPictures.h"

#include "base/ProgramPaths.h"
#include "document/core/ObjectKinds.h"
#include "picture/DibView.h"
#include "print/pdf/PdfImagePacking.h"
#include "print/pdf/QtPdfObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

// Opens the data of every stand-in; the stand-in's number and its check follow.
constexpr char kMark[16] = {'\x4B', '\x53', '\x9E', '\x21', '\x07', '\xD3', '\x6A', '\xB0',
                            '\x50', '\x69', '\x63', '\x74', '\xF2', '\x18', '\xC5', '\x3D'};
// The 16 bytes of kMark plus the 8 bytes of number and check that MarkOf appends.
constexpr qsizetype kMarkBytes = 24;
constexpr quint32 kCheck = 0xA5C3E10Fu;
// Pictures kept for the assembly beyond this size go to the PDF writer themselves.
constexpr qsizetype kMaxKeptBytes = qsizetype(256) << 20;
// Larger files are not read for passing through.
constexpr qint64 kMaxJpegBytes = qint64(64) << 20;

// The bytes a stand-in's data open with.
QByteArray MarkOf(int number)
{
    QByteArray mark(kMark, sizeof kMark);
    char tail[8];
    qToBigEndian<quint32>(quint32(number), tail);
    qToBigEndian<quint32>(quint32(number) ^ kCheck, tail + 4);
    return mark + QByteArray(tail, 8);
}

// Whether two pictures hold the same pixels (and colour table).
bool SamePixels(const DibRecord &a, const DibRecord &b)
{
    // Rows are compared only up to their last pixel byte, so any padding at the end of a row is
    // ignored.
    const DibView va = DibView::Of(a);
    const DibView vb = DibView::Of(b);
    if (!va.Valid() || !vb.Valid() || va.width != vb.width || va.height != vb.height || va.bpp != vb.bpp) return false;
    // Pictures of 8 bits or fewer per pixel show colours through their table, so equal indices
    // with different tables are different pictures.
    if (va.bpp <= 8 && va.table != vb.table) return false;
    const size_t row = (size_t(va.width) * size_t(va.bpp) + 7) / 8;
    for (int y = 0; y < va.height; ++y)
        if (std::memcmp(va.Row(y), vb.Row(y), row) != 0) return false;
    return true;
}

QByteArray JpegObject(int number, const QByteArray &file, const JpegHeader &h)
{
    QByteArray out = QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width "
        + QByteArray::number(h.width) + "\n/Height " + QByteArray::number(h.height) + "\n/BitsPerComponent 8\n";
    if (h.components == 1) {
        out += "/ColorSpace /DeviceGray\n";
    } else if (h.components == 3) {
        out += "/ColorSpace /DeviceRGB\n";
    } else {
        out += "/ColorSpace /DeviceCMYK\n";
        // Adobe's applications store the inks inverted; their marker says so.
        if (h.adobe) out += "/Decode [1 0 1 0 1 0 1 0]\n";
        // Only Adobe's transform 2 (YCCK) asks the reader to convert colours; every other
        // four-component file is taken as plain CMYK.
        out += "/DecodeParms << /ColorTransform " + QByteArray(h.adobeTransform == 2 ? "1" : "0") + " >>\n";
    }
    // The JPEG file's bytes become the stream unchanged, and /Length is their exact count.
    out += "/Filter /DCTDecode\n/Length " + QByteArray::number(file.size()) + "\n>>\nstream\n" + file
        + "\nendstream\nendobj\n";
    return out;
}

QByteArray PixelObject(int number, const QImage &picture)
{
    // The picture is checked for grey on RGB32 pixels: if every pixel has equal red, green and
    // blue, one byte a pixel is stored instead of three.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    bool grey = true;
    for (int y = 0; y < h && grey; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < w && grey; ++x) grey = qRed(line[x]) == qGreen(line[x]) && qGreen(line[x]) == qBlue(line[x]);
    }
    const int components = grey ? 1 : 3;
    QByteArray pixels(qsizetype(w) * h * components, Qt::Uninitialized);
    uchar *o = reinterpret_cast<uchar *>(pixels.data());
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *o++ = uchar(qRed(line[x]));
            if (grey) continue;
            *o++ = uchar(qGreen(line[x]));
            *o++ = uchar(qBlue(line[x]));
        }
    }
    return QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(w)
        + "\n/Height " + QByteArray::number(h) + "\n/BitsPerComponent 8\n/ColorSpace "
        + (grey ? "/DeviceGray\n" : "/DeviceRGB\n")
        + PackedPixelStream(reinterpret_cast<const uchar *>(pixels.constData()), w, h, components) + "endobj\n";
}

} // namespace

PdfPictures::PdfPictures(const CardDocument &doc, const QString &progPath)
{
    // An unsaved document has no folder, and then only the program's resolved path is tried.
    const QString cardFolder = doc.CurFileName.isEmpty() ? QString() : QFileInfo(doc.CurFileName).absolutePath();
    auto candidates = [&](const QString &stored) {
        // Each stored name is tried first as the program resolves it and then as a file of the
        // same name beside the card file.
        QStringList names{ResolveProgFile(stored, progPath)};
        if (!cardFolder.isEmpty()) names << cardFolder + QLatin1Char('/') + FileNamePart(stored);
        return names;
    };
    // Both faces: a run printed two-sided shows the back's pictures too.
    for (CardSide side : {CardSide::Front, CardSide::Back}) {
        const CardFace &face = doc.Face(side);
        // A background is considered only when its mode is not -1 and it has both a file name and
        // decoded pixels.
        if (face.BkMode != -1 && !face.BkFile.isEmpty() && face.BkDib.Bits)
            FindJpeg(face.BkDib, candidates(face.BkFile));
        for (auto [slot, o] : face.Objects()) {
            // Transparent, turned and empty pictures are skipped, so they never get a JPEG.
            if (!HasPictureFile(o.Kind) || o.Transparent || o.Rotation % 4 != 0 || !o.HasPicture() || o.Data.isEmpty())
                continue;
            FindJpeg(o.Dib(), candidates(o.Data));
        }
    }
}

void PdfPictures::FindJpeg(const DibRecord &dib, const QStringList &candidates)
{
    // Pictures are keyed by their pixel buffer, so a picture seen on both faces or twice is looked
    // up once.
    if (jpegs_.count(dib.Bits)) return;
    for (const QString &name : candidates) {
        QFile file(name);
        // A candidate that is too large, cannot be opened or fails any check below is skipped, and
        // the next name is tried; the first candidate that passes every check is kept.
        if (file.size() > kMaxJpegBytes || !file.open(QIODevice::ReadOnly)) continue;
        auto jpeg = std::make_unique<Jpeg>();
        jpeg->file = file.readAll();
        int width = 0;
        int height = 0;
        if (!ReadJpegHeader(jpeg->file, jpeg->header) || !DibHeaderSize(dib, width, height)
            || width != jpeg->header.width || height != jpeg->header.height)
            continue;
        // The program's decoder must read these very bytes to the picture the card shows.
        DibRecord decoded{};
        const bool same = OpenDibMemory(&decoded, jpeg->file.constData(), size_t(jpeg->file.size())) && decoded.Bits
            && SamePixels(decoded, dib);
        // The decoded copy is released whether or not it matched, because only the file bytes are
        // kept.
        if (decoded.Bits || decoded.Info) deldib(&decoded);
        if (!same) continue;
        jpegs_[dib.Bits] = std::move(jpeg);
        return;
    }
}

QImage PdfPictures::StandIn(const DibRecord &dib, bool asStored, const std::function<QImage()> &picture)
{
    Picture kept;
    // A JPEG is used only when the caller asks for the picture as stored; otherwise the picture is
    // drawn by the callback.
    const auto jpeg = asStored ? jpegs_.find(dib.Bits) : jpegs_.end();
    if (jpeg != jpegs_.end()) {
        kept.jpeg = jpeg->second.get();
        kept.width = kept.jpeg->header.width;
        kept.height = kept.jpeg->header.height;
    } else {
        kept.pixels = picture();
        // Pictures with transparent parts keep the writer's soft masks.
        if (kept.pixels.isNull() || kept.pixels.hasAlphaChannel()
            || keptBytes_ + kept.pixels.sizeInBytes() > kMaxKeptBytes)
            return {};
        kept.width = kept.pixels.width();
        kept.height = kept.pixels.height();
    }
    const qsizetype rowBytes = (kept.width + 7) / 8;
    if (rowBytes * kept.height < kMarkBytes) return {};
    // One bit per pixel, so that the writer stores little; the mark runs over its rows.
    QImage standIn(kept.width, kept.height, QImage::Format_Mono);
    if (standIn.isNull()) return {};
    // Index 0 is black and the whole picture is filled with it, so only the mark's bits differ
    // from zero.
    standIn.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    standIn.fill(0);
    const QByteArray mark = MarkOf(int(pictures_.size()));
    // The mark is laid across the rows byte by byte. With 5-byte rows, mark byte 7 goes to row 1,
    // column 2, so read as packed PDF rows the mark's bytes follow one another from the start of
    // the data.
    for (qsizetype i = 0; i < kMarkBytes; ++i) standIn.scanLine(int(i / rowBytes))[i % rowBytes] = uchar(mark[i]);
    // A JPEG keeps no pixels, and its null image adds nothing to keptBytes_.
    keptBytes_ += kept.pixels.sizeInBytes();
    pictures_.push_back(std::move(kept));
    return standIn;
}

QByteArray PdfPictures::Replacement(int number, QByteArrayView object, const QtPdfObjects &file) const
{
    if (pictures_.empty()) return {};
    QByteArrayView width, height, bits, filter;
    for (const auto &[key, value] : PdfDictionaryEntries(object)) {
        if (key == QByteArrayView("/Subtype") && value != QByteArrayView("/Image")) return {};
        if (key == QByteArrayView("/Width")) width = value;
        if (key == QByteArrayView("/Height")) height = value;
        if (key == QByteArrayView("/BitsPerComponent")) bits = value;
        if (key == QByteArrayView("/Filter")) filter = value;
    }
    const qint64 w = PdfInteger(width);
    const qint64 h = PdfInteger(height);
    if (PdfInteger(bits) != 1 || filter != QByteArrayView("/FlateDecode") || w < 1 || h < 1 || w > (1 << 20)
        || h > (1 << 20))
        return {};
    // PDF packs each one-bit row into whole bytes without padding, which matches rowBytes in
    // StandIn; for example, 40 x 10 gives 50 bytes.
    const qint64 size = (w + 7) / 8 * h;
    const QByteArrayView data = PdfStreamDataOf(object, file);
    if (data.isEmpty() || size < kMarkBytes || size > qint64(data.size()) * 1032 + 1024) return {};
    const QByteArray inflated = PdfInflated(data, size);
    if (inflated.size() != size || !inflated.startsWith(QByteArrayView(kMark, sizeof kMark))) return {};
    const quint32 index = qFromBigEndian<quint32>(inflated.constData() + sizeof kMark);
    // The index must name a kept picture and the whole 24-byte mark, check included, must match
    // before it is believed.
    if (index >= pictures_.size() || !inflated.startsWith(MarkOf(int(index)))) return {};
    const Picture &picture = pictures_[index];
    // The object must have the picture's own size, so that the replacement fills the same place on
    // the page.
    if (picture.width != w || picture.height != h) return {};
    // A kept JPEG is passed through as DCT data; otherwise the kept pixels are written filtered
    // and deflated.
    return picture.jpeg ? JpegObject(number, picture.jpeg->file, picture.jpeg->header) : PixelObject(number, picture.pixels);
}
