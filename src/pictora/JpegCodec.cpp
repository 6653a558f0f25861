// JPEG through libjpeg-turbo. Reading: baseline, extended, progressive and arithmetic-coded
// files; grey files become 8-bit pictures with a grey table, colour files 24 bits, CMYK and
// YCCK (including Adobe's inverted CMYK) are converted to RGB; the EXIF orientation is applied.
// Writing: JFIF, 4:2:0 colour or grey (palette pictures whose table is all grey).
//
// libjpeg reports fatal errors through error_exit, which here leaves by longjmp. The functions
// that call setjmp (RunHeader, RunBody, RunEncode) and everything between them and libjpeg hold only
// plain data: all buffers live in the job structures and are released by the callers.
//
// Limits: besides the library-wide size limits, a file may not claim more than 1000 pixels per
// byte of its JPEG stream (up to the end-of-image marker: what follows it cannot add to the
// picture). A flat grey block costs Huffman coding at least two bits, so real files stay far
// below 300; arithmetic coding, which hardly any program writes, is held to the same bound, as
// its flat blocks cost almost nothing and a larger bound let a few kilobytes claim gigabytes.
// At most 500 scans (progressive files are decoded scan by scan over the whole picture, so each
// scan costs a full pass). The scans must hold at least the bits every block of the frame needs
// (LeastScanBits), and libjpeg may take no more memory than the frame's coefficients plus
// 16 MiB. Single-scan files are decoded row by row into the picture. Progressive and multi-scan
// files gather libjpeg's coefficient arrays (2 bytes per sample) until the last scan: as much of
// them as a quarter of the picture and 24 MiB hold stays in memory, the rest goes to a temporary
// file (JpegBackingStore.cpp).
#include "Codecs.h"
#include "JpegBackingStore.h"
#include "Orientation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace pictora {

namespace {

constexpr uint64_t kMaxPixelsPerByte = 1000;
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub; // first, so that the library's pointer converts back
    jmp_buf jump;
    bool reading; // scanlines are being produced
    int eofRow;   // output row at which the data ran out, -1 while it has not
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings are silent. Running out of data is remembered: before any scanline is produced it
// ends the decode at once, later the caller decides (see RunBody).
void EmitMessage(j_common_ptr cinfo, int level)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (level >= 0 || err->pub.msg_code != JWRN_JPEG_EOF || err->eofRow >= 0) return;
    if (!err->reading) ErrorExit(cinfo);
    err->eofRow = int(reinterpret_cast<j_decompress_ptr>(cinfo)->output_scanline);
}

void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        ErrorExit(cinfo);
}

void InstallErrorManager(ErrorManager &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    err.reading = false;
    err.eofRow = -1;
}

inline uint8_t Mul255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr monitor;
    DibRecord *rec;
    ProgressRows *progress;
    uint8_t *line; // CMYK scanline (malloc)
    int orientation;
    int exifPixelsPerMeter;
};

// The JPEG stream as far as it counts: where it ends (just after its end-of-image marker, or
// the whole size when there is none or the layout is not understood, so that nothing real is
// left out) and how many bytes of entropy-coded data its scans hold before that.
struct StreamExtent {
    size_t end = 0;
    uint64_t scanBytes = 0;
};

StreamExtent MeasureStream(const uint8_t *data, size_t size)
{
    StreamExtent out{size, 0};
    size_t pos = 2; // after the start-of-image marker
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return out;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9) {
            out.end = pos + 2;
            return out;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a segment
            pos += 2;
            continue;
        }
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2) return out;
        pos += 2 + length;
        if (marker != 0xDA) continue;
        // Entropy-coded data: 0xFF is followed by a stuffed zero or a restart marker in it.
        auto isMarker = [&](size_t at) { return data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] & 0xF8) != 0xD0; };
        const size_t start = pos;
        while (pos + 1 < size && !isMarker(pos)) ++pos;
        if (pos > start) out.scanBytes += pos - start;
    }
    out.scanBytes = std::min<uint64_t>(out.scanBytes, size);
    return out;
}

// The fewest bits of entropy-coded data that can describe every block of the frame: with
// Huffman coding each block of a sequential scan costs at least a DC code and an end-of-block
// code of one bit each, and in a progressive file at least the DC code of its first DC scan
// (the AC scans can pass whole runs of blocks in a few bits). Arithmetic coding has no such
// floor (0 is returned) and is held by the pixels-per-byte bound alone.
uint64_t LeastScanBits(const jpeg_decompress_struct &cinfo)
{
    if (cinfo.arith_code) return 0;
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    return blocks * (cinfo.progressive_mode ? 1 : 2);
}

// Bytes of libjpeg's own buffers: the whole-picture coefficient arrays of a progressive or
// multi-scan file (one 128-byte block per block of each component), plus room for the row
// buffers and tables of any file.
uint64_t LibjpegBudget(const jpeg_decompress_struct &cinfo)
{
    uint64_t coefficients = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &comp = cinfo.comp_info[c];
        const uint64_t wide = (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
        const uint64_t high = (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
        coefficients += wide * high * sizeof(JBLOCK);
    }
    return coefficients + (16u << 20);
}

// What libjpeg may hold of a multi-scan file's coefficients besides a quarter of the picture.
constexpr uint64_t kMultiScanMemory = uint64_t(24) << 20;

// Bytes of the decoded picture: 8 bits a pixel for grey files, 24 for the others.
uint64_t PictureBytes(const jpeg_decompress_struct &cinfo)
{
    const uint64_t bits = cinfo.jpeg_color_space == JCS_GRAYSCALE ? 8 : 24;
    return (uint64_t(cinfo.image_width) * bits + 31) / 32 * 4 * cinfo.image_height;
}

// Reads the headers and chooses the output colour space.
bool RunHeader(DecodeJob &job, const uint8_t *data, size_t size)
{
    if (setjmp(job.err.jump)) return false;
    jpeg_decompress_struct &cinfo = job.cinfo;
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &job.monitor;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;

    const uint64_t w = cinfo.image_width, h = cinfo.image_height;
    if (!SizeAllowed(int64_t(w), int64_t(h))) return false;
    const StreamExtent stream = MeasureStream(data, size);
    if (w * h > uint64_t(stream.end) * kMaxPixelsPerByte) return false;
    if (LeastScanBits(cinfo) > stream.scanBytes * 8) return false;
    // libjpeg takes no more than a picture of this size needs (a multi-scan file's coefficients
    // and the row buffers). A multi-scan file may keep in memory no more than a quarter of the
    // picture besides it; the rest of its coefficients goes to the backing store.
    uint64_t budget = LibjpegBudget(cinfo);
    if (jpeg_has_multiple_scans(&cinfo) && JpegBackingStoreReached()) budget = std::min(budget, PictureBytes(cinfo) / 4 + kMultiScanMemory);
    cinfo.mem->max_memory_to_use = long(std::min<uint64_t>(budget, uint64_t(LONG_MAX)));

    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) ReadExif(m->data, m->data_length, job.orientation, job.exifPixelsPerMeter);

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGR);
    cinfo.dct_method = JDCT_ISLOW;
    return true;
}

// Decodes the picture into job.rec.
bool RunBody(DecodeJob &job)
{
    if (setjmp(job.err.jump)) return false;
    jpeg_decompress_struct &cinfo = job.cinfo;
    const bool grey = cinfo.out_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    jpeg_start_decompress(&cinfo);

    const int ow = int(cinfo.output_width), oh = int(cinfo.output_height);
    if (!AllocDib(job.rec, ow, oh, grey ? 8 : 24)) return false;
    if (grey)
        for (int i = 0; i < 256; ++i) SetPaletteColor(job.rec, i, uint8_t(i), uint8_t(i), uint8_t(i));
    if (cmyk && !(job.line = static_cast<uint8_t *>(std::malloc(size_t(ow) * 4)))) return false;
    // Adobe's applications store CMYK inverted (0 = full ink) and mark such files with APP14.
    const bool inverted = cinfo.saw_Adobe_marker;

    job.err.reading = true;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        uint8_t *row = Row(job.rec, y);
        JSAMPROW target = cmyk ? job.line : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
        if (cmyk) {
            const uint8_t *s = job.line;
            for (int x = 0; x < ow; ++x, s += 4, row += 3) {
                unsigned c = s[0], m = s[1], ye = s[2], k = s[3];
                if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
                row[0] = Mul255(ye, k);
                row[1] = Mul255(m, k);
                row[2] = Mul255(c, k);
            }
        }
        job.progress->Row(y);
    }
    job.err.reading = false;
    // Data that ends within the last two rows of MCUs is mostly a missing end marker; the
    // picture is complete or nearly so. An earlier end would leave a grey remainder: refused.
    if (job.err.eofRow >= 0) {
        const int mcuRows = cinfo.max_v_samp_factor * DCTSIZE;
        if (jpeg_has_multiple_scans(&cinfo) || job.err.eofRow + 2 * mcuRows < oh) return false;
    }
    jpeg_finish_decompress(&cinfo);

    if (cinfo.density_unit == 1 || cinfo.density_unit == 2) {
        const double f = cinfo.density_unit == 1 ? 1 / 0.0254 : 100.0;
        SetPixelsPerMeter(job.rec, cinfo.X_density * f, cinfo.Y_density * f);
    } else if (job.exifPixelsPerMeter > 0) {
        SetPixelsPerMeter(job.rec, job.exifPixelsPerMeter, job.exifPixelsPerMeter);
    }
    return true;
}

// Destination manager that collects the compressed bytes in one malloc'd block.
struct MemoryDestination {
    jpeg_destination_mgr pub; // first
    uint8_t *data;
    size_t capacity;
    size_t size;
};

void OutOfMemory(j_compress_ptr cinfo)
{
    cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
    cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
}

void InitDestination(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    d->capacity = 1 << 16;
    d->data = static_cast<uint8_t *>(std::malloc(d->capacity));
    if (!d->data) OutOfMemory(cinfo);
    d->pub.next_output_byte = d->data;
    d->pub.free_in_buffer = d->capacity;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    auto *grown = static_cast<uint8_t *>(std::realloc(d->data, d->capacity * 2));
    if (!grown) OutOfMemory(cinfo);
    d->data = grown;
    d->pub.next_output_byte = grown + d->capacity;
    d->pub.free_in_buffer = d->capacity;
    d->capacity *= 2;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    d->size = d->capacity - d->pub.free_in_buffer;
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    MemoryDestination dest;
    const DibRecord *rec;
    ProgressRows *progress;
    uint8_t *line; // palette pictures expanded to B, G, R (malloc)
    int quality;
};

bool AllGrey(const DibRecord *rec)
{
    const int n = PaletteSize(rec);
    for (int i = 0; i < n; ++i) {
        const uint32_t c = PaletteColor(rec, i);
        if ((c & 0xFF) != ((c >> 8) & 0xFF) || (c & 0xFF) != ((c >> 16) & 0xFF)) return false;
    }
    return n > 0;
}

bool RunEncode(EncodeJob &job)
{
    if (setjmp(job.err.jump)) return false;
    jpeg_compress_struct &cinfo = job.cinfo;
    const DibRecord *rec = job.rec;
    jpeg_create_compress(&cinfo);
    cinfo.dest = &job.dest.pub;
    job.dest.pub.init_destination = InitDestination;
    job.dest.pub.empty_output_buffer = EmptyOutputBuffer;
    job.dest.pub.term_destination = TermDestination;

    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    const bool palette = bpp <= 8;
    const bool grey = palette && AllGrey(rec);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = grey ? 1 : (bpp == 32 ? 4 : 3);
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : (bpp == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    cinfo.optimize_coding = TRUE;
    const auto *header = static_cast<const PictoraInfoHeader *>(rec->Info);
    const long dpiX = std::lround(header->biXPelsPerMeter * 0.0254), dpiY = std::lround(header->biYPelsPerMeter * 0.0254);
    if (dpiX >= 1 && dpiX <= 65535 && dpiY >= 1 && dpiY <= 65535) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(dpiX);
        cinfo.Y_density = UINT16(dpiY);
    }
    if (palette && !(job.line = static_cast<uint8_t *>(std::malloc(size_t(w) * 3)))) return false;
    jpeg_start_compress(&cinfo, TRUE);

    uint32_t table[256] = {};
    for (int i = 0; i < PaletteSize(rec); ++i) table[i] = PaletteColor(rec, i);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        JSAMPROW row = Row(rec, y);
        if (palette) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = table[getpixel(rec, x, y) & 0xFF];
                if (grey) {
                    job.line[x] = uint8_t(c);
                } else {
                    job.line[3 * x] = uint8_t(c >> 16);
                    job.line[3 * x + 1] = uint8_t(c >> 8);
                    job.line[3 * x + 2] = uint8_t(c);
                }
            }
            row = job.line;
        }
        if (jpeg_write_scanlines(&cinfo, &row, 1) != 1) return false;
        job.progress->Row(y);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpeg(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size < 4) return false;
    DecodeJob job;
    std::memset(&job, 0, sizeof job);
    job.cinfo.err = &job.err.pub;
    InstallErrorManager(job.err);
    job.monitor.progress_monitor = LimitScans;
    job.rec = rec;
    job.orientation = 1;
    bool ok = RunHeader(job, data, size);
    if (ok) {
        ProgressRows progress(int(job.cinfo.image_height));
        job.progress = &progress;
        ok = RunBody(job);
    }
    jpeg_destroy_decompress(&job.cinfo);
    std::free(job.line);
    if (ok) ok = ApplyOrientation(rec, job.orientation);
    if (!ok) {
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
    }
    return ok;
}

bool EncodeJpeg(const DibRecord *rec, std::vector<uint8_t> &out, int quality)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int bpp = rec->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    ProgressRows progress(rec->Height);
    EncodeJob job;
    std::memset(&job, 0, sizeof job);
    job.cinfo.err = &job.err.pub;
    InstallErrorManager(job.err);
    job.rec = rec;
    job.progress = &progress;
    job.quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    const bool ok = RunEncode(job);
    jpeg_destroy_compress(&job.cinfo);
    std::free(job.line);
    if (ok) out.insert(out.end(), job.dest.data, job.dest.data + job.dest.size);
    std::free(job.dest.data);
    return ok;
}

} // namespace pictora
