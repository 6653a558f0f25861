// Damaged and hostile BMP, DIB, TGA, PCX and IFF input: files cut short at every length, and
// tiny files that claim huge pictures. Buffers are sized exactly, so the sanitizers see any
// read past the end.
#include "BmpTgaPcxIffTestUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace owncodecs;

namespace {

std::vector<uint8_t> ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Decodes exactly n bytes from a heap block of that size.
int DecodePrefix(const std::vector<uint8_t> &file, size_t n, DibRecord *rec)
{
    std::vector<uint8_t> copy(file.begin(), file.begin() + std::ptrdiff_t(n));
    copy.shrink_to_fit();
    return OpenDibMemory(rec, copy.data(), copy.size());
}

struct CutCase {
    const char *name;
    int format;         // SaveDib format code
    bool headerless;    // drop the 14-byte file header (a clipboard DIB)
    bool lenient;       // the format may show what it got of a cut picture
};

const CutCase kCuts[] = {
    {"BMP", 3, false, false}, {"DIB", 4, true, false}, {"RLE", 11, false, true}, {"TGA", 12, false, false},
    {"PCX", 10, false, false}, {"ILBM", 6, false, false}, {"LBM", 9, false, false},
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class CutShort : public ::testing::TestWithParam<CutCase> {};

// Every prefix of a file either decodes to a picture of the right size or is refused; prefixes
// that lose half of the file lose pixel data and must be refused unless the format is lenient.
TEST_P(CutShort, NeverReadsPastTheEndAndRefusesLostPixels)
{
    const CutCase c = GetParam();
    QTemporaryDir dir;
    ScopedDib src;
    ASSERT_EQ(newdib(&src, 64, 48, 24, nullptr, 0), 1);
    FillTestPattern(&src.rec);
    const QString path = dir.filePath("whole");
    ASSERT_EQ(SaveDib(&src.rec, QFile::encodeName(path).constData(), c.format, nullptr), 1);
    std::vector<uint8_t> file = ReadAll(path);
    if (c.headerless) file.erase(file.begin(), file.begin() + 14);
    ASSERT_GT(file.size(), 1000u);
    {
        ScopedDib whole;
        ASSERT_EQ(DecodePrefix(file, file.size(), &whole.rec), 1);
    }
    for (size_t n = 1; n < file.size(); n += (n < 400 ? 1 : 23)) {
        ScopedDib cut;
        const int ok = DecodePrefix(file, n, &cut.rec);
        if (ok) {
            EXPECT_EQ(cut->Width, 64) << n << " bytes";
            EXPECT_EQ(cut->Height, 48) << n << " bytes";
            if (!c.lenient) {
                EXPECT_GE(n, file.size() / 2) << "decoded although half of the file is missing";
            }
        } else {
            EXPECT_EQ(cut->Bits, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, CutShort, ::testing::ValuesIn(kCuts), [](const auto &info) { return std::string(info.param.name); });

std::vector<uint8_t> Le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
std::vector<uint8_t> Be16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
std::vector<uint8_t> Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 16000 x 16000 is within the library's pixel limit, so only the size of the data can tell.
constexpr uint16_t kHuge = 16000;

std::vector<uint8_t> HugeBmp(uint16_t bpp, uint32_t compression)
{
    std::vector<uint8_t> table(bpp == 8 ? 1024 : 0, 0);
    const uint32_t off = 14 + 40 + uint32_t(table.size());
    return Cat({{'B', 'M'}, Le32(off + 64), Le32(0), Le32(off), Le32(40), Le32(kHuge), Le32(kHuge), Le16(1), Le16(bpp),
                Le32(compression), Le32(64), Le32(0), Le32(0), Le32(0), Le32(0), table, std::vector<uint8_t>(64, 0xFF)});
}

std::vector<uint8_t> HugeTga(uint8_t type)
{
    return Cat({{0, 0, type}, Le16(0), Le16(0), {0}, Le16(0), Le16(0), Le16(kHuge), Le16(kHuge), {24, 0x20},
                std::vector<uint8_t>(64, 0xFF)});
}

std::vector<uint8_t> HugePcx()
{
    std::vector<uint8_t> h(128, 0);
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    h[8] = uint8_t((kHuge - 1) & 0xFF);
    h[9] = uint8_t((kHuge - 1) >> 8);
    h[10] = h[8];
    h[11] = h[9];
    h[65] = 3;
    h[66] = uint8_t(kHuge & 0xFF);
    h[67] = uint8_t(kHuge >> 8);
    return Cat({h, std::vector<uint8_t>(64, 0xFF)}); // runs of 63 bytes
}

std::vector<uint8_t> HugeIff(const char *type, uint8_t planes, uint8_t compression)
{
    const std::vector<uint8_t> bmhd = Cat({{'B', 'M', 'H', 'D'}, Be32(20), Be16(kHuge), Be16(kHuge), Be32(0), {planes, 0, compression, 0},
                                           Be16(0), {1, 1}, Be16(kHuge), Be16(kHuge)});
    std::vector<uint8_t> body = Cat({{'B', 'O', 'D', 'Y'}, Be32(64)});
    for (int i = 0; i < 32; ++i) body.insert(body.end(), {0x81, 0x00}); // runs of 128 bytes
    const std::vector<uint8_t> inner = Cat({{uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])}, bmhd, body});
    return Cat({{'F', 'O', 'R', 'M'}, Be32(uint32_t(inner.size())), inner});
}

struct HugeCase {
    const char *name;
    std::vector<uint8_t> bytes;
};

void PrintTo(const HugeCase &c, std::ostream *os) { *os << c.name; }

class TinyFileHugePicture : public ::testing::TestWithParam<HugeCase> {};

TEST_P(TinyFileHugePicture, IsRefused)
{
    ScopedDib dib;
    EXPECT_EQ(OpenDibMemory(&dib, GetParam().bytes.data(), GetParam().bytes.size()), 0);
    EXPECT_EQ(dib->Bits, nullptr);
}

INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, TinyFileHugePicture,
                         ::testing::Values(HugeCase{"BmpPlain", HugeBmp(24, 0)}, HugeCase{"BmpRle8", HugeBmp(8, 1)},
                                           HugeCase{"TgaPlain", HugeTga(2)}, HugeCase{"TgaRle", HugeTga(10)},
                                           HugeCase{"PcxRle", HugePcx()}, HugeCase{"IlbmByteRun1", HugeIff("ILBM", 8, 1)},
                                           HugeCase{"IlbmPlain", HugeIff("ILBM", 24, 0)}, HugeCase{"PbmByteRun1", HugeIff("PBM ", 8, 1)}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
