// Speed of the library's own BMP, RLE, TGA, PCX, IFF and LBM codecs on a synthetic 2000 x 1500
// picture, and Qt's QImageReader on the same files where Qt reads the format (BMP, RLE8 BMP,
// and uncompressed TGA; Qt's TGA reader does not take the run-length files we write, so the
// comparison uses a plain TGA of the same picture).
//
// True-colour formats (BMP, TGA, PCX, IFF) code a 24-bit picture; the palette-only ones (RLE,
// LBM) an 8-bit picture, so their encoders are measured without colour reduction.
#include "Codecs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>

using namespace pictora;

namespace {

constexpr int kWidth = 2000, kHeight = 1500;

// Something like a business card scan: smooth shading, flat areas, fine detail.
uint32_t SyntheticColour(int x, int y)
{
    uint32_t r = uint32_t(x * 255 / kWidth), g = uint32_t(y * 255 / kHeight), b = uint32_t((x + y) * 255 / (kWidth + kHeight));
    if (x > 200 && x < 700 && y > 150 && y < 600) r = 20, g = 60, b = 140;          // a logo block
    if (y > 900 && y < 1300 && (x / 7 + y / 11) % 5 == 0) r = g = b = 10;              // lines of "text"
    if (x > 1400 && y > 300 && y < 800) r = (r * 7 + uint32_t(x * y) % 37) & 255;      // a photo
    return r | (g << 8) | (b << 16);
}

const DibRecord &Picture(int bpp)
{
    static std::map<int, DibRecord> pictures;
    auto it = pictures.find(bpp);
    if (it != pictures.end()) return it->second;
    DibRecord rec;
    newdib(&rec, kWidth, kHeight, bpp, nullptr, 0);
    if (bpp == 8)
        for (int i = 0; i < 256; ++i) SetPaletteColor(&rec, i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = SyntheticColour(x, y);
            setpixel(&rec, x, y, bpp == 8 ? ((c & 255) / 2 + ((c >> 8) & 255) / 2) : c);
        }
    return pictures.emplace(bpp, rec).first->second;
}

using Encoder = std::function<bool(const DibRecord *, std::vector<uint8_t> &)>;
using Decoder = bool (*)(const uint8_t *, size_t, DibRecord *);

struct Format {
    const char *name;
    int bpp;
    Encoder encode;
    Decoder decode;
};

const Format kFormats[] = {
    {"BMP", 24, EncodeBmp, DecodeBmp}, {"RLE", 8, EncodeRle, DecodeBmp},  {"TGA", 24, EncodeTga, DecodeTga},
    {"PCX", 24, EncodePcx, DecodePcx}, {"IFF", 24, EncodeIlbm, DecodeIff}, {"LBM", 8, EncodeLbm, DecodeIff},
};

const std::vector<uint8_t> &Encoded(const Format &f)
{
    static std::map<std::string, std::vector<uint8_t>> files;
    auto &bytes = files[f.name];
    if (bytes.empty()) f.encode(&Picture(f.bpp), bytes);
    return bytes;
}

// An uncompressed, bottom-up 24-bit TGA of the picture with the version 2 footer, which Qt
// can read.
const std::vector<uint8_t> &PlainTga()
{
    static std::vector<uint8_t> bytes;
    if (!bytes.empty()) return bytes;
    const DibRecord &rec = Picture(24);
    const uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(kWidth), uint8_t(kWidth >> 8), uint8_t(kHeight), uint8_t(kHeight >> 8), 24, 0};
    bytes.assign(head, head + 18);
    for (int y = kHeight - 1; y >= 0; --y) bytes.insert(bytes.end(), Row(&rec, y), Row(&rec, y) + 3 * kWidth);
    bytes.insert(bytes.end(), 8, 0); // no extension area, no developer directory
    const char signature[] = "TRUEVISION-XFILE.";
    bytes.insert(bytes.end(), signature, signature + sizeof signature);
    return bytes;
}

void Encode(benchmark::State &state, const Format &f)
{
    const DibRecord &rec = Picture(f.bpp);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        if (!f.encode(&rec, out)) state.SkipWithError("encoder failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.counters["file_kB"] = double(out.size()) / 1024;
}

void Decode(benchmark::State &state, const std::vector<uint8_t> &bytes, Decoder decode)
{
    for (auto _ : state) {
        DibRecord rec;
        if (!decode(bytes.data(), bytes.size(), &rec)) state.SkipWithError("decoder failed");
        deldib(&rec);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void QtDecode(benchmark::State &state, const std::vector<uint8_t> &bytes, const char *format)
{
    const QByteArray data(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const QImage image = reader.read();
        if (image.isNull()) state.SkipWithError("Qt cannot read it");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

const Format &Find(const char *name)
{
    for (const Format &f : kFormats)
        if (std::strcmp(f.name, name) == 0) return f;
    return kFormats[0];
}

int Register()
{
    for (const Format &f : kFormats) {
        benchmark::RegisterBenchmark((std::string("Encode/") + f.name).c_str(), [&f](benchmark::State &s) { Encode(s, f); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Decode/") + f.name).c_str(),
                                     [&f](benchmark::State &s) { Decode(s, Encoded(f), f.decode); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Decode/TGA-plain", [](benchmark::State &s) { Decode(s, PlainTga(), DecodeTga); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QtDecode/BMP", [](benchmark::State &s) { QtDecode(s, Encoded(Find("BMP")), "bmp"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QtDecode/RLE", [](benchmark::State &s) { QtDecode(s, Encoded(Find("RLE")), "bmp"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QtDecode/TGA-plain", [](benchmark::State &s) { QtDecode(s, PlainTga(), "tga"); })
        ->Unit(benchmark::kMillisecond);
    return 0;
}

const int kRegistered = Register();

} // namespace

BENCHMARK_MAIN();
