// PNG through libpng.
//
// Reading: palette files of 1, 4 or 8 bits stay palette pictures; grey files of 1, 4, 8 or 16
// bits become palette pictures with a grey table (16 bits scaled to 8); RGB becomes 24 bits;
// palette and grey files of 1, 4 and 8 bits with transparency (tRNS) keep their depth, the
// transparency going into the colour table; anything else with transparency (alpha channel,
// tRNS on 2-bit, 16-bit grey or RGB) becomes 32 bits with straight alpha; other 2-bit files
// become 24 bits. Interlaced files are read pass by pass into the picture.
// Writing: palette pictures as palette PNG of the same depth (their table's transparency as
// tRNS), 24 bits as RGB, 32 bits as RGBA.
//
// libpng reports fatal errors by longjmp to the functions that called setjmp (RunReadHeader,
// RunReadRows, RunWrite); those and everything between them and libpng hold only plain data.
//
// Limits: besides the library-wide size limits, the uncompressed rows may not exceed 1100
// bytes per byte of image data (IDAT chunks, as far as the file holds them: deflate packs at most
// about 1032 bytes into one, and no other chunk adds to the picture). The ancillary chunks
// that libpng would copy whole into memory (texts, ICC profiles, suggested palettes, Exif,
// calibration) are skipped unread, as nothing here uses them; a chunk that claims more bytes than
// the file holds is refused at its header; and no single allocation libpng asks for may exceed
// 1 MiB (its largest needs are two row buffers of at most 65535 x 8 bytes and zlib's window).
#include "Codecs.h"
#include "Orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

namespace pictora {

namespace {

constexpr uint64_t kMaxInflation = 1100;
constexpr png_alloc_size_t kMaxLibpngAllocation = 1u << 20;

// Ancillary chunks that libpng reads into a buffer of their full length; none of them matters here.
constexpr png_byte kSkippedChunks[] = "iCCP\0iTXt\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt\0eXIf";
constexpr int kSkippedChunkCount = 8;

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// libpng only warns when a chunk is longer than the chunk limit, which is set to the file size
// when reading: such a chunk cannot be in the file, and reading on would only waste time.
void RefuseOversizedChunks(png_structp png, png_const_charp message)
{
    if (std::strstr(message, "chunk data is too large")) png_error(png, message);
}

struct ReadJob {
    png_structp png;
    png_infop info;
    const uint8_t *data;
    size_t size;
    size_t pos;
    DibRecord *rec;
    ProgressRows *progress;
    int passes;
    bool allocationRefused;
};

// Every allocation libpng makes while reading passes here; one beyond the bound is refused
// (libpng then fails or drops the chunk) and the whole picture with it.
png_voidp BoundedMalloc(png_structp png, png_alloc_size_t n)
{
    auto *job = static_cast<ReadJob *>(png_get_mem_ptr(png));
    if (n > kMaxLibpngAllocation) {
        job->allocationRefused = true;
        return nullptr;
    }
    return std::malloc(n);
}

void BoundedFree(png_structp, png_voidp p) { std::free(p); }

void ReadData(png_structp png, png_bytep out, size_t n)
{
    auto *job = static_cast<ReadJob *>(png_get_io_ptr(png));
    if (n > job->size - job->pos) png_error(png, "unexpected end of file");
    std::memcpy(out, job->data + job->pos, n);
    job->pos += n;
}

void SetGreyTable(DibRecord *rec)
{
    const int n = PaletteSize(rec);
    for (int i = 0; i < n; ++i) {
        const uint8_t v = uint8_t(i * 255 / (n - 1));
        SetPaletteColor(rec, i, v, v, v);
    }
}

// Bytes of image data in the file: the IDAT chunks before IEND, each as far as the file holds it.
uint64_t ImageDataBytes(const uint8_t *data, size_t size)
{
    uint64_t total = 0;
    size_t pos = 8;
    while (pos + 8 <= size && std::memcmp(data + pos + 4, "IEND", 4) != 0) {
        const uint64_t length = uint64_t(data[pos]) << 24 | uint64_t(data[pos + 1]) << 16 | uint64_t(data[pos + 2]) << 8 | data[pos + 3];
        const bool imageData = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
        pos += 8;
        const size_t present = size_t(std::min<uint64_t>(length, size - pos));
        if (imageData) total += present;
        pos += present;
        pos += std::min<size_t>(4, size - pos); // CRC
    }
    return total;
}

// Reads the header, chooses the transformations and allocates the picture.
bool RunReadHeader(ReadJob &job)
{
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &job, ReadData);
    png_set_user_limits(png, PICTORA_MAX_SIDE, PICTORA_MAX_SIDE);
    png_set_chunk_malloc_max(png, job.size);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const int channels = png_get_channels(png, info);
    if (!SizeAllowed(w, h)) return false;
    const uint64_t rawBytes = (((uint64_t(w) * channels * depth) + 7) / 8 + 1) * h;
    if (rawBytes > ImageDataBytes(job.data, job.size) * kMaxInflation) return false;

    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    int bpp = 24;
    // Palette and grey files of 1, 4 and 8 bits keep their depth, transparency or not (it goes
    // into the colour table); 16-bit grey with a transparent value needs an alpha channel.
    if (type == PNG_COLOR_TYPE_PALETTE && depth != 2) {
        bpp = depth;
    } else if (type == PNG_COLOR_TYPE_GRAY && depth != 2 && !(trns && depth == 16)) {
        bpp = depth == 16 ? 8 : depth;
        if (depth == 16) png_set_scale_16(png);
    } else {
        if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (trns) png_set_tRNS_to_alpha(png);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (depth == 16) png_set_scale_16(png);
        png_set_bgr(png);
        if (trns || (type & PNG_COLOR_MASK_ALPHA)) bpp = 32;
    }
    job.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (!AllocDib(job.rec, int(w), int(h), bpp)) return false;
    if (png_get_rowbytes(png, info) > size_t(job.rec->Stride)) return false;
    png_bytep alphas = nullptr;
    int transparent = 0;
    png_color_16p key = nullptr;
    if (trns && bpp <= 8) png_get_tRNS(png, info, &alphas, &transparent, &key);
    if (type == PNG_COLOR_TYPE_GRAY && bpp <= 8) {
        SetGreyTable(job.rec);
        if (trns && key && depth <= 8) SetPaletteAlpha(job.rec, key->gray, 0);
    }
    png_colorp palette = nullptr;
    int count = 0;
    if (type == PNG_COLOR_TYPE_PALETTE && bpp <= 8 && png_get_PLTE(png, info, &palette, &count) == PNG_INFO_PLTE) {
        for (int i = 0; i < count && i < PaletteSize(job.rec); ++i)
            SetPaletteColor(job.rec, i, palette[i].red, palette[i].green, palette[i].blue);
        for (int i = 0; alphas && i < transparent && i < PaletteSize(job.rec); ++i) SetPaletteAlpha(job.rec, i, alphas[i]);
    }
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER)
        SetPixelsPerMeter(job.rec, resX, resY);
    return true;
}

bool RunReadRows(ReadJob &job)
{
    if (setjmp(png_jmpbuf(job.png))) return false;
    const int h = job.rec->Height;
    for (int pass = 0; pass < job.passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            png_read_row(job.png, Row(job.rec, y), nullptr);
            job.progress->Row(pass * h + y);
        }
    }
    return true;
}

struct WriteJob {
    png_structp png;
    png_infop info;
    const DibRecord *rec;
    std::vector<uint8_t> *out;
    ProgressRows *progress;
};

void WriteData(png_structp png, png_bytep data, size_t n)
{
    auto *job = static_cast<WriteJob *>(png_get_io_ptr(png));
    bool failed = false;
    try {
        job->out->insert(job->out->end(), data, data + n);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void Flush(png_structp) {}

bool RunWrite(WriteJob &job)
{
    png_structp png = job.png;
    png_infop info = job.info;
    const DibRecord *rec = job.rec;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &job, WriteData, Flush);
    const int bpp = rec->BitCount;
    const int type = bpp <= 8 ? PNG_COLOR_TYPE_PALETTE : (bpp == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, png_uint_32(rec->Width), png_uint_32(rec->Height), bpp <= 8 ? bpp : 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bpp <= 8) {
        png_color palette[256];
        const int n = PaletteSize(rec);
        for (int i = 0; i < n; ++i) {
            const uint32_t c = PaletteColor(rec, i);
            palette[i].red = png_byte(c);
            palette[i].green = png_byte(c >> 8);
            palette[i].blue = png_byte(c >> 16);
        }
        png_set_PLTE(png, info, palette, n);
        png_byte alphas[256];
        int last = -1; // tRNS may leave out the opaque entries at the end
        const auto *table = reinterpret_cast<const PictoraRgbQuad *>(static_cast<const uint8_t *>(rec->Info) + sizeof(PictoraInfoHeader));
        for (int i = 0; i < n; ++i) {
            alphas[i] = png_byte(255 - table[i].rgbReserved);
            if (alphas[i] != 255) last = i;
        }
        if (last >= 0) png_set_tRNS(png, info, alphas, last + 1, nullptr);
    }
    const auto *header = static_cast<const PictoraInfoHeader *>(rec->Info);
    if (header->biXPelsPerMeter > 0 && header->biYPelsPerMeter > 0)
        png_set_pHYs(png, info, png_uint_32(header->biXPelsPerMeter), png_uint_32(header->biYPelsPerMeter),
                     PNG_RESOLUTION_METER);
    // zlib level 3: on photographs about a third of the default level's time for some 5% more bytes.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    if (bpp > 8) png_set_bgr(png);
    for (int y = 0; y < rec->Height; ++y) {
        png_write_row(png, Row(rec, y));
        job.progress->Row(y);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size < 8) return false;
    ReadJob job{};
    job.data = data;
    job.size = size;
    job.rec = rec;
    job.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, Fail, RefuseOversizedChunks, &job,
                                       BoundedMalloc, BoundedFree);
    if (!job.png) return false;
    job.info = png_create_info_struct(job.png);
    bool ok = job.info && RunReadHeader(job);
    if (ok) {
        ProgressRows progress(rec->Height * job.passes);
        job.progress = &progress;
        ok = RunReadRows(job);
    }
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    ok = ok && !job.allocationRefused;
    if (!ok) {
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
    }
    return ok;
}

bool EncodePng(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int bpp = rec->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    std::vector<uint8_t> bytes;
    ProgressRows progress(rec->Height);
    WriteJob job{};
    job.rec = rec;
    job.out = &bytes;
    job.progress = &progress;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (!job.png) return false;
    job.info = png_create_info_struct(job.png);
    const bool ok = job.info && RunWrite(job);
    png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
    if (ok) out.insert(out.end(), bytes.begin(), bytes.end());
    return ok;
}

} // namespace pictora
