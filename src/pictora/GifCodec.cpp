// GIF reading through giflib (writing is in GifWriter.cpp).
//
// Reading gives the first frame as a viewer shows it: the images up to and including the
// first one with a display delay are painted onto the logical screen (disposal methods
// honoured, frames clipped to the screen). While one colour table serves every painted image,
// the screen is an 8-bit palette picture of that table painted straight into the result, with
// one bit per pixel for "painted": a screen the images cover is the table's picture as it is,
// and transparent pixels (transparent index, uncovered screen) take an index no painted pixel
// uses, marked transparent in the colour table. The first image with another table turns the
// screen into a 32-bit picture with alpha, narrowed to 24 bits in place when it ends opaque.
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
#include <array>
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

// The logical screen being painted (see the top of the file). A screen that only counts has
// no picture but rowCover: for each row, the widest image row painted on it.
struct Screen {
    int w = 0, h = 0;
    DibRecord pic{};              // 8 bits (indices of table) or 32 bits (colours with alpha)
    std::vector<uint8_t> painted; // 8 bits: one bit per pixel, row by row
    std::vector<int> rowCover;
    Table table;
    bool tableSet = false;
    int transparentIndex = -1; // the last image's transparent index

    Screen() = default;
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;
    ~Screen() { deldib(&pic); }

    bool Indexed() const { return pic.BitCount == 8; }
    bool Painted(size_t i) const { return (painted[i >> 3] >> (i & 7)) & 1u; }
    void SetPainted(size_t i, bool on)
    {
        if (on) painted[i >> 3] |= uint8_t(1u << (i & 7));
        else painted[i >> 3] &= uint8_t(~(1u << (i & 7)));
    }
    bool Start()
    {
        if (!AllocDib(&pic, w, h, 8)) return false;
        painted.assign((size_t(w) * size_t(h) + 7) / 8, 0);
        return true;
    }
    // The indexed screen as colours: a 32-bit picture, unpainted pixels clear.
    bool ToColours()
    {
        DibRecord colours{};
        if (!AllocDib(&colours, w, h, 32)) return false;
        for (int y = 0; y < h; ++y) {
            const uint8_t *in = Row(&pic, y);
            uint8_t *out = Row(&colours, y);
            for (int x = 0; x < w; ++x, out += 4)
                if (Painted(size_t(y) * size_t(w) + size_t(x))) PutColour(out, table[in[x]]);
        }
        deldib(&pic);
        pic = colours;
        painted.clear();
        painted.shrink_to_fit();
        return true;
    }
    // Takes the colour table of the next image; false when the screen could not become colours.
    bool Accept(const Table &next)
    {
        if (!tableSet) {
            table = next;
            tableSet = true;
            return true;
        }
        if (next == table || !pic.Bits || !Indexed()) return true;
        return ToColours();
    }
    static void PutColour(uint8_t *pixel, uint32_t c) // c: 0x00BBGGRR, drawn opaque
    {
        pixel[0] = uint8_t(c >> 16);
        pixel[1] = uint8_t(c >> 8);
        pixel[2] = uint8_t(c);
        pixel[3] = 0xFF;
    }
};

// The part of the screen under one image, kept to be put back ("restore to previous"), or
// cleared ("restore to background").
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0; // clipped to the screen
    ScreenRect() = default;
    ScreenRect(const Screen &s, int l, int t, int w, int h)
        : left(std::max(l, 0)), top(std::max(t, 0)), right(std::min(l + w, s.w)), bottom(std::min(t + h, s.h))
    {
    }
    bool Empty() const { return right <= left || bottom <= top; }
};

void ClearRect(Screen &s, const ScreenRect &r)
{
    if (!s.pic.Bits || r.Empty()) return;
    for (int y = r.top; y < r.bottom; ++y) {
        if (!s.Indexed()) {
            std::memset(Row(&s.pic, y) + size_t(r.left) * 4, 0, size_t(r.right - r.left) * 4);
            continue;
        }
        for (int x = r.left; x < r.right; ++x) s.SetPainted(size_t(y) * size_t(s.w) + size_t(x), false);
    }
}

// What lay under an image before it was painted: its pixels as the screen held them then and,
// for an indexed screen, which of them were painted.
struct SavedRect {
    ScreenRect rect;
    bool indexed = true;
    std::vector<uint8_t> pixels;
    std::vector<bool> painted;
};

SavedRect SaveRect(const Screen &s, const ScreenRect &r)
{
    SavedRect saved;
    saved.rect = r;
    saved.indexed = s.Indexed();
    if (!s.pic.Bits || r.Empty()) return saved;
    const size_t bytes = size_t(r.right - r.left) * (saved.indexed ? 1 : 4);
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t *row = Row(&s.pic, y) + size_t(r.left) * (saved.indexed ? 1 : 4);
        saved.pixels.insert(saved.pixels.end(), row, row + bytes);
        if (saved.indexed)
            for (int x = r.left; x < r.right; ++x) saved.painted.push_back(s.Painted(size_t(y) * size_t(s.w) + size_t(x)));
    }
    return saved;
}

void RestoreRect(Screen &s, const SavedRect &saved)
{
    const ScreenRect &r = saved.rect;
    if (!s.pic.Bits || r.Empty() || saved.pixels.empty()) return;
    size_t i = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t *row = Row(&s.pic, y);
        for (int x = r.left; x < r.right; ++x, ++i) {
            if (!saved.indexed) {
                std::memcpy(row + size_t(x) * 4, saved.pixels.data() + i * 4, 4);
            } else if (s.Indexed()) {
                row[x] = saved.pixels[i];
                s.SetPainted(size_t(y) * size_t(s.w) + size_t(x), saved.painted[i]);
            } else { // saved before the screen became colours
                uint8_t *pixel = row + size_t(x) * 4;
                if (saved.painted[i]) Screen::PutColour(pixel, s.table[saved.pixels[i]]);
                else std::memset(pixel, 0, 4);
            }
        }
    }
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

    Painter(Screen &screen, const GifImageDesc &desc, const ColorMapObject *m, Table t, int transparentIndex)
        : s(screen), d(desc), map(m), table(std::move(t)), transparent(transparentIndex)
    {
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
        if (!s.pic.Bits) return;
        const int colours = map ? map->ColorCount : 256;
        uint8_t *row = Row(&s.pic, y);
        const bool indexed = s.Indexed();
        const size_t base = size_t(y) * size_t(s.w);
        for (int x = 0; x < d.Width && d.Left + x < s.w; ++x) {
            const int v = line[x];
            if (v == transparent || v >= colours) continue;
            const int at = d.Left + x;
            if (indexed) {
                row[at] = uint8_t(v);
                s.SetPainted(base + size_t(at), true);
            } else {
                Screen::PutColour(row + size_t(at) * 4, table[size_t(v)]);
            }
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
    SavedRect saved;
    int prevDisposal = 0;
    ScreenRect prevRect;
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
        if (prevDisposal == 2) ClearRect(s, prevRect);
        else if (prevDisposal == 3) RestoreRect(s, saved);
        const GifImageDesc &d = gif->Image;
        prevRect = ScreenRect(s, d.Left, d.Top, d.Width, d.Height);
        saved = gce.disposal == 3 ? SaveRect(s, prevRect) : SavedRect();
        prevDisposal = gce.disposal;

        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        Table table = TableOf(map);
        if (!s.Accept(table)) return Outcome::Fail;
        if (gce.transparent >= 0) s.transparentIndex = gce.transparent;
        Painter painter(s, d, map, std::move(table), gce.transparent);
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

// The painted screen as the decoded picture: the table's indices with a transparent index
// where the screen is not covered, otherwise colours (24 bits when opaque).
bool Finish(Screen &s)
{
    if (!s.tableSet) s.table.assign(256, 0); // no image got as far as its pixels
    if (s.Indexed()) {
        std::array<bool, 256> used{};
        size_t unpainted = 0;
        for (int y = 0; y < s.h; ++y) {
            const uint8_t *row = Row(&s.pic, y);
            for (int x = 0; x < s.w; ++x) {
                if (s.Painted(size_t(y) * size_t(s.w) + size_t(x))) used[row[x]] = true;
                else ++unpainted;
            }
        }
        int clear = -1;
        if (unpainted) {
            if (s.transparentIndex >= 0 && !used[size_t(s.transparentIndex)]) clear = s.transparentIndex;
            for (int i = 0; clear < 0 && i < 256; ++i)
                if (!used[size_t(i)]) clear = i;
        }
        if (!unpainted || clear >= 0) {
            for (int i = 0; i < 256; ++i)
                SetPaletteColor(&s.pic, i, uint8_t(s.table[i]), uint8_t(s.table[i] >> 8), uint8_t(s.table[i] >> 16));
            if (clear < 0) return true;
            SetPaletteAlpha(&s.pic, clear, 0);
            for (int y = 0; y < s.h; ++y) {
                uint8_t *row = Row(&s.pic, y);
                for (int x = 0; x < s.w; ++x)
                    if (!s.Painted(size_t(y) * size_t(s.w) + size_t(x))) row[x] = uint8_t(clear);
            }
            s.painted.clear();
            return true;
        }
        // Every index is painted somewhere and some pixels are clear: only colours can say so.
        if (!s.ToColours()) return false;
    }
    for (int y = 0; y < s.h; ++y) {
        const uint8_t *alpha = Row(&s.pic, y) + 3;
        for (int x = 0; x < s.w; ++x, alpha += 4)
            if (*alpha != 0xFF) return true;
    }
    return NarrowToRgb(&s.pic);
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
        if (!s.Start()) return false;
        if (ReadFirstFrame(gif.get(), in, s) == Outcome::Fail) return false;
        gif.reset();
        if (!Finish(s)) return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    *rec = s.pic;
    s.pic = DibRecord{};
    return true;
}

} // namespace pictora
