// GIF reading through giflib (writing is in GifWriter.cpp).
//
// Reading gives the first frame as a viewer shows it: the images up to and including the
// first one with a display delay are painted onto the logical screen (disposal methods
// honoured, frames clipped to the screen). A picture without any transparent pixel becomes an
// 8-bit palette picture when one colour table served all painted images, otherwise 24 bits;
// transparency (transparent index, uncovered screen) gives 32 bits with alpha.
// Damaged files: data that runs out or breaks inside pixel data ends the decode and keeps what
// was painted (the rest stays transparent); a file without any image, or whose image
// descriptor is malformed (not merely cut off), is refused. Files without any colour table are
// shown with black and white for indices 0 and 1 and greys for the others.
//
// Limits: besides the library-wide size limits, a logical screen beyond 1 Mi pixels is read only
// where its images really paint it: it may not exceed 1 Mi pixels plus 16 times the screen
// pixels that the images of the first frame paint, each screen row counted once with the widest
// image row painted on it. Such files are decoded twice, first without a screen to count. A
// sliver of data on a huge empty screen is thus not worth gigabytes, whatever its header claims,
// while first frames that cover the screen, or a good part of it (optimised animations), and
// files cut short late enough are read.
#include "Codecs.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace pictora {

namespace {

constexpr uint64_t kScreenPixelsBase = 1u << 20;
constexpr uint64_t kScreenPixelsPerPaintedPixel = 16;

struct Input {
    const uint8_t *data;
    size_t size;
    size_t pos;
    bool Exhausted() const { return pos >= size; }
};

int ReadInput(GifFileType *gif, GifByteType *out, int n)
{
    auto *in = static_cast<Input *>(gif->UserData);
    const size_t k = std::min(size_t(n > 0 ? n : 0), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, k);
    in->pos += k;
    return int(k);
}

struct GifCloser {
    void operator()(GifFileType *g) const
    {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};

struct ControlBlock {
    int disposal = 0;
    int delay = 0;
    int transparent = -1;
};

using Table = std::vector<uint32_t>; // 256 entries 0x00BBGGRR

Table TableOf(const ColorMapObject *map)
{
    Table t(256, 0);
    if (!map || !map->Colors) {
        for (int i = 0; i < 256; ++i) t[i] = i == 1 ? 0xFFFFFFu : uint32_t(i) * 0x010101u;
        return t;
    }
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType &c = map->Colors[i];
        t[i] = uint32_t(c.Red) | (uint32_t(c.Green) << 8) | (uint32_t(c.Blue) << 16);
    }
    return t;
}

// The logical screen being painted: colours with alpha, and the colour indices as long as
// one table serves every painted image. A screen that only counts has no pixels but rowCover:
// for each row, the widest image row painted on it.
struct Screen {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba; // 0xAABBGGRR, 0 = transparent
    std::vector<uint8_t> index;
    std::vector<int> rowCover;
    Table table;
    bool tableSet = false, oneTable = true;
};

void ClearRect(Screen &s, int left, int top, int w, int h)
{
    if (s.rgba.empty()) return;
    for (int y = std::max(top, 0); y < std::min(top + h, s.h); ++y)
        for (int x = std::max(left, 0); x < std::min(left + w, s.w); ++x) s.rgba[size_t(y) * s.w + x] = 0;
}

enum class Outcome { Done, Stop, Fail };

// One image being painted: its place, its colour table and the row order.
struct Painter {
    Screen &s;
    const GifImageDesc &d;
    const ColorMapObject *map;
    Table table;
    int transparent;
    int done = 0;

    Painter(Screen &screen, const GifImageDesc &desc, const ColorMapObject *m, int transparentIndex)
        : s(screen), d(desc), map(m), table(TableOf(m)), transparent(transparentIndex)
    {
        if (!s.tableSet) {
            s.table = table;
            s.tableSet = true;
        } else if (table != s.table) {
            s.oneTable = false;
        }
    }
    int Rows() const { return d.Height; }
    // Image row of the n-th decoded line (interlaced images come in four passes).
    int RowOf(int n) const
    {
        if (!d.Interlace) return n;
        const int h = d.Height;
        const int p1 = (h + 7) / 8, p2 = (h + 3) / 8, p3 = (h + 1) / 4;
        if (n < p1) return n * 8;
        if ((n -= p1) < p2) return 4 + n * 8;
        if ((n -= p2) < p3) return 2 + n * 4;
        return 1 + (n - p3) * 2;
    }
    template <typename Pixel> void Paint(const Pixel *line)
    {
        const int y = d.Top + RowOf(done++);
        if (y < 0 || y >= s.h) return;
        if (!s.rowCover.empty()) {
            s.rowCover[size_t(y)] = std::max(s.rowCover[size_t(y)], std::min(d.Left + d.Width, s.w) - d.Left);
            return;
        }
        const int colours = map ? map->ColorCount : 256;
        uint32_t *dst = s.rgba.data() + size_t(y) * s.w;
        uint8_t *idx = s.index.data() + size_t(y) * s.w;
        for (int x = 0; x < d.Width && d.Left + x < s.w; ++x) {
            const int v = line[x];
            if (v == transparent || v >= colours) continue;
            dst[d.Left + x] = table[size_t(v)] | 0xFF000000u;
            idx[d.Left + x] = uint8_t(v);
        }
    }
};

// Decodes an image's pixel data through giflib; Stop means the data ended or broke inside it.
Outcome PaintImage(GifFileType *gif, Painter &painter, ProgressRows &progress)
{
    const int fw = painter.d.Width, fh = painter.d.Height;
    if (fw <= 0 || fh <= 0) {
        // Nothing to paint; the (empty) pixel data is skipped.
        int codeSize = 0;
        GifByteType *block = nullptr;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return Outcome::Stop;
        while (block)
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return Outcome::Stop;
        return Outcome::Done;
    }
    std::vector<GifPixelType> line(static_cast<size_t>(fw));
    for (int n = 0; n < fh; ++n) {
        if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR) return Outcome::Stop;
        painter.Paint(line.data());
        progress.Row(n);
    }
    return Outcome::Done;
}

// LZW with a minimum code size of 9 to 11 bits, which the format allows (codes stay within
// 12 bits) but giflib refuses. Decodes the sub-blocks starting at pos; ends quietly where the
// data ends or breaks, like giflib's path.
void PaintWideImage(const Input &in, size_t pos, int minCodeSize, Painter &painter, ProgressRows &progress)
{
    const int fw = painter.d.Width, fh = painter.d.Height;
    if (fw <= 0 || fh <= 0) return;
    std::vector<uint16_t> prefix(4096), suffix(4096), stack(4097), line(static_cast<size_t>(fw));
    const int clear = 1 << minCodeSize, end = clear + 1;
    int width = minCodeSize + 1, next = clear + 2, prev = -1, first = 0;
    size_t blockLeft = 0;
    uint32_t bits = 0;
    int bitCount = 0, x = 0;
    for (;;) {
        while (bitCount < width) {
            if (blockLeft == 0) {
                if (pos >= in.size || in.data[pos] == 0) return;
                blockLeft = in.data[pos++];
            }
            if (pos >= in.size) return;
            bits |= uint32_t(in.data[pos++]) << bitCount;
            bitCount += 8;
            --blockLeft;
        }
        int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minCodeSize + 1, next = clear + 2, prev = -1;
            continue;
        }
        if (code == end) return;
        int depth = 0;
        if (prev < 0) {
            if (code > clear) return;
            stack[depth++] = uint16_t(first = code);
        } else {
            const int current = code;
            if (code > next || (code == next && next >= 4096)) return;
            if (code == next) {
                stack[depth++] = uint16_t(first);
                code = prev;
            }
            while (code > end && depth < 4096) {
                stack[depth++] = suffix[size_t(code)];
                code = prefix[size_t(code)];
            }
            first = code;
            stack[depth++] = uint16_t(first);
            if (next < 4096) {
                prefix[size_t(next)] = uint16_t(prev);
                suffix[size_t(next)] = uint16_t(first);
                if (++next == (1 << width) && width < 12) ++width;
            }
            code = current;
        }
        prev = code;
        while (depth > 0) {
            line[size_t(x++)] = stack[size_t(--depth)];
            if (x == fw) {
                painter.Paint(line.data());
                progress.Row(painter.done);
                if (painter.done == fh) return;
                x = 0;
            }
        }
    }
}

// Where the LZW code size byte of an image descriptor that starts at pos lies, or 0.
size_t CodeSizeOffset(const Input &in, size_t pos)
{
    if (pos + 10 > in.size) return 0;
    const uint8_t flags = in.data[pos + 8];
    const size_t mapBytes = (flags & 0x80) ? 3u * (2u << (flags & 7)) : 0;
    return pos + 9 + mapBytes < in.size ? pos + 9 + mapBytes : 0;
}

// Reads records until the first frame is complete.
Outcome ReadFirstFrame(GifFileType *gif, Input &in, Screen &s)
{
    ControlBlock gce;
    int images = 0;
    std::vector<uint32_t> saved;
    std::vector<uint8_t> savedIndex;
    int prevDisposal = 0, prevLeft = 0, prevTop = 0, prevW = 0, prevH = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return images ? Outcome::Stop : Outcome::Fail;
        if (type == TERMINATE_RECORD_TYPE) return images ? Outcome::Done : Outcome::Fail;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return images ? Outcome::Stop : Outcome::Fail;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                gce.disposal = (ext[1] >> 2) & 7;
                gce.delay = ext[2] | (ext[3] << 8);
                gce.transparent = (ext[1] & 1) ? ext[4] : -1;
            }
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return images ? Outcome::Stop : Outcome::Fail;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return images ? Outcome::Stop : Outcome::Fail;
        ++images;
        const size_t descriptor = in.pos;
        bool wide = false;
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            // A descriptor cut off by the end of the file is forgiven, a malformed one is not,
            // except for code sizes of 9 to 11 bits, which are decoded here.
            if (in.Exhausted()) return Outcome::Stop;
            const size_t at = CodeSizeOffset(in, descriptor);
            wide = at && in.pos == at + 1 && in.data[at] >= 9 && in.data[at] <= 11;
            if (!wide) return Outcome::Fail;
        }

        // What the previous image asked to be done once it had been shown.
        if (prevDisposal == 2) ClearRect(s, prevLeft, prevTop, prevW, prevH);
        else if (prevDisposal == 3 && !saved.empty()) s.rgba = saved, s.index = savedIndex;
        const GifImageDesc &d = gif->Image;
        if (gce.disposal == 3) saved = s.rgba, savedIndex = s.index;
        prevDisposal = gce.disposal;
        prevLeft = d.Left, prevTop = d.Top, prevW = d.Width, prevH = d.Height;

        Painter painter(s, d, d.ColorMap ? d.ColorMap : gif->SColorMap, gce.transparent);
        ProgressRows progress(s.rowCover.empty() ? d.Height : 0); // counting shows no progress
        if (wide) {
            // giflib cannot go on after refusing the image: it ends the frame.
            PaintWideImage(in, in.pos, in.data[in.pos - 1], painter, progress);
            return Outcome::Stop;
        }
        if (PaintImage(gif, painter, progress) == Outcome::Stop) return Outcome::Stop;
        if (gce.delay > 0) return Outcome::Done;
        gce = ControlBlock();
    }
}

// How many screen pixels the images of the first frame really paint (see the limits above).
uint64_t PaintedPixels(const uint8_t *data, size_t size, int screenW, int screenH)
{
    Input in{data, size, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, ReadInput, &err));
    if (!gif) return 0;
    Screen counter;
    counter.w = screenW;
    counter.h = screenH;
    counter.rowCover.assign(size_t(screenH), 0);
    ReadFirstFrame(gif.get(), in, counter);
    uint64_t painted = 0;
    for (const int width : counter.rowCover) painted += uint64_t(std::max(width, 0));
    return painted;
}

} // namespace

bool DecodeGif(const uint8_t *data, size_t size, DibRecord *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (!data || size < 13) return false;
    Input in{data, size, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, ReadInput, &err));
    if (!gif) return false;
    Screen s;
    s.w = gif->SWidth;
    s.h = gif->SHeight;
    if (!SizeAllowed(s.w, s.h)) return false;
    const uint64_t screenPixels = uint64_t(s.w) * uint64_t(s.h);
    try {
        if (screenPixels > kScreenPixelsBase
            && screenPixels > kScreenPixelsBase + kScreenPixelsPerPaintedPixel * PaintedPixels(data, size, s.w, s.h))
            return false;
        s.rgba.assign(size_t(s.w) * size_t(s.h), 0);
        s.index.assign(size_t(s.w) * size_t(s.h), 0);
        if (ReadFirstFrame(gif.get(), in, s) == Outcome::Fail) return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    gif.reset();

    const bool opaque = std::all_of(s.rgba.begin(), s.rgba.end(), [](uint32_t c) { return (c >> 24) == 0xFF; });
    const bool palette = opaque && s.oneTable;
    if (!AllocDib(rec, s.w, s.h, palette ? 8 : (opaque ? 24 : 32))) return false;
    if (palette)
        for (int i = 0; i < 256; ++i)
            SetPaletteColor(rec, i, uint8_t(s.table[i]), uint8_t(s.table[i] >> 8), uint8_t(s.table[i] >> 16));
    for (int y = 0; y < s.h; ++y) {
        uint8_t *row = Row(rec, y);
        const size_t base = size_t(y) * s.w;
        if (palette) {
            std::memcpy(row, s.index.data() + base, size_t(s.w));
            continue;
        }
        const int step = opaque ? 3 : 4;
        for (int x = 0; x < s.w; ++x, row += step) {
            const uint32_t c = s.rgba[base + x];
            row[0] = uint8_t(c >> 16);
            row[1] = uint8_t(c >> 8);
            row[2] = uint8_t(c);
            if (!opaque) row[3] = uint8_t(c >> 24);
        }
    }
    return true;
}

} // namespace pictora
