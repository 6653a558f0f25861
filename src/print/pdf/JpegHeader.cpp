// Reading the markers of a JPEG file up to its first frame header.
#include "print/pdf/JpegHeader.h"

#include <cstdint>

namespace {

// -1 past the end, so every read beyond the data fails instead of running out of range.
int Byte(QByteArrayView d, qsizetype at) { return at < d.size() ? uint8_t(d[at]) : -1; }
int Word(QByteArrayView d, qsizetype at, bool bigEndian = true)
{
    const int a = Byte(d, at);
    const int b = Byte(d, at + 1);
    if (a < 0 || b < 0) return -1;
    // Big-endian by default, as in JPEG segments; little-endian serves the "II" byte order of an
    // EXIF TIFF header.
    return bigEndian ? a << 8 | b : b << 8 | a;
}
qint64 Long(QByteArrayView d, qsizetype at, bool bigEndian)
{
    const int a = Word(d, at, bigEndian);
    const int b = Word(d, at + 2, bigEndian);
    if (a < 0 || b < 0) return -1;
    // A 32-bit value from two words in the given order; -1 when either word is out of range.
    return bigEndian ? qint64(a) << 16 | b : qint64(b) << 16 | a;
}

// The orientation an EXIF block ("Exif\0\0" and a TIFF header) gives its picture; 1 when it
// names none.
int ExifOrientation(QByteArrayView exif)
{
    if (!exif.startsWith(QByteArrayView("Exif\0\0", 6))) return 1;
    const QByteArrayView tiff = exif.sliced(6);
    const bool big = tiff.startsWith("MM");
    if (!big && !tiff.startsWith("II")) return 1;
    // The offset of the first directory, at byte 4, counted from the start of the TIFF header.
    const qint64 directory = Long(tiff, 4, big);
    // A missing directory gives -1 entries, so the loop does not run.
    const int entries = directory < 0 ? -1 : Word(tiff, qsizetype(directory), big);
    for (int i = 0; i < entries; ++i) {
        // Each 12-byte entry follows the 2-byte count; tag 0x0112 is the orientation, a short
        // value 8 bytes into its entry.
        const qsizetype entry = qsizetype(directory) + 2 + 12 * i;
        if (Word(tiff, entry, big) != 0x0112) continue;
        const int value = Word(tiff, entry + 8, big);
        // An unreadable value counts as 1.
        return value < 0 ? 1 : value;
    }
    return 1;
}

} // namespace

bool ReadJpegHeader(QByteArrayView file, JpegHeader &header)
{
    header = JpegHeader();
    // The file must start with the start-of-image marker FF D8.
    if (Byte(file, 0) != 0xFF || Byte(file, 1) != 0xD8) return false;
    // The file ends with its end marker (a few padding bytes after it are allowed).
    qsizetype end = file.size();
    // At most 64 trailing NUL, LF or CR bytes are passed over before the end marker is looked for.
    while (end > 2 && file.size() - end < 64 && (file[end - 1] == '\0' || file[end - 1] == '\n' || file[end - 1] == '\r'))
        --end;
    // The last two bytes left must be the end-of-image marker FF D9.
    if (Byte(file, end - 2) != 0xFF || Byte(file, end - 1) != 0xD9) return false;
    bool rgbIds = false;
    qsizetype at = 2;
    for (;;) {
        if (Byte(file, at) != 0xFF) return false;
        int marker = Byte(file, at + 1);
        while (marker == 0xFF) marker = Byte(file, ++at + 1); // fill bytes
        if (marker < 0) return false;
        const int length = Word(file, at + 2);
        // The length counts its own two bytes and the segment must end within the file.
        if (length < 2 || at + 2 + length > file.size()) return false;
        const QByteArrayView segment = file.sliced(at + 4, length - 2);
        // A file whose EXIF orientation is anything but 1 is rejected, since it would need
        // rotating.
        if (marker == 0xE1 && ExifOrientation(segment) != 1) return false;
        // An Adobe APP14 segment carries its transform byte at offset 11.
        if (marker == 0xEE && segment.startsWith("Adobe") && segment.size() >= 12) {
            header.adobe = true;
            header.adobeTransform = uint8_t(segment[11]);
        }
        // Baseline, extended sequential or progressive frames only, at 8-bit precision; the frame
        // header holds height, then width, then the component count and 3 bytes per component.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (segment.size() < 6 || uint8_t(segment[0]) != 8) return false;
            header.height = Word(segment, 1);
            header.width = Word(segment, 3);
            header.components = uint8_t(segment[5]);
            if (segment.size() < 6 + 3 * header.components) return false;
            if (header.components == 3)
                rgbIds = segment[6] == 'R' && segment[9] == 'G' && segment[12] == 'B';
            break;
        }
        // Any other frame type (lossless, differential, arithmetic), or scan data before a
        // frame, is not for a PDF reader.
        if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) || marker == 0xDA
            || marker == 0xD9)
            return false;
        // On to the next marker, past the two marker bytes and the segment.
        at += 2 + length;
    }
    // A height of 0 (left to a later DNL marker) or a width of 0 is rejected.
    if (header.width < 1 || header.height < 1) return false;
    switch (header.components) {
    case 1: return true;
    // Three components are taken only when the ids do not name RGB and any Adobe transform is 1
    // (YCbCr).
    case 3: return !rgbIds && (!header.adobe || header.adobeTransform == 1);
    // Four components are taken without an Adobe segment or with transform 0 or 2.
    case 4: return !header.adobe || header.adobeTransform == 0 || header.adobeTransform == 2;
    default: return false;
    }
}
