// GIF writing through giflib: pictures of up to 256 colours get an exact table (palette pictures
// keep theirs); others are quantised with libimagequant. Pixels with alpha below 128 use a
// transparent index.
#include "Codecs.h"
#include "ExactPalette.h"

#include <array>
#include <unordered_map>

#include <gif_lib.h>
#include <libimagequant.h>

namespace pictora {

namespace {

using Table = std::vector<uint32_t>; // 0x00BBGGRR

// giflib's output callback: appends the n bytes to the vector held in UserData and returns n, or
// returns 0 when the vector cannot grow, so giflib sees a short write and the encode fails instead
// of throwing through C code.
int WriteOutput(GifFileType *gif, const GifByteType *data, int n)
{
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    try {
        out->insert(out->end(), data, data + n);
    } catch (...) {
        return 0;
    }
    return n;
}

// Reads a stored blue-green-red pixel as 0x00BBGGRR, the layout of every table here; any alpha
// byte is ignored.
inline uint32_t PixelAt(const uint8_t *p) { return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16); }

// Exact table for a 32-bit picture with transparent pixels: at most 255 colours plus one
// transparent entry. False when there are more colours.
bool ExactWithTransparency(const DibRecord *rec, Table &colours, std::vector<uint8_t> &indices, int &transparent)
{
    std::unordered_map<uint32_t, uint8_t> seen;
    // Entry 0 is kept for transparency: pixels with alpha below 128 are skipped and keep the index
    // 0 they were filled with.
    colours.assign(1, 0);
    transparent = 0;
    indices.assign(size_t(rec->Width) * size_t(rec->Height), 0);
    for (int y = 0; y < rec->Height; ++y) {
        const uint8_t *p = Row(rec, y);
        uint8_t *out = indices.data() + size_t(y) * size_t(rec->Width);
        for (int x = 0; x < rec->Width; ++x, p += 4) {
            if (p[3] < 128) continue;
            const uint32_t c = PixelAt(p);
            auto it = seen.find(c);
            if (it == seen.end()) {
                // Entry 0 plus 255 colours fill the table, so a 256th distinct opaque colour fails
                // and the caller quantises instead.
                if (colours.size() >= 256) return false;
                it = seen.emplace(c, uint8_t(colours.size())).first;
                colours.push_back(c);
            }
            out[x] = it->second;
        }
    }
    return true;
}

// A quantised table of at most 256 colours, with dithering.
bool Quantise(const DibRecord *rec, bool alpha, Table &colours, std::vector<uint8_t> &indices, int &transparent)
{
    // step is 3 or 4 bytes per pixel; p[3] is only read when alpha is set, which happens only for
    // 32-bit pictures.
    const int w = rec->Width, h = rec->Height, step = rec->BitCount / 8;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = Row(rec, y);
        uint8_t *q = rgba.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, p += step, q += 4) {
            // Mostly clear pixels become fully transparent black, so they share one clear palette
            // entry rather than spreading over many.
            const bool clear = alpha && p[3] < 128;
            q[0] = clear ? 0 : p[2];
            q[1] = clear ? 0 : p[1];
            q[2] = clear ? 0 : p[0];
            q[3] = clear ? 0 : 255;
        }
    }
    liq_attr *attr = liq_attr_create();
    if (!attr) return false;
    liq_set_max_colors(attr, 256);
    liq_image *image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
    liq_result *result = nullptr;
    bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
    if (ok) {
        // Dithering is set on the result before remapping, so it governs the indices written just
        // below.
        liq_set_dithering_level(result, 1.0f);
        indices.resize(size_t(w) * size_t(h));
        ok = liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK;
    }
    if (ok) {
        const liq_palette *pal = liq_get_palette(result);
        colours.clear();
        transparent = -1;
        for (unsigned i = 0; i < pal->count; ++i) {
            const liq_color &c = pal->entries[i];
            colours.push_back(uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16));
            // The first mostly clear entry becomes the one transparent index, since the graphic
            // control extension can name only one.
            if (c.a < 128 && transparent < 0) transparent = int(i);
        }
        // Every nearly clear entry shows as the one transparent index.
        if (transparent >= 0)
            for (uint8_t &v : indices)
                if (pal->entries[v].a < 128) v = uint8_t(transparent);
    }
    if (result) liq_result_destroy(result);
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    return ok && !colours.empty();
}

// A palette picture's entries that are mostly clear all show as the first of them, the one
// transparent index; -1 when every entry is mostly opaque.
int ClearPaletteIndex(const DibRecord *rec, std::vector<uint8_t> &indices)
{
    // Entries past the picture's palette size stay not clear, so indices pointing there are left
    // as they are.
    std::array<bool, 256> clear{};
    int first = -1;
    for (int i = 0; i < PaletteSize(rec) && i < 256; ++i) {
        clear[size_t(i)] = PaletteAlpha(rec, i) < 128;
        if (clear[size_t(i)] && first < 0) first = i;
    }
    if (first >= 0)
        for (uint8_t &v : indices)
            if (clear[v]) v = uint8_t(first);
    return first;
}

// Assumes 32-bit rows of four bytes per pixel; EncodeGif calls it only when BitCount is 32.
bool HasClearPixels(const DibRecord *rec)
{
    for (int y = 0; y < rec->Height; ++y) {
        const uint8_t *p = Row(rec, y) + 3;
        for (int x = 0; x < rec->Width; ++x, p += 4)
            if (*p < 128) return true;
    }
    return false;
}

} // namespace

bool EncodeGif(const DibRecord *rec, std::vector<uint8_t> &out)
{
    if (!rec || !rec->Bits || !rec->Info || rec->Width <= 0 || rec->Height <= 0) return false;
    const int bpp = rec->BitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    Table colours;
    std::vector<uint8_t> indices;
    int transparent = -1;
    try {
        // A 32-bit picture whose pixels all have alpha of 128 or more goes the opaque way, and its
        // alpha is dropped.
        const bool alpha = bpp == 32 && HasClearPixels(rec);
        bool ok = alpha ? ExactWithTransparency(rec, colours, indices, transparent) : BuildExactPalette(rec, colours, indices);
        // Palette pictures are not quantised: their exact table can fail only on an empty record,
        // which was refused above.
        if (!ok && bpp > 8) ok = Quantise(rec, alpha, colours, indices, transparent);
        if (!ok) return false;
        // Palette pictures take their transparency from table alpha, not from
        // ExactWithTransparency.
        if (bpp <= 8) transparent = ClearPaletteIndex(rec, indices);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Smallest table size, a power of two, that holds every colour, at least 2 entries: 3 colours
    // give bits 2 (4 entries), 1 colour gives bits 1, 256 colours give bits 8.
    int bits = 1;
    while ((1u << bits) < colours.size()) ++bits;
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) return false;
    // Padding entries beyond the used colours are black.
    for (int i = 0; i < map->ColorCount; ++i) map->Colors[i] = GifColorType{0, 0, 0};
    for (size_t i = 0; i < colours.size(); ++i) {
        map->Colors[i].Red = GifByteType(colours[i]);
        map->Colors[i].Green = GifByteType(colours[i] >> 8);
        map->Colors[i].Blue = GifByteType(colours[i] >> 16);
    }

    std::vector<uint8_t> bytes;
    int err = 0;
    GifFileType *gif = EGifOpen(&bytes, WriteOutput, &err);
    bool ok = gif != nullptr;
    if (ok) {
        // Transparency needs the graphic control extension, so the GIF89 version is asked for only
        // then.
        EGifSetGifVersion(gif, transparent >= 0);
        ok = EGifPutScreenDesc(gif, rec->Width, rec->Height, bits, 0, map) == GIF_OK;
        if (ok && transparent >= 0) {
            // Flags 0x01 set only the transparent-index bit (disposal 0); the delay is 0.
            const GifByteType gce[4] = {0x01, 0, 0, GifByteType(transparent)};
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK;
        }
        // One non-interlaced image covers the whole screen and uses the global table.
        ok = ok && EGifPutImageDesc(gif, 0, 0, rec->Width, rec->Height, false, nullptr) == GIF_OK;
        ProgressRows progress(rec->Height);
        for (int y = 0; ok && y < rec->Height; ++y) {
            // Each line is Width indices, rows top-down, as both table builders lay them out.
            ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(rec->Width), rec->Width) == GIF_OK;
            progress.Row(y);
        }
        // The file is closed even after a failed step so giflib frees it; a failure while closing
        // also fails the encode.
        if (EGifCloseFile(gif, &err) == GIF_ERROR) ok = false;
    }
    GifFreeMapObject(map);
    if (!ok) return false;
    // out only grows on success; a failed encode leaves it as it was.
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
}


} // namespace pictora
