// Writing Amiga IFF pictures.
//
// EncodeIlbm: FORM ILBM, ByteRun1. Palette pictures keep their depth (1, 4 or 8 planes) and
// their whole colour table as CMAP; 24-bit pictures become 24-plane "deep" ILBMs (8 planes each
// of red, green and blue, no CMAP); 32-bit pictures are written the same way, without alpha.
//
// EncodeLbm: FORM PBM (Deluxe Paint chunky 8-bit), ByteRun1. 1/4-bit pictures are widened to
// 8-bit indices with the same colours (a CMAP of 2 or 16 entries); 24/32-bit pictures of at most
// 256 colours get an exact CMAP, pictures with more colours are reduced to 256 colours with
// libimagequant (dithered). Alpha is not kept. Each packed row holds exactly the width (no pad
// byte), which is what netpbm and FFmpeg read.
#include "Codecs.h"
#include "IffByteRun.h"
#include "IffPlanes.h"
#include "LegacyCodecUtil.h"


namespace pictora {

namespace {

bool Writable(const DibRecord *rec)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    if (rec->Width > 65535 || rec->Height > 65535) return false;
    const int b = rec->BitCount;
    return b == 1 || b == 4 || b == 8 || b == 24 || b == 32;
}

// Starts a chunk and returns where its length goes.
size_t BeginChunk(std::vector<uint8_t> &out, const char *id)
{
    out.insert(out.end(), id, id + 4);
    PutU32BE(out, 0);
    return out.size() - 4;
}

// Fills in the chunk's length and pads it to an even size.
void EndChunk(std::vector<uint8_t> &out, size_t lengthAt)
{
    const size_t len = out.size() - lengthAt - 4;
    for (int i = 0; i < 4; ++i) out[lengthAt + i] = uint8_t(len >> (24 - 8 * i));
    if (len & 1) out.push_back(0);
}

void PutBitmapHeader(std::vector<uint8_t> &out, int w, int h, int planes)
{
    const size_t at = BeginChunk(out, "BMHD");
    PutU16BE(out, uint16_t(w));
    PutU16BE(out, uint16_t(h));
    PutU32BE(out, 0);          // position
    PutU8(out, uint8_t(planes));
    PutU8(out, 0);             // no mask
    PutU8(out, 1);             // ByteRun1
    PutU8(out, 0);
    PutU16BE(out, 0);          // transparent colour
    PutU8(out, 1);             // square pixels
    PutU8(out, 1);
    PutU16BE(out, uint16_t(w)); // page size
    PutU16BE(out, uint16_t(h));
    EndChunk(out, at);
}

void PutColourMap(std::vector<uint8_t> &out, const std::vector<uint32_t> &colours)
{
    const size_t at = BeginChunk(out, "CMAP");
    for (uint32_t c : colours) {
        PutU8(out, uint8_t(c));
        PutU8(out, uint8_t(c >> 8));
        PutU8(out, uint8_t(c >> 16));
    }
    EndChunk(out, at);
}

bool FinishForm(std::vector<uint8_t> &out, size_t formAt)
{
    if (out.size() - formAt - 4 > 0xFFFFFFFFu) return false;
    EndChunk(out, formAt);
    return true;
}

} // namespace

bool EncodeIlbm(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!Writable(rec)) return false;
    const int w = rec->Width, h = rec->Height, bpp = rec->BitCount;
    const int planes = bpp <= 8 ? bpp : 24;
    const size_t planeBytes = size_t((w + 15) / 16) * 2;

    const size_t form = BeginChunk(out, "FORM");
    out.insert(out.end(), {'I', 'L', 'B', 'M'});
    PutBitmapHeader(out, w, h, planes);
    if (bpp <= 8) {
        std::vector<uint32_t> colours;
        for (int i = 0; i < (1 << bpp); ++i) colours.push_back(PaletteColor(rec, i));
        PutColourMap(out, colours);
    }
    const size_t body = BeginChunk(out, "BODY");
    // Chunky bytes per group of eight planes (indices, or red, green and blue), padded to whole
    // plane bytes, then one plane at a time.
    const int groups = (planes + 7) / 8;
    std::vector<uint8_t> chunky[3];
    for (int g = 0; g < groups; ++g) chunky[g].assign(planeBytes * 8, 0);
    std::vector<uint8_t> plane(planeBytes);
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        const uint8_t *row = Row(rec, y);
        if (bpp <= 8) {
            for (int x = 0; x < w; ++x) chunky[0][x] = IndexAt(row, bpp, x);
        } else {
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x, row += step) {
                chunky[0][x] = row[2];
                chunky[1][x] = row[1];
                chunky[2][x] = row[0];
            }
        }
        for (int p = 0; p < planes; ++p) {
            ChunkyToPlane(chunky[p / 8].data(), p % 8, planeBytes, plane.data());
            PackByteRun1(plane.data(), planeBytes, out);
        }
    }
    EndChunk(out, body);
    return FinishForm(out, form);
}

bool EncodeLbm(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!Writable(rec)) return false;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> indices;
    if (!IndexedCopy(rec, true, colours, indices)) return false;
    const int w = rec->Width, h = rec->Height;

    const size_t form = BeginChunk(out, "FORM");
    out.insert(out.end(), {'P', 'B', 'M', ' '});
    PutBitmapHeader(out, w, h, 8);
    PutColourMap(out, colours);
    const size_t body = BeginChunk(out, "BODY");
    ProgressRows progress(h);
    for (int y = 0; y < h; ++y) { // packed rows hold exactly the width, as readers expect
        progress.Row(y);
        PackByteRun1(indices.data() + size_t(y) * size_t(w), size_t(w), out);
    }
    EndChunk(out, body);
    return FinishForm(out, form);
}

} // namespace pictora
