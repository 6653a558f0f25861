// Writing Windows bitmaps: plain BMP/DIB files and RLE8-compressed ones.
//
// EncodeBmp/EncodeDib: file header, 40-byte info header, full colour table (2, 16 or 256
// entries) and bottom-up rows. 32-bit pictures get a 108-byte (V4) header with BI_BITFIELDS
// and an alpha mask, so readers know the fourth byte is alpha.
//
// EncodeRle: an 8-bit BI_RLE8 file. 1/4-bit pictures are widened to 8-bit indices with the
// same colours (the table has 2 or 16 entries); 24/32-bit pictures of at most 256 colours get
// an exact table; pictures with more colours are reduced to 256 colours with libimagequant
// (dithered). Alpha is not kept.
#include "Codecs.h"
#include "LegacyCodecUtil.h"

#include <cstring>

namespace pictora {

namespace {

bool WritableRecord(const DibRecord *rec)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int b = rec->BitCount;
    return b == 1 || b == 4 || b == 8 || b == 24 || b == 32;
}

void PutFileHeader(std::vector<uint8_t> &out, uint32_t fileSize, uint32_t offBits)
{
    out.push_back('B');
    out.push_back('M');
    PutU32LE(out, fileSize);
    PutU32LE(out, 0);
    PutU32LE(out, offBits);
}

void PutInfoHeader(std::vector<uint8_t> &out, const DibRecord *rec, uint32_t headerSize, int bpp, uint32_t compression,
                   uint32_t sizeImage, uint32_t colours)
{
    const auto *src = static_cast<const PictoraInfoHeader *>(rec->Info);
    PutU32LE(out, headerSize);
    PutU32LE(out, uint32_t(rec->Width));
    PutU32LE(out, uint32_t(rec->Height)); // positive: bottom-up rows
    PutU16LE(out, 1);
    PutU16LE(out, uint16_t(bpp));
    PutU32LE(out, compression);
    PutU32LE(out, sizeImage);
    PutU32LE(out, uint32_t(src->biXPelsPerMeter > 0 ? src->biXPelsPerMeter : 3780));
    PutU32LE(out, uint32_t(src->biYPelsPerMeter > 0 ? src->biYPelsPerMeter : 3780));
    PutU32LE(out, colours);
    PutU32LE(out, 0);
}

void PutTable(std::vector<uint8_t> &out, const std::vector<uint32_t> &colours)
{
    for (uint32_t c : colours) {
        out.push_back(uint8_t(c >> 16));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c));
        out.push_back(0);
    }
}

void PatchU32LE(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Length of the run of equal bytes at p (at most limit).
int RunAt(const uint8_t *p, int left, int limit)
{
    int n = 1;
    while (n < left && n < limit && p[n] == p[0]) ++n;
    return n;
}

// One row of RLE8 codes: runs of three or more equal bytes as encoded runs, the rest as
// absolute runs (which need at least three bytes) or single-pixel runs.
void EncodeRleRow(const uint8_t *row, int w, std::vector<uint8_t> &out)
{
    int i = 0;
    while (i < w) {
        const int run = RunAt(row + i, w - i, 255);
        if (run >= 3) {
            out.push_back(uint8_t(run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        int j = i;
        while (j < w && j - i < 255 && RunAt(row + j, w - j, 3) < 3) ++j;
        const int n = j - i;
        if (n >= 3) {
            out.push_back(0);
            out.push_back(uint8_t(n));
            out.insert(out.end(), row + i, row + j);
            if (n & 1) out.push_back(0);
        } else {
            for (int k = i; k < j; ++k) {
                out.push_back(1);
                out.push_back(row[k]);
            }
        }
        i = j;
    }
}

} // namespace

bool EncodeBmp(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!WritableRecord(rec)) return false;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    const uint32_t stride = uint32_t(((uint64_t(w) * bpp + 31) / 32) * 4);
    const uint32_t rowBytes = uint32_t((uint64_t(w) * bpp + 7) / 8);
    std::vector<uint32_t> colours;
    if (bpp <= 8)
        for (int i = 0; i < (1 << bpp); ++i) colours.push_back(PaletteColor(rec, i));
    const uint32_t headerSize = bpp == 32 ? 108 : 40;
    const uint32_t offBits = 14 + headerSize + 4 * uint32_t(colours.size());
    const uint64_t fileSize = offBits + uint64_t(stride) * uint64_t(h);
    if (fileSize > 0xFFFFFFFFu) return false;

    out.reserve(out.size() + size_t(fileSize));
    PutFileHeader(out, uint32_t(fileSize), offBits);
    PutInfoHeader(out, rec, headerSize, bpp, bpp == 32 ? 3 /* BI_BITFIELDS */ : 0, stride * uint32_t(h),
                  uint32_t(colours.size()));
    if (bpp == 32) {
        PutU32LE(out, 0x00FF0000); // red, green, blue and alpha masks
        PutU32LE(out, 0x0000FF00);
        PutU32LE(out, 0x000000FF);
        PutU32LE(out, 0xFF000000);
        PutU32LE(out, 0x73524742); // LCS_sRGB
        out.insert(out.end(), 36 + 12, 0); // no endpoints, no gamma
    }
    PutTable(out, colours);
    ProgressRows progress(h);
    for (int y = h - 1; y >= 0; --y) {
        progress.Row(h - 1 - y);
        const uint8_t *row = Row(rec, y);
        out.insert(out.end(), row, row + rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return true;
}

bool EncodeDib(const DibRecord *rec, std::vector<uint8_t> &out) { return EncodeBmp(rec, out); }

bool EncodeRle(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!WritableRecord(rec)) return false;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> indices;
    if (!IndexedCopy(rec, true, colours, indices)) return false;
    const int w = rec->Width, h = rec->Height;
    const uint32_t offBits = 14 + 40 + 4 * uint32_t(colours.size());

    const size_t base = out.size();
    PutFileHeader(out, 0, offBits);
    PutInfoHeader(out, rec, 40, 8, 1 /* BI_RLE8 */, 0, uint32_t(colours.size()));
    PutTable(out, colours);
    ProgressRows progress(h);
    for (int y = h - 1; y >= 0; --y) {
        progress.Row(h - 1 - y);
        EncodeRleRow(indices.data() + size_t(y) * size_t(w), w, out);
        out.push_back(0);
        out.push_back(y > 0 ? 0 : 1); // end of line, or end of picture after the last row
    }
    const size_t fileSize = out.size() - base;
    if (fileSize > 0xFFFFFFFFu) return false;
    PatchU32LE(out, base + 2, uint32_t(fileSize));
    PatchU32LE(out, base + 14 + 20, uint32_t(fileSize - offBits));
    return true;
}

} // namespace pictora
