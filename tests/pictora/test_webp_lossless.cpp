// Lossless WebP through our own decoder: pictures made by libwebp's encoder in many settings
// decode to exactly libwebp's pixels, hand-made streams with one fault each are refused (as
// libwebp refuses them), and damaged files are refused or agree with libwebp, never crash.
#include "HugePictureFiles.h"
#include "LibraryCodecsTestUtil.h"
#include "WebpLosslessFiles.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <string>
#include <vector>

namespace {

using libcodecs::Decode;
using libcodecs::Picture;
using namespace webpfiles;

struct LosslessCase {
    std::string name;
    PictureSpec picture;
    EncodeOptions options;
    bool extended = false;  // VP8X container
    bool alphaChunk = false; // ... with an ALPH chunk before the VP8L chunk
};

void PrintTo(const LosslessCase &c, std::ostream *os) { *os << c.name; }

QByteArray MakeFile(const LosslessCase &c)
{
    const QByteArray plain =
        EncodeLossless(MakePixels(c.picture), c.picture.width, c.picture.height, c.options);
    return c.extended ? InExtendedContainer(plain, c.alphaChunk) : plain;
}

std::vector<LosslessCase> LosslessCases()
{
    std::vector<LosslessCase> cases = {
        {"OnePixel", {Kind::Flat, 1, 1, false}, {0, 75}},
        {"OnePixelWithAlpha", {Kind::Noise, 1, 1, true}, {6, 100}},
        {"OneColumn", {Kind::Gradient, 1, 37, false}, {4, 75}},
        {"OneRow", {Kind::Gradient, 37, 1, true}, {4, 75}},
        {"TwoByTwoNoise", {Kind::Noise, 2, 2, true}, {3, 50}},
        {"PhotoFast", {Kind::Photo, 300, 200, false}, {0, 0}},
        {"PhotoBest", {Kind::Photo, 301, 199, false}, {6, 100}},
        {"PhotoWithAlphaExact", {Kind::Photo, 257, 131, true}, {4, 90, true}},
        {"PhotoWithAlphaNotExact", {Kind::Photo, 257, 131, true}, {4, 90, false}},
        {"PhotoNearLossless", {Kind::Photo, 200, 150, false}, {4, 75, false, 60}},
        {"NoiseOpaque", {Kind::Noise, 97, 61, false}, {4, 75}},
        {"NoiseWithAlpha", {Kind::Noise, 97, 61, true}, {1, 25}},
        {"FlatLarge", {Kind::Flat, 999, 501, false}, {4, 75}},
        {"FlatWithAlpha", {Kind::Flat, 64, 64, true}, {2, 75}},
        {"PhotoInExtendedContainer", {Kind::Photo, 120, 80, true}, {4, 75}, true},
        {"PaletteInExtendedContainer", {Kind::Palette, 121, 33, false, 16}, {4, 75}, true},
        // A lossless picture should have no ALPH chunk, but one that has is read all the same.
        {"AlphaChunkBeforeTheBitstream", {Kind::Photo, 45, 27, true}, {4, 75}, true, true},
        // More pixels than the window holds: back-references across its wrap.
        {"PhotoBeyondTheWindow", {Kind::Photo, 1700, 1300, false}, {0, 20}},
        // Rows repeating 650 rows (1040000 pixels) later: back-references close to the farthest.
        {"FarBackReferences", {Kind::RepeatedNoise, 1600, 1400, false, 650}, {0, 80}},
    };
    for (int method = 0; method <= 6; ++method)
        cases.push_back({"GradientMethod" + std::to_string(method), {Kind::Gradient, 63, 17, method % 2 == 1},
                         {method, float(method * 15)}});
    for (const int colours : {2, 3, 4, 11, 16, 17, 200, 256})
        for (const bool alpha : {false, true})
            for (const int width : {1, 5, 123})
                cases.push_back({"Palette" + std::to_string(colours) + (alpha ? "WithAlpha" : "") + "Width" +
                                     std::to_string(width),
                                 {Kind::Palette, width, 45, alpha, colours},
                                 {colours % 2 ? 6 : 4, 75}});
    return cases;
}

class WebpLossless : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(WebpLossless, PixelsAsLibwebpDecodesThem)
{
    const QByteArray file = MakeFile(GetParam());
    ASSERT_FALSE(file.isEmpty()) << "libwebp's encoder failed";
    const Reference ref = DecodeWithLibwebp(file);
    ASSERT_TRUE(ref.ok);
    Picture pic;
    ASSERT_TRUE(Decode(file, pic));
    EXPECT_EQ(Disagreement(pic.rec, ref), "");
}

INSTANTIATE_TEST_SUITE_P(EncodedByLibwebp, WebpLossless, ::testing::ValuesIn(LosslessCases()),
                         [](const auto &info) { return info.param.name; });

// The project's own small WebP files (the fuzzer's seeds): the lossless ones as libwebp reads them.
TEST(WebpLosslessSeeds, PixelsAsLibwebpDecodesThem)
{
    const QDir dir(SourceDir() + QStringLiteral("/fuzz/corpus/fuzz_pictora_webp_pnm"));
    int lossless = 0;
    for (const QString &name : dir.entryList({QStringLiteral("*.webp")}, QDir::Files)) {
        const QByteArray file = libcodecs::ReadAll(dir.filePath(name));
        const Reference ref = DecodeWithLibwebp(file);
        WebPBitstreamFeatures features;
        if (!ref.ok || WebPGetFeatures(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()), &features) !=
                           VP8_STATUS_OK || features.format != 2)
            continue;
        ++lossless;
        Picture pic;
        ASSERT_TRUE(Decode(file, pic)) << name.toStdString();
        EXPECT_EQ(Disagreement(pic.rec, ref), "") << name.toStdString();
    }
    EXPECT_GT(lossless, 0) << "no lossless seed found";
}

// A hand-made file with one fault (or none), and whether it is valid.
struct HandMade {
    const char *name;
    QByteArray (*make)();
    bool valid;
};

void PrintTo(const HandMade &c, std::ostream *os) { *os << c.name; }

// Green: a normal code with 0 (a literal) and 256 (a back-reference of one pixel) one bit each.
std::vector<int> LiteralOrCopy()
{
    std::vector<int> lengths(280, 0);
    lengths[0] = lengths[256] = 1;
    return lengths;
}

// The start of a stream of a width x height picture: no transform, no colour cache, one group
// whose green code has the given lengths, the other codes single symbols (red 0x20, blue 0xe0,
// alpha 0xff, the given distance symbol); the pixel bits follow.
StreamWriter OneGroup(int width, int height, const std::vector<int> &green, int distanceSymbol = 0)
{
    StreamWriter s;
    s.Header(width, height, false);
    s.Put(0, 1), s.Put(0, 1), s.Put(0, 1); // no transform, no colour cache, no entropy image
    s.NormalCode(green);
    s.SimpleCode(0x20), s.SimpleCode(0xe0), s.SimpleCode(0xff), s.SimpleCode(distanceSymbol);
    return s;
}

const HandMade kHandMade[] = {
    {"LiteralThenCopies",
     [] {
         StreamWriter s = OneGroup(1, 4, LiteralOrCopy());
         s.PutCode(0, 1), s.PutCode(1, 1), s.PutCode(1, 1), s.PutCode(1, 1);
         return s.File();
     },
     true},
    {"CopyBeforeTheFirstPixel",
     [] {
         StreamWriter s = OneGroup(1, 4, LiteralOrCopy());
         s.PutCode(1, 1), s.PutCode(1, 1), s.PutCode(1, 1), s.PutCode(1, 1);
         return s.File();
     },
     false},
    // Four pixels in a row: three literals, then one copied from distance code 120 + back
    // (prefix 13 spans 97..128, five extra bits).
    {"CopyFromTheFirstPixel",
     [] {
         StreamWriter s = OneGroup(4, 1, LiteralOrCopy(), 13);
         s.PutCode(0, 1), s.PutCode(0, 1), s.PutCode(0, 1), s.PutCode(1, 1), s.Put(123 - 97, 5);
         return s.File();
     },
     true},
    {"CopyReachingBeforeTheFirstPixel",
     [] {
         StreamWriter s = OneGroup(4, 1, LiteralOrCopy(), 13);
         s.PutCode(0, 1), s.PutCode(0, 1), s.PutCode(0, 1), s.PutCode(1, 1), s.Put(124 - 97, 5);
         return s.File();
     },
     false},
    {"CopyPastTheLastPixel",
     [] {
         std::vector<int> green(280, 0);
         green[0] = 1, green[256 + 4] = 1; // lengths 5..6
         StreamWriter s = OneGroup(1, 4, green);
         s.PutCode(0, 1), s.PutCode(1, 1), s.Put(0, 1);
         return s.File();
     },
     false},
    {"OverSubscribedCode",
     [] {
         std::vector<int> green(280, 0);
         green[0] = green[1] = green[2] = 1;
         StreamWriter s = OneGroup(1, 1, green);
         s.Put(0, 8);
         return s.File();
     },
     false},
    {"IncompleteCode",
     [] {
         std::vector<int> green(280, 0);
         green[0] = 1, green[1] = 2;
         StreamWriter s = OneGroup(1, 1, green);
         s.Put(0, 8);
         return s.File();
     },
     false},
    {"CompleteCode",
     [] {
         std::vector<int> green(280, 0);
         green[0] = 1, green[1] = 2, green[2] = 2;
         StreamWriter s = OneGroup(2, 1, green);
         s.PutCode(0b11, 2), s.PutCode(0, 1);
         return s.File();
     },
     true},
    {"LongCodesBeyondTheFirstTableLevel",
     [] {
         // Lengths 1, 2, ..., 14, 15, 15: second-level tables several levels deep.
         std::vector<int> green(280, 0);
         for (int i = 0; i < 15; ++i) green[size_t(i)] = i + 1;
         green[15] = 15;
         StreamWriter s = OneGroup(3, 1, green);
         s.PutCode(0x7fff, 15), s.PutCode(0x7ffe, 15), s.PutCode(0x7ffc, 14);
         return s.File();
     },
     true},
    {"EveryTransformWithBlockData", [] { return hugefiles::LosslessWebpOfBlockData(37, 23, true, 64); }, true},
    {"ColourCacheOfTwelveBits",
     [] {
         StreamWriter s;
         s.Header(1, 1, false);
         s.Put(0, 1), s.Put(1, 1), s.Put(12, 4);
         return s.File() + QByteArray(16, '\0');
     },
     false},
    {"VersionOne",
     [] {
         StreamWriter s;
         s.Header(1, 1, false, 1);
         s.Put(0, 3), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0);
         return s.File();
     },
     false},
    {"SubtractGreenTwice",
     [] {
         StreamWriter s;
         s.Header(1, 1, false);
         s.Put(1, 1), s.Put(2, 2), s.Put(1, 1), s.Put(2, 2), s.Put(0, 1);
         s.Put(0, 2), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0);
         return s.File();
     },
     false},
    {"MoreGroupsThanTheDataHolds",
     [] {
         // An entropy image of one block naming group 0xffff: 65536 groups in a few bytes.
         StreamWriter s;
         s.Header(4, 4, false);
         s.Put(0, 1), s.Put(0, 1), s.Put(1, 1), s.Put(0, 3);
         s.Put(0, 1); // the entropy image: no colour cache, then its codes
         s.SimpleCode(0xff), s.SimpleCode(0xff), s.SimpleCode(0), s.SimpleCode(0), s.SimpleCode(0);
         for (int i = 0; i < 40; ++i) s.SimpleCode(0);
         return s.File();
     },
     false},
    {"TruncatedPixels",
     [] {
         std::vector<int> green(280, 0);
         green[0] = 1, green[1] = 1;
         StreamWriter s = OneGroup(64, 64, green);
         s.Put(0x5a, 8);
         return s.File();
     },
     false},
};

class WebpLosslessHandMade : public ::testing::TestWithParam<HandMade> {};

TEST_P(WebpLosslessHandMade, AcceptedOnlyWhenValid)
{
    const QByteArray file = GetParam().make();
    const Reference ref = DecodeWithLibwebp(file);
    ASSERT_EQ(ref.ok, GetParam().valid) << "libwebp's verdict on the hand-made stream";
    Picture pic;
    ASSERT_EQ(Decode(file, pic), GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(Disagreement(pic.rec, ref), "");
    } else {
        EXPECT_EQ(pic->Bits, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, WebpLosslessHandMade, ::testing::ValuesIn(kHandMade),
                         [](const auto &info) { return std::string(info.param.name); });

// Damaged copies of real files: every cut, and single flipped bits all through the stream.
TEST(WebpLosslessDamaged, RefusedOrAsLibwebpNeverACrash)
{
    const LosslessCase sources[] = {
        {"photo", {Kind::Photo, 40, 30, true}, {4, 75}},
        {"palette", {Kind::Palette, 37, 20, false, 16}, {6, 75}},
        {"noise", {Kind::Noise, 23, 19, false}, {0, 0}},
        {"extended", {Kind::Gradient, 29, 31, true}, {5, 80}, true},
    };
    for (const LosslessCase &source : sources) {
        const QByteArray file = MakeFile(source);
        ASSERT_FALSE(file.isEmpty());
        std::vector<QByteArray> damaged;
        for (qsizetype cut = 0; cut < file.size(); ++cut) damaged.push_back(file.left(cut));
        for (qsizetype byte = 12; byte < file.size(); ++byte)
            for (int bit = 0; bit < 8; bit += (byte < 60 ? 1 : 3)) {
                QByteArray flipped = file;
                flipped[byte] = char(flipped[byte] ^ (1 << bit));
                damaged.push_back(flipped);
            }
        for (const QByteArray &d : damaged) {
            Picture pic;
            if (!Decode(d, pic)) {
                EXPECT_EQ(pic->Bits, nullptr);
                continue;
            }
            const Reference ref = DecodeWithLibwebp(d);
            if (ref.ok) {
                EXPECT_EQ(Disagreement(pic.rec, ref), "") << source.name;
            }
        }
    }
}

} // namespace
