// Lossless WebP test files made with libwebp's encoder, libwebp's reading of them, and a writer
// for hand-made bitstreams.
#include "WebpLosslessFiles.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace webpfiles {

namespace {

// Writes the low `bytes` bytes of v, least significant first, and drops the rest; for example
// 0x01020304 with 3 bytes gives 04 03 02.
QByteArray LittleEndian(uint32_t v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

// The size field counts "WEBP" and the chunks but not the eight bytes of "RIFF" and the size
// itself.
QByteArray Riff(const QByteArray &chunks)
{
    const QByteArray body = QByteArray("WEBP") + chunks;
    return QByteArray("RIFF") + LittleEndian(uint32_t(body.size()), 4) + body;
}

// The size field holds the unpadded payload length, while an odd payload gets one pad byte so that
// the next chunk starts at an even offset.
QByteArray Chunk(const char *fourcc, const QByteArray &payload)
{
    QByteArray out = QByteArray(fourcc, 4) + LittleEndian(uint32_t(payload.size()), 4) + payload;
    if (payload.size() & 1) out.append('\0');
    return out;
}

// Each channel is masked to 8 bits, so out-of-range values wrap (256 becomes 0, -1 becomes 255);
// the gradient's x + y and alpha rely on this.
uint32_t Argb(int a, int r, int g, int b)
{
    return uint32_t(a & 0xff) << 24 | uint32_t(r & 0xff) << 16 | uint32_t(g & 0xff) << 8 | uint32_t(b & 0xff);
}

} // namespace

// The seed comes from the spec alone, so the same spec gives the same pixels on every run. The
// palette is drawn before any pixel, and pixels of the noise kinds then use the following numbers
// of the same generator.
std::vector<uint32_t> MakePixels(const PictureSpec &spec)
{
    std::mt19937 random(uint32_t(spec.width * 7919 + spec.height * 104729 + int(spec.kind) * 13 + spec.colours));
    const int w = spec.width, h = spec.height;
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    std::vector<uint32_t> palette;
    for (int i = 0; i < spec.colours; ++i)
        palette.push_back(Argb(spec.alpha ? int(random() & 0xff) : 255, int(random()), int(random()), int(random())));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t &p = out[size_t(y) * size_t(w) + size_t(x)];
            switch (spec.kind) {
            case Kind::Flat: p = Argb(spec.alpha ? 0x80 : 255, 0x20, 0x80, 0xe0); break;
            case Kind::Gradient:
                p = Argb(spec.alpha ? (x * 7 + y * 3) : 255, x * 255 / w, y * 255 / h, x + y);
                break;
            case Kind::Photo: {
                const double u = double(x) / 37.0, v = double(y) / 23.0;
                const int grain = int(random() % 9) - 4;
                p = Argb(spec.alpha ? int(128 + 120 * std::sin(u * 0.7 + v)) : 255,
                         int(128 + 100 * std::sin(u) * std::cos(v)) + grain,
                         int(128 + 90 * std::sin(u * 0.5 + v * 1.3)) + grain / 2,
                         int(128 + 110 * std::cos(u * 1.7 - v * 0.4)) - grain);
                break;
            }
            case Kind::Noise: p = uint32_t(random()) | (spec.alpha ? 0u : 0xff000000u); break;
            // Rows below the first `colours` rows copy the row `colours` above them; with colours
            // 4, row 6 repeats row 2.
            case Kind::RepeatedNoise:
                p = y < spec.colours ? uint32_t(random()) | (spec.alpha ? 0u : 0xff000000u)
                                     : out[size_t(y - spec.colours) * size_t(w) + size_t(x)];
                break;
            case Kind::Palette: {
                // Runs and repeats for the back-references, noise for the rest.
                const size_t index = (random() % 4 == 0) ? random() % palette.size() : size_t((x / 5 + y / 3) % int(palette.size()));
                p = palette[index];
                break;
            }
            }
        }
    return out;
}

// Returns an empty array if any step fails. The encoder's memory is released only after the bytes
// have been copied out.
QByteArray EncodeLossless(const std::vector<uint32_t> &argb, int width, int height, const EncodeOptions &options)
{
    WebPConfig config;
    if (!WebPConfigInit(&config)) return {};
    config.lossless = 1;
    config.method = options.method;
    config.quality = options.quality;
    config.exact = options.exact ? 1 : 0;
    config.near_lossless = options.nearLossless;
    if (!WebPValidateConfig(&config)) return {};
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return {};
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    // Pixels are 0xAARRGGBB, and byte c of each holds bits 8c..8c+7, so the bytes come out as B,
    // G, R, A, the order the BGRA import expects.
    std::vector<uint8_t> bgra(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i)
        for (int c = 0; c < 4; ++c) bgra[i * 4 + size_t(c)] = uint8_t(argb[i] >> (8 * c));
    if (!WebPPictureImportBGRA(&picture, bgra.data(), width * 4)) return {};
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture) != 0;
    QByteArray out = ok ? QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size)) : QByteArray();
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return out;
}

// Needs at least 20 bytes whose features libwebp can read. The VP8X payload is a flags byte (0x10
// when the file has alpha), three zero bytes, and the canvas width-1 and height-1 in 24 bits each.
QByteArray InExtendedContainer(const QByteArray &plainFile, bool alphaChunk)
{
    const auto *d = reinterpret_cast<const uint8_t *>(plainFile.constData());
    WebPBitstreamFeatures features;
    if (plainFile.size() < 20 || WebPGetFeatures(d, size_t(plainFile.size()), &features) != VP8_STATUS_OK) return {};
    const QByteArray vp8x = QByteArray(1, char(features.has_alpha ? 0x10 : 0)) + QByteArray(3, '\0') +
                            LittleEndian(uint32_t(features.width - 1), 3) + LittleEndian(uint32_t(features.height - 1), 3);
    // One zero header byte, then one 0xff byte per pixel.
    const QByteArray alpha =
        alphaChunk ? Chunk("ALPH", QByteArray(1, '\0') + QByteArray(qsizetype(features.width) * features.height, '\xff'))
                   : QByteArray();
    // mid(12) drops the plain file's "RIFF", size and "WEBP", so only its image chunk follows the
    // new chunks.
    return Riff(Chunk("VP8X", vp8x) + Chunk("ICCP", QByteArray(5, 'x')) + alpha + plainFile.mid(12));
}

// Features are read first because WebPDecodeBGRA always returns four channels, and has_alpha tells
// whether the file has alpha. ref.ok stays false on any failure.
Reference DecodeWithLibwebp(const QByteArray &file)
{
    Reference ref;
    const auto *d = reinterpret_cast<const uint8_t *>(file.constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(d, size_t(file.size()), &features) != VP8_STATUS_OK) return ref;
    uint8_t *pixels = WebPDecodeBGRA(d, size_t(file.size()), &ref.width, &ref.height);
    if (!pixels) return ref;
    ref.ok = true;
    ref.alpha = features.has_alpha != 0;
    ref.bgra.assign(pixels, pixels + size_t(ref.width) * size_t(ref.height) * 4);
    WebPFree(pixels);
    return ref;
}

// Returns an empty string on agreement. A file with alpha must decode to 32 bits and one without
// to 24. Only the first bpp/8 bytes of each pixel are compared, so a 24-bit picture's B, G, R are
// checked against libwebp's and its alpha is ignored. Only the first mismatch is reported.
std::string Disagreement(const DibRecord &rec, const Reference &ref)
{
    std::ostringstream out;
    const int bpp = rec.Info ? static_cast<const PictoraInfoHeader *>(rec.Info)->biBitCount : 0;
    if (rec.Width != ref.width || rec.Height != ref.height || bpp != (ref.alpha ? 32 : 24)) {
        out << "size or depth: ours " << rec.Width << "x" << rec.Height << " " << bpp << " bits, libwebp's "
            << ref.width << "x" << ref.height << (ref.alpha ? " with" : " without") << " alpha";
        return out.str();
    }
    const int channels = bpp / 8;
    for (int y = 0; y < ref.height; ++y) {
        const uint8_t *ours = rec.Bits + ptrdiff_t(y) * rec.Stride;
        const uint8_t *theirs = ref.bgra.data() + size_t(y) * size_t(ref.width) * 4;
        for (int x = 0; x < ref.width; ++x)
            for (int c = 0; c < channels; ++c)
                if (ours[x * channels + c] != theirs[x * 4 + c]) {
                    out << "pixel " << x << "," << y << " channel " << c << ": ours " << int(ours[x * channels + c])
                        << ", libwebp's " << int(theirs[x * 4 + c]);
                    return out.str();
                }
    }
    return {};
}

// Bits are packed least significant first: value is cut to `bits` bits and placed above the
// pending ones, and whole bytes are flushed. For example Put(1,1) then Put(2,2) leaves 0b101 with
// three bits pending.
void StreamWriter::Put(uint32_t value, int bits)
{
    acc_ |= uint64_t(value & ((uint64_t(1) << bits) - 1)) << bits_;
    bits_ += bits;
    while (bits_ >= 8) bytes_.append(char(acc_ & 0xff)), acc_ >>= 8, bits_ -= 8;
}

// Writes the code most significant bit first, one bit at a time; code 0b0110 of length 4 writes 0,
// 1, 1, 0.
void StreamWriter::PutCode(uint32_t code, int length)
{
    for (int i = length - 1; i >= 0; --i) Put((code >> i) & 1, 1);
}

// A signature byte, then width-1 and height-1 in 14 bits each (so 1 to 16384), the alpha bit and a
// 3-bit version.
void StreamWriter::Header(int width, int height, bool alpha, int version)
{
    Put(0x2f, 8);
    Put(uint32_t(width - 1), 14);
    Put(uint32_t(height - 1), 14);
    Put(alpha ? 1 : 0, 1);
    Put(uint32_t(version), 3);
}

// 1 marks a simple code and 0 a single symbol. The next bit says whether the symbol takes 8 bits
// or 1, so symbols 0 and 1 need only one bit.
void StreamWriter::SimpleCode(int symbol)
{
    Put(1, 1), Put(0, 1);
    if (symbol < 2) Put(0, 1), Put(uint32_t(symbol), 1);
    else Put(1, 1), Put(uint32_t(symbol), 8);
}

// Simple code, two symbols, first symbol in 8 bits, then both symbols.
void StreamWriter::SimpleCode(int first, int second)
{
    Put(1, 1), Put(1, 1), Put(1, 1), Put(uint32_t(first), 8), Put(uint32_t(second), 8);
}

// A 0 bit chooses a normal code. A count of 15 means all 19 code-length-code lengths follow, 3
// bits each in the order above: 4 for 0..15 and 0 for 16..18. Sixteen equal lengths give canonical
// codes equal to the symbols, so each length (0..15) is written as itself in four bits.
void StreamWriter::NormalCode(const std::vector<int> &lengths)
{
    // The code-length code: lengths 0..15 all four bits long (so a length's code is itself).
    static const int order[19] = {17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Put(0, 1);
    Put(19 - 4, 4);
    for (const int symbol : order) Put(symbol < 16 ? 4 : 0, 3);
    Put(0, 1); // every symbol's length follows
    for (const int length : lengths) PutCode(uint32_t(length), 4);
}

// The partial byte is appended with zero high bits, and the writer itself is unchanged, so more
// bits can still be put.
QByteArray StreamWriter::Bytes() const
{
    QByteArray out = bytes_;
    if (bits_) out.append(char(acc_ & 0xff));
    return out;
}

// The bitstream as the only chunk of a plain RIFF file.
QByteArray StreamWriter::File() const { return Riff(Chunk("VP8L", Bytes())); }

} // namespace webpfiles
