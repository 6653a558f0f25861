// OpenDib and SaveDib: choosing the codec, file I/O, filters and progress.
#include "Codecs.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace pictora {

namespace {
// Read by ReportProgress and set only through SetDibProgressCallback; the JPEG quality starts at
// 75 and SetJPEGQual keeps it within 1 to 100.
std::atomic<PictoraProgressFn> gProgressFn{nullptr};
std::atomic<void *> gProgressUser{nullptr};
std::atomic<int> gJpegQuality{75};

// True only when at least strlen(magic) bytes are present and they match; the terminating zero of
// magic is not compared.
bool StartsWith(const uint8_t *d, size_t n, const char *magic)
{
    const size_t m = std::strlen(magic);
    return n >= m && std::memcmp(d, magic, m) == 0;
}

// Takes the first four bytes as a little-endian 32-bit number and accepts only the listed values;
// fewer than 16 bytes never match.
bool LooksLikeHeaderlessDib(const uint8_t *d, size_t n)
{
    if (n < 16) return false;
    const uint32_t hs = uint32_t(d[0]) | (uint32_t(d[1]) << 8) | (uint32_t(d[2]) << 16) | (uint32_t(d[3]) << 24);
    return hs == 12 || hs == 16 || hs == 40 || hs == 52 || hs == 56 || hs == 64 || hs == 108 || hs == 124;
}

bool LooksLikePcx(const uint8_t *d, size_t n)
{
    return n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1
        && (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8);
}

// Signatures are tested in a fixed order. A signature match hands the data to that decoder and
// returns its result, except that PNM, PCX and headerless DIB fall through to the next test when
// their decoder fails. "II"/"MM" data without the TIFF bytes also falls through. TGA is tried last
// for anything left over.
bool Decode(const uint8_t *d, size_t n, DibRecord *rec)
{
    if (StartsWith(d, n, "BM")) return DecodeBmp(d, n, rec);
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return DecodeJpeg(d, n, rec);
    if (StartsWith(d, n, "\x89PNG\r\n\x1a\n")) return DecodePng(d, n, rec);
    if (StartsWith(d, n, "GIF87a") || StartsWith(d, n, "GIF89a")) return DecodeGif(d, n, rec);
    if (StartsWith(d, n, "II") || StartsWith(d, n, "MM")) {
        // 42: classic TIFF, 43: BigTIFF
        if (n >= 4 && ((d[0] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0)
                       || (d[0] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43))))
            return DecodeTiff(d, n, rec);
    }
    if (n >= 12 && StartsWith(d, n, "RIFF") && std::memcmp(d + 8, "WEBP", 4) == 0) return DecodeWebp(d, n, rec);
    if (StartsWith(d, n, "FORM") || StartsWith(d, n, "CAT ") || StartsWith(d, n, "LIST")) return DecodeIff(d, n, rec);
    if (n >= 2 && d[0] == 'P' && d[1] >= '1' && d[1] <= '7') {
        if (DecodePnm(d, n, rec)) return true;
    }
    if (LooksLikePcx(d, n) && DecodePcx(d, n, rec)) return true;
    if (LooksLikeHeaderlessDib(d, n) && DecodeDib(d, n, rec)) return true;
    return DecodeTga(d, n, rec);
}
} // namespace

// Does nothing without a callback; otherwise clamps to 0..100, so 150 is reported as 100 and -5 as
// 0.
void ReportProgress(int percent)
{
    PictoraProgressFn fn = gProgressFn.load();
    if (fn) fn(gProgressUser.load(), percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}

void ProgressRows::Row(int y)
{
    // Scales by rows_ - 1 so the last row reports 100, with a 64-bit product against overflow:
    // rows_ = 201, y = 100 gives 50. With one row or none it is always 0.
    const int p = rows_ > 1 ? int(int64_t(y) * 100 / (rows_ - 1)) : 0;
    // Only a change of percentage reaches the callback.
    if (p != last_) {
        last_ = p;
        ReportProgress(p);
    }
}

ProgressRows::~ProgressRows()
{
    // Once Row has recorded a percentage, leaving the scope reports 0 again.
    if (last_ >= 0) ReportProgress(0);
}

// Reads 64 KiB at a time; a short read ends the loop, and only the stream's error flag makes it
// fail, so an empty file succeeds with out empty. On failure out may keep the bytes read so far.
bool ReadWholeFile(const char *fileName, std::vector<uint8_t> &out)
{
    out.clear();
    if (!fileName) return false;
    FILE *f = std::fopen(fileName, "rb");
    if (!f) return false;
    bool ok = true;
    uint8_t buf[1 << 16];
    for (;;) {
        size_t got = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + got);
        if (got < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool WriteFileAtomically(const char *fileName, const std::vector<uint8_t> &bytes)
{
    if (!fileName || !*fileName) return false;
    // The temporary file sits next to the target, so the final rename stays within one file
    // system; mkstemp replaces the six X characters.
    std::string tmp = std::string(fileName) + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            // An interrupted write is retried; any other error abandons the temporary file.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(w);
    }
    if (ok && fsync(fd) != 0) ok = false;
    // mkstemp creates the file with mode 0600, so the mode is widened before it replaces the
    // target.
    if (fchmod(fd, 0644) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    // Only a fully written and synced file is renamed over the target, so the target holds either
    // its old or its new contents; on any failure the temporary file is removed.
    if (ok && std::rename(tmp.c_str(), fileName) != 0) ok = false;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

int JpegQuality() { return gJpegQuality.load(); }

} // namespace pictora

using namespace pictora;

extern "C" {

PICTORA_API int OpenDibMemory(DibRecord *rec, const void *data, size_t size)
{
    if (!rec) return 0;
    // The record is zeroed before any other check, so every later return of 0 leaves it zeroed.
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size == 0) return 0;
    if (!Decode(static_cast<const uint8_t *>(data), size, rec)) {
        // Frees whatever a failing decoder left allocated before zeroing the record again.
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
        return 0;
    }
    return 1;
}

// The last two parameters are ignored; the record is zeroed even when the file cannot be read.
PICTORA_API int OpenDib(DibRecord *rec, const char *fileName, int, void *)
{
    if (!rec) return 0;
    std::memset(rec, 0, sizeof(*rec));
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes)) return 0;
    return OpenDibMemory(rec, bytes.data(), bytes.size());
}

PICTORA_API int SaveDib(const DibRecord *rec, const char *fileName, int formatCode, void *)
{
    if (!rec || !rec->Bits || !rec->Info || !fileName) return 0;
    std::vector<uint8_t> out;
    bool ok = false;
    // Codes 3 to 14 match the save filter's entries in order; 7 and 8 both write JPEG at the
    // current quality, and any other code returns 0 before a file is touched.
    switch (formatCode) {
    case 3: ok = EncodeBmp(rec, out); break;
    case 4: ok = EncodeDib(rec, out); break;
    case 5: ok = EncodeGif(rec, out); break;
    case 6: ok = EncodeIlbm(rec, out); break;
    case 7: // JIF
    case 8: ok = EncodeJpeg(rec, out, gJpegQuality.load()); break;
    case 9: ok = EncodeLbm(rec, out); break;
    case 10: ok = EncodePcx(rec, out); break;
    case 11: ok = EncodeRle(rec, out); break;
    case 12: ok = EncodeTga(rec, out); break;
    case 13: ok = EncodeTiff(rec, out); break;
    case 14: ok = EncodePng(rec, out); break;
    default: return 0;
    }
    // Empty encoder output counts as failure, so no empty file is written.
    if (!ok || out.empty()) return 0;
    // 100 is reported before the write and 0 after it, whether or not the write succeeded.
    ReportProgress(100);
    const bool written = WriteFileAtomically(fileName, out);
    ReportProgress(0);
    return written ? 1 : 0;
}

PICTORA_API void SetJPEGQual(int quality)
{
    gJpegQuality.store(quality < 1 ? 1 : (quality > 100 ? 100 : quality));
}

PICTORA_API const char *GetDIBOpenFilter(void)
{
    // Pipe-separated pairs of description and semicolon-separated patterns, each extension listed
    // in both lower and upper case.
    return "Alle Bildformate|*.bmp;*.BMP;*.dib;*.DIB;*.rle;*.RLE;*.gif;*.GIF;*.iff;*.IFF;*.lbm;*.LBM;"
           "*.jpg;*.JPG;*.jpeg;*.JPEG;*.jif;*.JIF;*.jfif;*.JFIF;*.pcx;*.PCX;*.tga;*.TGA;*.tif;*.TIF;"
           "*.tiff;*.TIFF;*.png;*.PNG;*.webp;*.WEBP;*.pnm;*.PNM;*.pbm;*.PBM;*.pgm;*.PGM;*.ppm;*.PPM"
           "|Windows-Bitmap (*.bmp)|*.bmp;*.BMP"
           "|Geräteunabhängige Bitmap (*.dib)|*.dib;*.DIB"
           "|RLE-komprimierte Bitmap (*.rle)|*.rle;*.RLE"
           "|CompuServe GIF (*.gif)|*.gif;*.GIF"
           "|Amiga IFF/ILBM (*.iff, *.lbm)|*.iff;*.IFF;*.lbm;*.LBM"
           "|JPEG (*.jpg, *.jpeg, *.jif)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.jif;*.JIF;*.jfif;*.JFIF"
           "|ZSoft Paintbrush (*.pcx)|*.pcx;*.PCX"
           "|Truevision Targa (*.tga)|*.tga;*.TGA"
           "|TIFF (*.tif, *.tiff)|*.tif;*.TIF;*.tiff;*.TIFF"
           "|Portable Network Graphics (*.png)|*.png;*.PNG"
           "|WebP (*.webp)|*.webp;*.WEBP"
           "|Portable Anymap (*.pnm, *.pbm, *.pgm, *.ppm)|*.pnm;*.PNM;*.pbm;*.PBM;*.pgm;*.PGM;*.ppm;*.PPM"
           "|Alle Dateien (*)|*";
}

PICTORA_API const char *GetDIBSaveFilter(void)
{
    return "Windows-Bitmap (*.bmp)|*.bmp"
           "|Geräteunabhängige Bitmap (*.dib)|*.dib"
           "|CompuServe GIF (*.gif)|*.gif"
           "|Amiga IFF/ILBM (*.iff)|*.iff"
           "|JPEG-JFIF (*.jif)|*.jif"
           "|JPEG (*.jpg)|*.jpg"
           "|Amiga Deluxe Paint LBM (*.lbm)|*.lbm"
           "|ZSoft Paintbrush (*.pcx)|*.pcx"
           "|RLE-komprimierte Bitmap (*.rle)|*.rle"
           "|Truevision Targa (*.tga)|*.tga"
           "|TIFF (*.tif)|*.tif"
           "|Portable Network Graphics (*.png)|*.png";
}

PICTORA_API void SetDibProgressCallback(PictoraProgressFn fn, void *user)
{
    // The user pointer is stored before the function.
    gProgressUser.store(user);
    gProgressFn.store(fn);
}

} // extern "C"
