// Decode and encode speed of the library's JPEG, PNG, GIF, TIFF, WebP and Netpbm codecs on a
// synthetic 2000 x 1500 photo-like picture and on real test files, beside Qt's QImageReader
// for the formats Qt reads; lossless WebP also beside libwebp's own decoder.
#include "Codecs.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <functional>
#include <string>

namespace {

// The size of the synthetic picture, 3 million pixels, shared by all encode and synthetic decode
// benchmarks.
constexpr int kW = 2000, kH = 1500;

// Smooth shading, a few hard edges and a little noise, like a scanned photograph.
DibRecord Synthetic()
{
    DibRecord rec;
    pictora::AllocDib(&rec, kW, kH, 24);
    // A fixed seed for the linear congruential step, so every run codes the same noise.
    uint32_t seed = 1;
    for (int y = 0; y < kH; ++y) {
        uint8_t *p = pictora::Row(&rec, y);
        for (int x = 0; x < kW; ++x, p += 3) {
            seed = seed * 1103515245u + 12345u;
            // Three bits of the seed shifted by 4, giving noise from -4 to 3.
            const int noise = int((seed >> 16) & 7) - 4;
            // Squares of 250 pixels alternate; in every other square the first byte is raised by
            // 40, e.g. at x 300, y 0.
            const bool edge = ((x / 250) + (y / 250)) & 1;
            // The first byte of each pixel is blue, as PnmFile and WebpFile read them as p[2],
            // p[1], p[0]; clamping keeps the noise inside 0 to 255.
            p[0] = uint8_t(std::clamp(x * 255 / kW + noise + (edge ? 40 : 0), 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / kH + noise, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) * 255 / (kW + kH) + noise, 0, 255));
        }
    }
    return rec;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // An empty array when the file cannot be opened; main then registers no benchmark for it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ToBytes(const std::vector<uint8_t> &v) { return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size())); }

using Decoder = bool (*)(const uint8_t *, size_t, DibRecord *);
using Encoder = std::function<bool(const DibRecord *, std::vector<uint8_t> &)>;

// The bytes are held by the registered benchmark itself; each iteration decodes into a new record
// and frees it, so allocation is timed too.
void BenchDecode(benchmark::State &state, Decoder decode, QByteArray bytes)
{
    int64_t pixels = 0;
    for (auto _ : state) {
        DibRecord rec;
        // A failure stops the benchmark at once instead of running on with an empty picture.
        if (!decode(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), &rec)) {
            state.SkipWithError("decode failed");
            return;
        }
        // Pixels are counted from what was decoded, not from the synthetic size, so real files of
        // other sizes report their own rate.
        pixels += int64_t(rec.Width) * rec.Height;
        deldib(&rec);
    }
    // kIsRate divides by the elapsed time, giving megapixels per second.
    state.counters["Mpixel/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BenchQt(benchmark::State &state, const char *format, QByteArray bytes)
{
    int64_t pixels = 0;
    for (auto _ : state) {
        // A new buffer and reader each iteration, so Qt's setup cost is timed alongside its
        // decoding, as with the library's decoders.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const QImage img = reader.read();
        if (img.isNull()) {
            state.SkipWithError("Qt cannot read it");
            return;
        }
        pixels += int64_t(img.width()) * img.height();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BenchEncode(benchmark::State &state, Encoder encode, const DibRecord *rec)
{
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        if (!encode(rec, out)) {
            state.SkipWithError("encode failed");
            return;
        }
        // Only the last output's size is kept; the same input gives the same file each time.
        size = out.size();
    }
    // Rates come from the input picture's size times the iterations.
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * rec->Width * rec->Height / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(size);
}

struct Format {
    const char *name;
    Decoder decode;
    Encoder encode;      // null: the synthetic file comes from makeFile
    const char *qtName;  // null: Qt does not read it
    const char *realFile; // below the test images, or null
};

QByteArray PnmFile(const DibRecord &rec)
{
    // A binary P6 header with maximum value 255, then each pixel's bytes reversed to red, green,
    // blue order.
    QByteArray out = QByteArray("P6\n") + QByteArray::number(rec.Width) + " " + QByteArray::number(rec.Height) + "\n255\n";
    for (int y = 0; y < rec.Height; ++y) {
        const uint8_t *p = pictora::Row(&rec, y);
        for (int x = 0; x < rec.Width; ++x, p += 3) out.append(char(p[2])).append(char(p[1])).append(char(p[0]));
    }
    return out;
}

QByteArray WebpFile(const DibRecord &rec)
{
    QImage img(rec.Width, rec.Height, QImage::Format_RGB32);
    for (int y = 0; y < rec.Height; ++y) {
        const uint8_t *p = pictora::Row(&rec, y);
        for (int x = 0; x < rec.Width; ++x, p += 3) img.setPixel(x, y, qRgb(p[2], p[1], p[0]));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Qt writes the WebP file at quality 80; if its WebP plugin is missing the buffer stays empty
    // and the synthetic WebP decodes are not registered.
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(80);
    writer.write(img);
    return buffer.data();
}

// The synthetic picture as lossless WebP, made by libwebp at its default effort (method 4).
QByteArray LosslessWebpFile(const DibRecord &rec)
{
    WebPConfig config;
    WebPPicture picture;
    // Any failure returns an empty array, and main then registers neither lossless benchmark.
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return {};
    config.lossless = 1;
    config.method = 4;
    config.quality = 75;
    picture.use_argb = 1;
    picture.width = rec.Width;
    picture.height = rec.Height;
    // The BGR rows are imported with the record's stride, so padding at row ends is skipped.
    if (!WebPPictureImportBGR(&picture, rec.Bits, rec.Stride)) return {};
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture) != 0;
    QByteArray out = ok ? QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size)) : QByteArray();
    // The writer's memory and the picture are freed on success and on encoder failure alike.
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return out;
}

// libwebp decoding the same file into a picture of the same layout.
void BenchLibwebpLossless(benchmark::State &state, QByteArray bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    int64_t pixels = 0;
    for (auto _ : state) {
        DibRecord rec;
        int w = 0, h = 0;
        // The size comes from the file's header; the record is allocated with the same 24-bit
        // layout the library's decoder produces.
        if (!WebPGetInfo(data, size_t(bytes.size()), &w, &h) || !pictora::AllocDib(&rec, w, h, 24)) {
            state.SkipWithError("no picture");
            return;
        }
        // libwebp writes straight into the record's rows; the buffer size given is stride times
        // height.
        const bool ok = WebPDecodeBGRInto(data, size_t(bytes.size()), rec.Bits, size_t(rec.Stride) * size_t(h), rec.Stride);
        // Freed before checking the result, so a failure does not leave the record allocated.
        deldib(&rec);
        if (!ok) {
            state.SkipWithError("decode failed");
            return;
        }
        pixels += int64_t(w) * h;
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Made once before any benchmark is registered and kept until all have run; it is freed at the
    // end of main.
    static DibRecord synthetic = Synthetic();
    const QString images = QStringLiteral(KS_TESTDATA_DIR "/images/");
    // WebP and PNM have no encoder; their synthetic files come from WebpFile and PnmFile instead,
    // and the real file names are relative to the test image folder.
    const Format formats[] = {
        {"JPEG", pictora::DecodeJpeg, [](const DibRecord *r, std::vector<uint8_t> &o) { return pictora::EncodeJpeg(r, o, 75); },
         "jpeg", "jpg/serenity-spectral_selection.jpg"},
        {"PNG", pictora::DecodePng, pictora::EncodePng, "png", "tif/golang-video-001.tiff.ref.png"},
        {"GIF", pictora::DecodeGif, pictora::EncodeGif, "gif", "gif/pillow-hopper.gif"},
        {"TIFF", pictora::DecodeTiff, pictora::EncodeTiff, "tiff", "tif/libtiff-lzw-single-strip.tiff"},
        {"WebP", pictora::DecodeWebp, nullptr, "webp", nullptr},
        {"PNM", pictora::DecodePnm, nullptr, "ppm", "tif/libtiff-rgb-3c-8b.tiff.ref.ppm"},
    };
    for (const Format &f : formats) {
        QByteArray file;
        if (f.encode) {
            std::vector<uint8_t> out;
            // Encoded once outside any timing to get the file the synthetic decode reads; a failed
            // encode leaves it empty, so its decodes are skipped.
            f.encode(&synthetic, out);
            file = ToBytes(out);
            benchmark::RegisterBenchmark((std::string(f.name) + "/encode/synthetic").c_str(), BenchEncode, f.encode, &synthetic)
                ->Unit(benchmark::kMillisecond);
        } else {
            file = std::string(f.name) == "PNM" ? PnmFile(synthetic) : WebpFile(synthetic);
        }
        std::vector<std::pair<std::string, QByteArray>> inputs = {{"synthetic", file}};
        // The label is the last path part, e.g. "pillow-hopper.gif".
        if (f.realFile) inputs.push_back({QString(f.realFile).section('/', -1).toStdString(), ReadFile(images + f.realFile)});
        for (const auto &[label, bytes] : inputs) {
            // Missing real files and empty synthetic files register nothing.
            if (bytes.isEmpty()) continue;
            benchmark::RegisterBenchmark((std::string(f.name) + "/decode/" + label).c_str(), BenchDecode, f.decode, bytes)
                ->Unit(benchmark::kMillisecond);
            // Qt's decode of the very same bytes is registered beside it when Qt reads the format.
            if (f.qtName)
                benchmark::RegisterBenchmark((std::string(f.name) + "/qt-decode/" + label).c_str(), BenchQt, f.qtName, bytes)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    const QByteArray lossless = LosslessWebpFile(synthetic);
    if (!lossless.isEmpty()) {
        benchmark::RegisterBenchmark("WebP-lossless/decode/synthetic", BenchDecode, pictora::DecodeWebp, lossless)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WebP-lossless/libwebp-decode/synthetic", BenchLibwebpLossless, lossless)
            ->Unit(benchmark::kMillisecond);
    }
    // Everything is registered before Initialize reads the command line, so filter flags apply to
    // all of it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Freed only after every benchmark has run, as BenchEncode holds its address.
    deldib(&synthetic);
    return 0;
}
