// The two colours of one-plane 1-bit PCX pictures: header palettes that are real colours are
// kept, headers that hold no palette (CGA register values, nothing, "no palette" versions)
// mean black and white, and what we write always reads back with its own colours.
#include "BmpTgaPcxIffTestUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace owncodecs;

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// An uncompressed 8 x 2 picture: row 0 has its left half set, row 1 its right half.
std::vector<uint8_t> MonoPcx(int version, const std::vector<uint8_t> &headerPalette)
{
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A;
    f[1] = uint8_t(version);
    f[3] = 1;   // bits per pixel
    f[8] = 7;   // right edge
    f[10] = 1;  // bottom edge
    f[65] = 1;  // planes
    f[66] = 2;  // bytes per line
    for (size_t i = 0; i < headerPalette.size() && i < 48; ++i) f[16 + i] = headerPalette[i];
    f.insert(f.end(), {0xF0, 0x00, 0x0F, 0x00});
    return f;
}

struct MonoCase {
    const char *name;
    int version;
    std::vector<uint8_t> palette; // the header's 48 palette bytes (missing ones are zero)
    uint32_t clear, set;          // expected colours of 0 and 1 bits, 0xAABBGGRR
};

void PrintTo(const MonoCase &c, std::ostream *os) { *os << c.name; }

std::vector<uint8_t> WithEgaTail(std::vector<uint8_t> firstTwo)
{
    firstTwo.resize(48, 0x55); // a paint program's standard colours after the two used ones
    return firstTwo;
}

const MonoCase kMonoCases[] = {
    // An old paint program's CGA background value: black and white, as the program showed it.
    {"CgaBackgroundValue", 2, {0xFF}, kBlack, kWhite},
    {"CgaBackgroundAndPaletteSelect", 5, {0x30, 0, 0, 0x60}, kBlack, kWhite},
    {"AllZero", 5, {}, kBlack, kWhite},
    {"VersionWithoutPalette", 3, {0, 0, 255, 255, 255, 0}, kBlack, kWhite},
    {"BothColoursTheSame", 5, {200, 10, 10, 200, 10, 10}, kBlack, kWhite},
    // Real colours stay, whatever else the header holds.
    {"RedAndBlue", 5, {255, 0, 0, 0, 0, 255}, 0xFF0000FFu, 0xFFFF0000u},
    {"WhiteAndBlack", 5, {255, 255, 255, 0, 0, 0}, kWhite, kBlack},
    {"RedAndBlackBesideStandardColours", 2, WithEgaTail({255, 0, 0, 0, 0, 0}), 0xFF0000FFu, kBlack},
    {"GreyAndYellowVersion0", 0, {64, 64, 64, 255, 255, 0}, 0xFF404040u, 0xFF00FFFFu},
};

class PcxMonoColours : public ::testing::TestWithParam<MonoCase> {};

TEST_P(PcxMonoColours, FollowTheHeaderOnlyWhereItHoldsColours)
{
    const MonoCase &c = GetParam();
    const std::vector<uint8_t> file = MonoPcx(c.version, c.palette);
    ScopedDib dib;
    ASSERT_EQ(OpenDibMemory(&dib, file.data(), file.size()), 1);
    ASSERT_EQ(Bpp(dib.rec), 1);
    EXPECT_EQ(getpixel(&dib.rec, 0, 0), 1u); // indices are the bits, whatever the colours
    EXPECT_EQ(getpixel(&dib.rec, 0, 1), 0u);
    for (const auto &[x, y, bit] : {std::tuple{0, 0, 1}, std::tuple{3, 0, 1}, std::tuple{4, 0, 0}, std::tuple{7, 0, 0},
                                    std::tuple{0, 1, 0}, std::tuple{7, 1, 1}})
        EXPECT_EQ(Rgba(dib.rec, x, y), bit ? c.set : c.clear) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Headers, PcxMonoColours, ::testing::ValuesIn(kMonoCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Two colours that would look like CGA register values in the header (only shades of red) are
// written so that they still read back as themselves.
TEST(PcxMonoWriter, TablesThatLookLikeCgaValuesSurviveASave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &[c0, c1] : {std::pair{0xFF0000FFu, kBlack}, std::pair{kBlack, 0xFF000080u}}) {
        ScopedDib src;
        ASSERT_EQ(newdib(&src, 9, 3, 1, nullptr, 0), 1);
        auto *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src->Info) + 40);
        t[0] = PictoraRgbQuad{uint8_t(c0 >> 16), uint8_t(c0 >> 8), uint8_t(c0), 0};
        t[1] = PictoraRgbQuad{uint8_t(c1 >> 16), uint8_t(c1 >> 8), uint8_t(c1), 0};
        setpixel(&src.rec, 2, 1, 1);
        const QByteArray path = QFile::encodeName(dir.filePath("two.pcx"));
        ASSERT_EQ(SaveDib(&src.rec, path.constData(), 10, nullptr), 1);
        ScopedDib back;
        ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
        EXPECT_EQ(Rgba(back.rec, 2, 1), c1);
        EXPECT_EQ(Rgba(back.rec, 3, 1), c0);
    }
}

} // namespace
