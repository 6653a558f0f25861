// TIFF through libtiff, on memory by TIFFClientOpenExt. Only the first directory is read.
//
// Reading: strips or tiles, contiguous or separate planes, any compression libtiff was built
// with. Palette files of 1, 4 or 8 bits stay palette pictures; grey files of 1, 4 or 8 bits
// (min-is-black or min-is-white) become palette pictures with a grey table, 16-bit grey 8-bit
// grey; RGB of 8 or 16 bits becomes 24 bits; an alpha sample (associated, unassociated or
// unspecified) gives 32 bits with straight alpha. Everything else (CMYK, YCbCr, old JPEG,
// 2-bit, odd sample layouts) goes through libtiff's RGBA reader. The Orientation tag is applied.
// libtiff's messages are swallowed. The direct path reads strips row by row through one row
// buffer (separate planes plane by plane) and tiles one at a time, straight into the picture;
// a picture beyond 16 MiB is only allocated after a first pass has decoded all of the data. The
// RGBA reader writes into a 32-bit picture, narrowed to 24 bits in place when it is opaque.
//
// Writing: palette pictures as palette TIFF, 24 bits as RGB, 32 bits as RGB with an
// unassociated alpha sample; LZW, with the horizontal predictor for RGB.
//
// Limits: besides the library-wide size limits, decoded data (the picture, and each buffer on
// its own) may not exceed 4 MiB plus the bytes of pixel data (the strips or tiles, as far as the file
// holds them) times the most a compression can expand data: none 1, PackBits 64, Deflate 1100,
// LZW 4096, JPEG 3000, CCITT and all others 65536 (a blank fax row costs one bit). Files whose
// compression libtiff cannot decode, and fax compressions on anything but 1-bit pictures (which
// libtiff refuses too), are refused before anything is allocated. libtiff's own allocations
// are capped at 512 MiB.
#include "Codecs.h"
#include "Orientation.h"
#include "TiffMemoryIo.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pictora {

namespace {

// Pictures of more bytes are only allocated after a first pass over the data.
constexpr uint64_t kFirstPassFrom = 16u << 20;

uint64_t MaxExpansion(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1100;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 3000;
    default: return 65536;
    }
}

struct TiffCloser {
    void operator()(TIFF *t) const { TIFFClose(t); }
};

struct Layout {
    uint32_t w = 0, h = 0;
    uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT;
    uint16_t extras = 0;
    const uint16_t *extraTypes = nullptr;
    uint64_t budget = 0;      // bytes of decoded data the file can justify
    uint32_t mapEntries = 0;  // colour-map entries the file declares (0 = unknown)
};

// What the first directory of a classic TIFF declares about colours. libtiff repairs palette
// files whose colour map it cannot use (it calls them grey), and such files are refused.
struct Declared {
    int photometric = -1;
    uint32_t mapEntries = 0;
};

Declared ReadDeclared(const uint8_t *d, size_t n)
{
    Declared out;
    if (n < 8) return out;
    const bool little = d[0] == 'I';
    auto u16 = [&](size_t o) { return little ? uint32_t(d[o] | (d[o + 1] << 8)) : uint32_t((d[o] << 8) | d[o + 1]); };
    auto u32 = [&](size_t o) { return little ? (u16(o) | (u16(o + 2) << 16)) : ((u16(o) << 16) | u16(o + 2)); };
    const size_t ifd = u32(4);
    if (ifd > n || n - ifd < 2) return out;
    const size_t count = u16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t e = ifd + 2 + 12 * i;
        if (e > n || n - e < 12) break;
        if (u16(e) == TIFFTAG_COLORMAP) out.mapEntries = u32(e + 4) / 3;
        if (u16(e) == TIFFTAG_PHOTOMETRIC && u16(e + 2) == TIFF_SHORT) out.photometric = int(u16(e + 8));
    }
    return out;
}

// Whether every index in a palette row lies within the declared colour map.
bool IndicesWithin(const uint8_t *row, uint32_t w, int bps, uint32_t entries)
{
    if (entries == 0 || entries >= (1u << bps)) return true;
    for (uint32_t x = 0; x < w; ++x) {
        const uint32_t v = bps == 8 ? row[x] : (bps == 4 ? (row[x / 2] >> (x & 1 ? 0 : 4)) & 15u : (row[x / 8] >> (7 - x % 8)) & 1u);
        if (v >= entries) return false;
    }
    return true;
}

inline uint8_t Scale16(uint32_t v) { return uint8_t((v * 255 + 32767) / 65535); }

// Fetches sample s of pixel x from a band row (samples of 8 or 16 bits, host order).
struct SampleReader {
    const Layout &L;
    uint8_t operator()(const uint8_t *const *planes, int x, int s) const
    {
        const bool separate = L.planar == PLANARCONFIG_SEPARATE;
        const uint8_t *p = planes[separate ? s : 0];
        const size_t i = separate ? size_t(x) : size_t(x) * L.spp + size_t(s);
        if (L.bps == 8) return p[i];
        uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return Scale16(v);
    }
};

inline uint8_t Unpremultiply(uint8_t c, uint8_t a) { return a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a)); }

// How the direct path stores the picture, or 0 when libtiff's RGBA reader must do it.
int DirectDepth(const Layout &L, bool &alpha, bool &associated)
{
    alpha = associated = false;
    if (L.format != SAMPLEFORMAT_UINT) return 0;
    const int colourSamples = L.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (L.spp < colourSamples || L.spp - colourSamples != L.extras) return 0;
    if (L.extras > 0 && L.extraTypes) {
        alpha = true;
        associated = L.extraTypes[0] != EXTRASAMPLE_UNASSALPHA;
    }
    switch (L.photometric) {
    case PHOTOMETRIC_PALETTE:
        return L.spp == 1 && (L.bps == 1 || L.bps == 4 || L.bps == 8) ? L.bps : 0;
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (L.spp == 1 && (L.bps == 1 || L.bps == 4 || L.bps == 8)) return L.bps;
        if (L.bps == 16 || L.bps == 8) return alpha ? 32 : 8;
        return 0;
    case PHOTOMETRIC_RGB:
        return L.bps == 8 || L.bps == 16 ? (alpha ? 32 : 24) : 0;
    }
    return 0;
}

bool SetTables(TIFF *tif, const Layout &L, DibRecord *rec)
{
    const int n = PaletteSize(rec);
    if (L.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
        // Some writers store 8-bit values in the 16-bit map.
        bool eightBit = true;
        for (int i = 0; i < n; ++i)
            if (r[i] > 255 || g[i] > 255 || b[i] > 255) eightBit = false;
        for (int i = 0; i < n; ++i) {
            if (eightBit) SetPaletteColor(rec, i, uint8_t(r[i]), uint8_t(g[i]), uint8_t(b[i]));
            else SetPaletteColor(rec, i, uint8_t(r[i] >> 8), uint8_t(g[i] >> 8), uint8_t(b[i] >> 8));
        }
        return true;
    }
    const bool white = L.photometric == PHOTOMETRIC_MINISWHITE;
    for (int i = 0; i < n; ++i) {
        uint8_t v = uint8_t(i * 255 / (n - 1));
        if (white) v = uint8_t(255 - v);
        SetPaletteColor(rec, i, v, v, v);
    }
    return true;
}

// Converts `count` pixels of one row, or of a tile's part of it, from the file's samples to the
// picture's layout: planes point at the first of those pixels in each plane, out at its place in
// the picture's row. False when a palette index lies outside the colour map.
bool ConvertPixels(const Layout &L, int bpp, bool associated, const uint8_t *const *planes, uint32_t count, uint8_t *out)
{
    const bool separate = L.planar == PLANARCONFIG_SEPARATE;
    SampleReader sample{L};
    if (bpp <= 8 && L.bps <= 8) {
        std::memcpy(out, planes[0], (size_t(count) * L.bps + 7) / 8);
        return L.photometric != PHOTOMETRIC_PALETTE || IndicesWithin(out, count, L.bps, L.mapEntries);
    }
    if (bpp == 8) { // 16-bit grey
        for (uint32_t x = 0; x < count; ++x) out[x] = sample(planes, int(x), 0);
        return true;
    }
    if (L.bps == 8 && !separate && L.photometric == PHOTOMETRIC_RGB && (bpp == 24 || !associated)) {
        // The common case, 8-bit RGB(A) in one plane: reorder the samples.
        const uint8_t *s = planes[0];
        const int step = bpp / 8;
        for (uint32_t x = 0; x < count; ++x, s += L.spp, out += step) {
            out[0] = s[2], out[1] = s[1], out[2] = s[0];
            if (step == 4) out[3] = s[3];
        }
        return true;
    }
    const bool grey = L.photometric != PHOTOMETRIC_RGB;
    const bool white = L.photometric == PHOTOMETRIC_MINISWHITE;
    const int alphaSample = grey ? 1 : 3;
    for (uint32_t x = 0; x < count; ++x, out += bpp / 8) {
        uint8_t c[3];
        for (int s = 0; s < 3; ++s) c[s] = sample(planes, int(x), grey ? 0 : s);
        if (white) c[0] = c[1] = c[2] = uint8_t(255 - c[0]);
        if (bpp == 32) {
            const uint8_t a = sample(planes, int(x), alphaSample);
            if (associated)
                for (uint8_t &v : c) v = Unpremultiply(v, a);
            out[3] = a;
        }
        out[0] = c[2], out[1] = c[1], out[2] = c[0];
    }
    return true;
}

// Where sample s of a separate-plane file goes in a pixel of the picture (-1: nowhere), and
// whether it goes to the three colour bytes at once (grey).
int SampleByte(const Layout &L, int bpp, int s, bool &allColours)
{
    allColours = false;
    if (L.photometric == PHOTOMETRIC_RGB) return s < 3 ? 2 - s : (s == 3 && bpp == 32 ? 3 : -1);
    if (s == 0) {
        allColours = bpp > 8;
        return 0;
    }
    return s == 1 && bpp == 32 ? 3 : -1;
}

// Strips of separate planes are read plane by plane (reading them row by row would restart a
// plane's strip for every row); each plane's samples go straight to their byte of the picture,
// and what needs all samples of a pixel (min-is-white, associated alpha) follows afterwards.
bool FinishSeparatePlanes(const Layout &L, int bpp, bool associated, DibRecord *rec)
{
    const bool white = L.photometric == PHOTOMETRIC_MINISWHITE;
    if (!white && !(bpp == 32 && associated)) return true;
    const int step = bpp / 8;
    for (uint32_t y = 0; y < L.h; ++y) {
        uint8_t *p = Row(rec, int(y));
        for (uint32_t x = 0; x < L.w; ++x, p += step) {
            if (white)
                for (int i = 0; i < 3 && i < step; ++i) p[i] = uint8_t(255 - p[i]);
            if (bpp == 32 && associated)
                for (int i = 0; i < 3; ++i) p[i] = Unpremultiply(p[i], p[3]);
        }
    }
    return true;
}

// Reads the picture straight into rec: strips row by row through one row buffer, tiles one at a
// time through one tile buffer per plane. With rec null it only decodes everything (a first
// pass that proves the data can produce the picture before the picture is allocated).
bool ReadDirect(TIFF *tif, const Layout &L, int bpp, bool associated, DibRecord *rec)
{
    const bool separate = L.planar == PLANARCONFIG_SEPARATE;
    const int planes = separate ? L.spp : 1;
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes <= 0) return false;
    const bool tiled = TIFFIsTiled(tif);
    ProgressRows progress(rec ? int(L.h) * (tiled ? 1 : planes) : 0);
    if (!tiled) {
        if (uint64_t(lineBytes) > L.budget) return false;
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        const uint8_t *plane[1] = {line.data()};
        for (int p = 0; p < planes; ++p) {
            bool allColours = false;
            const int target = SampleByte(L, bpp, p, allColours);
            for (uint32_t y = 0; y < L.h; ++y) {
                if (TIFFReadScanline(tif, line.data(), y, uint16_t(p)) < 0) return false;
                if (!rec) continue;
                uint8_t *out = Row(rec, int(y));
                if (planes == 1) { // contiguous samples, or a single one
                    if (!ConvertPixels(L, bpp, associated, plane, L.w, out)) return false;
                } else if (target >= 0) {
                    const int step = bpp / 8;
                    for (uint32_t x = 0; x < L.w; ++x) {
                        uint8_t v = line[x];
                        if (L.bps == 16) {
                            uint16_t wide;
                            std::memcpy(&wide, line.data() + 2 * size_t(x), 2);
                            v = Scale16(wide);
                        }
                        uint8_t *px = out + size_t(x) * step;
                        if (allColours) px[0] = px[1] = px[2] = v;
                        else px[target] = v;
                    }
                }
                progress.Row(int(uint32_t(p) * L.h + y));
            }
        }
        return !rec || planes == 1 || FinishSeparatePlanes(L, bpp, associated, rec);
    }
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tileBytes = TIFFTileSize(tif), tileRow = TIFFTileRowSize(tif);
    if (tw == 0 || th == 0 || tileBytes <= 0 || tileRow <= 0 || uint64_t(tileBytes) * planes > L.budget) return false;
    std::vector<uint8_t> tiles(static_cast<size_t>(tileBytes) * planes);
    const int pixelBits = rec ? bpp : 0;
    for (uint32_t y0 = 0; y0 < L.h; y0 += th) {
        const uint32_t rows = std::min(th, L.h - y0);
        for (uint32_t x0 = 0; x0 < L.w; x0 += tw) {
            for (int p = 0; p < planes; ++p)
                if (TIFFReadTile(tif, tiles.data() + size_t(tileBytes) * p, x0, y0, 0, uint16_t(p)) < 0) return false;
            if (!rec) continue;
            const uint32_t count = std::min(tw, L.w - x0);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t *plane[16];
                for (int p = 0; p < planes && p < 16; ++p) plane[p] = tiles.data() + size_t(tileBytes) * p + size_t(tileRow) * r;
                uint8_t *out = Row(rec, int(y0 + r)) + size_t(uint64_t(x0) * pixelBits / 8);
                if (!ConvertPixels(L, bpp, associated, plane, count, out)) return false;
            }
        }
        if (rec) progress.Row(int(y0 + rows - 1));
    }
    return true;
}

// libtiff's RGBA reader, for everything the direct path does not handle. It writes its raster
// (R, G, B, A bytes, associated alpha) band by band straight into a 32-bit picture, whose rows
// have the same length; the bytes are then put in the picture's order, and a picture without
// transparency is narrowed to 24 bits in place. The raster comes in the stored row order (the
// orientation is applied afterwards like for the direct path).
bool ReadRgba(TIFF *tif, const Layout &L, DibRecord *rec)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message)) return false;
    if (uint64_t(L.w) * L.h * 4 > L.budget) return false;
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 1, message)) return false;
    // libtiff only flips; asking for the orientation of the file's own group reads unflipped.
    static const uint16_t kGroup[9] = {1, 1, 2, 3, 4, 1, 2, 3, 4};
    img.req_orientation = kGroup[L.orientation <= 8 ? L.orientation : 1];
    uint32_t band = 0;
    if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<uint32_t>(band, 1, L.h);
    band *= std::max<uint32_t>(1, 64 / band);
    bool ok = AllocDib(rec, int(L.w), int(L.h), 32) && size_t(rec->Stride) == size_t(L.w) * 4;
    ProgressRows progress(int(L.h));
    progress.Row(0);
    for (uint32_t y0 = 0; ok && y0 < L.h; y0 += band) {
        const uint32_t rows = std::min(band, L.h - y0);
        img.row_offset = int(y0);
        img.col_offset = 0;
        ok = TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t *>(Row(rec, int(y0))), L.w, rows) != 0;
        progress.Row(int(y0 + rows - 1));
    }
    TIFFRGBAImageEnd(&img);
    if (!ok) return false;
    bool alpha = false;
    for (uint32_t y = 0; y < L.h; ++y) {
        uint8_t *p = Row(rec, int(y));
        for (uint32_t x = 0; x < L.w; ++x, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            const uint8_t a = uint8_t(TIFFGetA(v));
            p[0] = Unpremultiply(uint8_t(TIFFGetB(v)), a), p[1] = Unpremultiply(uint8_t(TIFFGetG(v)), a);
            p[2] = Unpremultiply(uint8_t(TIFFGetR(v)), a), p[3] = a;
            alpha = alpha || a != 255;
        }
    }
    return alpha || NarrowToRgb(rec);
}

void ReadResolution(TIFF *tif, DibRecord *rec)
{
    float xr = 0, yr = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr)) return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_INCH) SetPixelsPerMeter(rec, xr / 0.0254, yr / 0.0254);
    else if (unit == RESUNIT_CENTIMETER) SetPixelsPerMeter(rec, xr * 100.0, yr * 100.0);
}

// Bytes of pixel data: every strip or tile as far as the file holds it, all together at most
// the file (strips may share their bytes).
uint64_t PixelDataBytes(TIFF *tif, uint64_t fileSize)
{
    const uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t total = 0;
    for (uint32_t i = 0; i < pieces && total < fileSize; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i), count = TIFFGetStrileByteCount(tif, i);
        if (offset < fileSize) total += std::min(count, fileSize - offset);
    }
    return std::min(total, fileSize);
}

bool Decode(TIFF *tif, const uint8_t *data, size_t fileSize, DibRecord *rec)
{
    Layout L;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &L.w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &L.h)) return false;
    if (!SizeAllowed(L.w, L.h)) return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &L.bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &L.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &L.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &L.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &L.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &L.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &L.extras, &L.extraTypes);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &L.photometric))
        L.photometric = L.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (L.spp == 0 || L.spp > 16 || L.bps == 0 || L.bps > 32) return false;
    if (!TIFFIsCODECConfigured(L.compression)) return false;
    const bool fax = L.compression == COMPRESSION_CCITTRLE || L.compression == COMPRESSION_CCITTFAX3
        || L.compression == COMPRESSION_CCITTFAX4 || L.compression == COMPRESSION_CCITTRLEW;
    if (fax && (L.bps != 1 || L.spp != 1)) return false;
    L.budget = (4u << 20) + PixelDataBytes(tif, fileSize) * MaxExpansion(L.compression);
    const Declared declared = ReadDeclared(data, fileSize);
    if (declared.photometric == PHOTOMETRIC_PALETTE && L.photometric != PHOTOMETRIC_PALETTE) return false;
    if (L.photometric == PHOTOMETRIC_PALETTE) L.mapEntries = declared.mapEntries;

    bool alpha = false, associated = false;
    const int bpp = DirectDepth(L, alpha, associated);
    bool ok;
    try {
        if (bpp) {
            const uint64_t stride = (uint64_t(L.w) * bpp + 31) / 32 * 4;
            ok = stride * L.h <= L.budget;
            // A picture beyond the fixed allowance is only allocated once a first pass has
            // decoded all of the file's data: data that cannot produce it costs no more than
            // its row or tile buffers.
            if (ok && stride * L.h > kFirstPassFrom) ok = ReadDirect(tif, L, bpp, associated, nullptr);
            ok = ok && AllocDib(rec, int(L.w), int(L.h), bpp);
            ok = ok && (bpp > 8 || SetTables(tif, L, rec)) && ReadDirect(tif, L, bpp, associated, rec);
        } else {
            ok = ReadRgba(tif, L, rec);
        }
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    if (!ok) return false;
    ReadResolution(tif, rec);
    return ApplyOrientation(rec, L.orientation);
}

} // namespace

bool DecodeTiff(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size < 8) return false;
    TiffMemoryFile file;
    file.readData = data;
    file.size = size;
    std::unique_ptr<TIFF, TiffCloser> tif(OpenTiffMemory(file, "rm"));
    const bool ok = tif && Decode(tif.get(), data, size, rec);
    if (!ok) {
        deldib(rec);
        std::memset(rec, 0, sizeof(*rec));
    }
    return ok;
}

namespace {

bool Encode(TIFF *tif, const DibRecord *rec)
{
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    const bool palette = bpp <= 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(palette ? bpp : 8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(palette ? 1 : bpp / 8));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (!palette) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    if (bpp == 32) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (palette) {
        std::vector<uint16_t> r(size_t(1) << bpp), g(r.size()), b(r.size());
        for (size_t i = 0; i < r.size(); ++i) {
            const uint32_t c = PaletteColor(rec, int(i));
            r[i] = uint16_t((c & 0xFF) * 257);
            g[i] = uint16_t(((c >> 8) & 0xFF) * 257);
            b[i] = uint16_t(((c >> 16) & 0xFF) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const auto *header = static_cast<const PictoraInfoHeader *>(rec->Info);
    if (header->biXPelsPerMeter > 0 && header->biYPelsPerMeter > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(header->biXPelsPerMeter / 100.0));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(header->biYPelsPerMeter / 100.0));
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

    const int step = bpp / 8;
    std::vector<uint8_t> line(size_t(w) * (palette ? 1 : step) + 4);
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *src = Row(rec, y);
        if (palette) {
            std::memcpy(line.data(), src, size_t((int64_t(w) * bpp + 7) / 8));
        } else {
            uint8_t *dst = line.data();
            for (int x = 0; x < w; ++x, src += step, dst += step) {
                dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
                if (step == 4) dst[3] = src[3];
            }
        }
        if (TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) < 0) return false;
        progress.Row(y);
    }
    return TIFFWriteDirectory(tif) == 1;
}

} // namespace

bool EncodeTiff(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int bpp = rec->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    std::vector<uint8_t> bytes;
    TiffMemoryFile file;
    file.written = &bytes;
    bool ok = false;
    try {
        std::unique_ptr<TIFF, TiffCloser> tif(OpenTiffMemory(file, "w"));
        ok = tif && Encode(tif.get(), rec);
        tif.reset();
        ok = ok && !file.failed;
        if (ok) out.insert(out.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    return ok;
}

} // namespace pictora
