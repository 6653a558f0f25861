// Helpers shared by the readers and writers of the older formats (BMP, TGA, PCX, IFF).
#include "LegacyCodecUtil.h"

#include "ExactPalette.h"

#include <cstring>
#include <libimagequant.h>

namespace pictora {

// Releases whatever the record holds before zeroing it, so no stale Bits or Info pointer is left
// behind; the false return lets readers end with a single return statement.
bool Fail(DibRecord *rec)
{
    deldib(rec);
    std::memset(rec, 0, sizeof(*rec));
    return false;
}

bool DropMeaninglessAlpha(DibRecord *rec)
{
    // Only 32-bit pictures carry an alpha byte; any other depth counts as success and is left
    // unchanged.
    if (rec->BitCount != 32) return true;
    bool notOpaque = false, notClear = false;
    for (int y = 0; y < rec->Height; ++y) {
        // Offset 3 is the alpha byte of each 4-byte pixel; the first three bytes are the colour
        // that the copy loop below keeps.
        const uint8_t *p = Row(rec, y) + 3;
        for (int x = 0; x < rec->Width; ++x, p += 4) {
            notOpaque |= *p != 255;
            notClear |= *p != 0;
        }
        // Checking after each row stops the scan early; for example, one pixel with alpha 128 sets
        // both flags at once.
        if (notOpaque && notClear) return true; // real transparency: keep it
    }
    DibRecord copy;
    // A failed allocation also frees the original, so the caller gets false and an empty record.
    if (!AllocDib(&copy, rec->Width, rec->Height, 24)) return Fail(rec);
    for (int y = 0; y < rec->Height; ++y) {
        const uint8_t *s = Row(rec, y);
        uint8_t *d = Row(&copy, y);
        for (int x = 0; x < rec->Width; ++x, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    // The original is freed only after the copy is complete, and the record then takes over the
    // 24-bit buffers.
    deldib(rec);
    *rec = copy;
    return true;
}

namespace {

bool Quantise(const DibRecord *rec, std::vector<uint32_t> &colours, std::vector<uint8_t> &indices)
{
    const int w = rec->Width, h = rec->Height, step = rec->BitCount / 8;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Row(rec, y);
        uint8_t *d = rgba.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, s += step, d += 4) {
            // libimagequant takes RGBA, so the stored byte order is reversed and alpha is forced
            // opaque; that is why the palette has no transparency.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }
    bool ok = false;
    liq_attr *attr = liq_attr_create();
    if (!attr) return false;
    liq_set_max_colors(attr, 256);
    liq_image *image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
    liq_result *result = nullptr;
    if (image && liq_image_quantize(image, attr, &result) == LIQ_OK) {
        liq_set_dithering_level(result, 1.0f);
        indices.assign(size_t(w) * size_t(h), 0);
        if (liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK) {
            const liq_palette *pal = liq_get_palette(result);
            colours.clear();
            // Each entry is packed with red in the low byte, then green and blue, and the top byte
            // stays zero.
            for (unsigned i = 0; i < pal->count && i < 256; ++i)
                colours.push_back(uint32_t(pal->entries[i].r) | (uint32_t(pal->entries[i].g) << 8)
                                  | (uint32_t(pal->entries[i].b) << 16));
            ok = !colours.empty();
        }
        liq_result_destroy(result);
    }
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    // On any failure both outputs are emptied, so the caller cannot keep a half-filled table.
    if (!ok) {
        colours.clear();
        indices.clear();
    }
    return ok;
}

} // namespace

bool IndexedCopy(const DibRecord *rec, bool quantise, std::vector<uint32_t> &colours, std::vector<uint8_t> &indices)
{
    // The exact table is tried first; libimagequant is reached only when that fails, quantising is
    // allowed and the depth is 24 or 32.
    if (BuildExactPalette(rec, colours, indices)) return true;
    if (!quantise || !rec || !rec->Bits || (rec->BitCount != 24 && rec->BitCount != 32)) return false;
    return Quantise(rec, colours, indices);
}

} // namespace pictora
