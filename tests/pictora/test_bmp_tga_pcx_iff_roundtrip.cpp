// Saving BMP, DIB, IFF, LBM, PCX, RLE and TGA and reading the files back: what each format keeps
// (depth, indices, colours, alpha), exact colour tables up to 256 colours, progress reports, and
// failed saves leave nothing behind.
#include "BmpTgaPcxIffTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <unistd.h>
#include <vector>

using namespace owncodecs;

namespace {

enum Format { kBmp = 3, kDib = 4, kIlbm = 6, kLbm = 9, kPcx = 10, kRle = 11, kTga = 12 };

const char *FormatName(int f)
{
    switch (f) {
    case kBmp: return "BMP";
    case kDib: return "DIB";
    case kIlbm: return "IFF";
    case kLbm: return "LBM";
    case kPcx: return "PCX";
    case kRle: return "RLE";
    case kTga: return "TGA";
    }
    return "?";
}

struct RoundTrip {
    int format;
    int bpp;         // saved picture
    int readBpp;     // picture read back
    bool indices;    // palette indices survive
    bool alpha;      // alpha survives
};

// What each format promises for each depth.
const RoundTrip kRoundTrips[] = {
    {kBmp, 1, 1, true, false},  {kBmp, 4, 4, true, false},  {kBmp, 8, 8, true, false},
    {kBmp, 24, 24, false, false}, {kBmp, 32, 32, false, true},
    {kDib, 1, 1, true, false},  {kDib, 4, 4, true, false},  {kDib, 8, 8, true, false},
    {kDib, 24, 24, false, false}, {kDib, 32, 32, false, true},
    {kIlbm, 1, 1, true, false}, {kIlbm, 4, 4, true, false}, {kIlbm, 8, 8, true, false},
    {kIlbm, 24, 24, false, false}, {kIlbm, 32, 24, false, false},
    {kLbm, 1, 8, true, false},  {kLbm, 4, 8, true, false},  {kLbm, 8, 8, true, false},
    {kLbm, 24, 8, false, false}, {kLbm, 32, 8, false, false},
    {kPcx, 1, 1, true, false},  {kPcx, 4, 4, true, false},  {kPcx, 8, 8, true, false},
    {kPcx, 24, 24, false, false}, {kPcx, 32, 24, false, false},
    {kRle, 1, 8, true, false},  {kRle, 4, 8, true, false},  {kRle, 8, 8, true, false},
    {kRle, 24, 8, false, false}, {kRle, 32, 8, false, false},
    {kTga, 1, 8, true, false},  {kTga, 4, 8, true, false},  {kTga, 8, 8, true, false},
    {kTga, 24, 24, false, false}, {kTga, 32, 32, false, true},
};

void PrintTo(const RoundTrip &c, std::ostream *os) { *os << FormatName(c.format) << " " << c.bpp << " bpp"; }

QByteArray SavePath(const QTemporaryDir &dir, const char *name) { return QFile::encodeName(dir.filePath(name)); }

class SaveAndRead : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SaveAndRead, KeepsWhatTheFormatCanHold)
{
    const RoundTrip c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An odd size (row padding, partial bytes) and a wide one (runs longer than packets hold).
    for (const auto &[w, h] : {std::pair{37, 23}, std::pair{301, 5}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScopedDib src;
        ASSERT_EQ(newdib(&src, w, h, c.bpp, nullptr, 0), 1);
        FillTestPattern(&src.rec);
        const QByteArray path = SavePath(dir, "picture");
        ASSERT_EQ(SaveDib(&src.rec, path.constData(), c.format, nullptr), 1);
        ScopedDib back;
        ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
        ASSERT_EQ(back->Width, w);
        ASSERT_EQ(back->Height, h);
        EXPECT_EQ(Bpp(back.rec), c.readBpp);
        int bad = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t want = Rgba(src.rec, x, y), got = Rgba(back.rec, x, y);
                bool ok = (want & 0xFFFFFFu) == (got & 0xFFFFFFu);
                if (c.alpha) ok = ok && want == got;
                if (c.indices) ok = ok && getpixel(&src.rec, x, y) == getpixel(&back.rec, x, y);
                if (!ok && bad++ < 3) ADD_FAILURE() << "pixel (" << x << "," << y << "): " << std::hex << want << " read back as " << got;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, SaveAndRead, ::testing::ValuesIn(kRoundTrips), [](const auto &info) {
    return std::string(FormatName(info.param.format)) + "_" + std::to_string(info.param.bpp) + "bpp";
});

// A 24-bit picture of exactly n distinct colours (n <= 4096).
void FillColours(DibRecord *rec, int n)
{
    for (int y = 0; y < rec->Height; ++y)
        for (int x = 0; x < rec->Width; ++x) {
            const int k = (y * rec->Width + x) % n;
            setpixel(rec, x, y, uint32_t((k & 15) * 17) | (uint32_t(((k >> 4) & 15) * 17) << 8) | (uint32_t((k >> 8) * 17 + 3) << 16));
        }
}

double MeanDifference(const DibRecord &a, const DibRecord &b)
{
    double sum = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const uint32_t p = Rgba(a, x, y), q = Rgba(b, x, y);
            for (int i = 0; i < 3; ++i) sum += std::abs(Channel(p, i) - Channel(q, i));
        }
    return sum / (3.0 * a.Width * a.Height);
}

// Palette-only formats: up to 256 colours exactly, more reduced to 256 but still the picture.
TEST(BmpTgaPcxIffPaletteOnly, ExactUpTo256ColoursAndReducedBeyond)
{
    QTemporaryDir dir;
    for (int format : {kRle, kLbm}) {
        for (int colours : {256, 257, 4096}) {
            SCOPED_TRACE(std::string(FormatName(format)) + " " + std::to_string(colours) + " colours");
            ScopedDib src;
            ASSERT_EQ(newdib(&src, 64, 64, 24, nullptr, 0), 1);
            FillColours(&src.rec, colours);
            const QByteArray path = SavePath(dir, "many");
            ASSERT_EQ(SaveDib(&src.rec, path.constData(), format, nullptr), 1);
            ScopedDib back;
            ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
            EXPECT_EQ(Bpp(back.rec), 8);
            const double mean = MeanDifference(src.rec, back.rec);
            if (colours <= 256) EXPECT_EQ(mean, 0.0);
            else EXPECT_LT(mean, 16.0); // dithered: each pixel is near, not equal
        }
    }
}

// Formats that hold true colour keep every one of 4096 colours.
TEST(BmpTgaPcxIffTrueColour, KeepManyColoursExactly)
{
    QTemporaryDir dir;
    ScopedDib src;
    ASSERT_EQ(newdib(&src, 64, 64, 24, nullptr, 0), 1);
    FillColours(&src.rec, 4096);
    for (int format : {kBmp, kDib, kIlbm, kPcx, kTga}) {
        SCOPED_TRACE(FormatName(format));
        const QByteArray path = SavePath(dir, "true");
        ASSERT_EQ(SaveDib(&src.rec, path.constData(), format, nullptr), 1);
        ScopedDib back;
        ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
        EXPECT_EQ(MeanDifference(src.rec, back.rec), 0.0);
    }
}

// A 32-bit picture without transparency is read back as 24 bits, whatever the format.
TEST(BmpTgaPcxIffAlpha, OpaqueAlphaReadsBackAs24Bits)
{
    QTemporaryDir dir;
    for (uint32_t alpha : {0xFF000000u, 0x00000000u}) {
        ScopedDib src;
        ASSERT_EQ(newdib(&src, 9, 4, 32, nullptr, 0), 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) setpixel(&src.rec, x, y, alpha | uint32_t(x * 20 + y));
        for (int format : {kBmp, kTga}) {
            SCOPED_TRACE(FormatName(format));
            const QByteArray path = SavePath(dir, "opaque");
            ASSERT_EQ(SaveDib(&src.rec, path.constData(), format, nullptr), 1);
            ScopedDib back;
            ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
            EXPECT_EQ(Bpp(back.rec), 24);
            EXPECT_EQ(getpixel(&back.rec, 8, 3), uint32_t(8 * 20 + 3));
        }
    }
}

// PCX readers commonly show one-plane 1-bit pictures as black and white whatever the header
// says: a white/black table must therefore be written as black/white with inverted bits.
TEST(BmpTgaPcxIffPcxWriter, WritesWhiteOnBlackTablesAsBlackAndWhite)
{
    QTemporaryDir dir;
    ScopedDib src;
    ASSERT_EQ(newdib(&src, 10, 2, 1, nullptr, 0), 1);
    auto *t = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(src->Info) + 40);
    t[0] = PictoraRgbQuad{255, 255, 255, 0};
    t[1] = PictoraRgbQuad{0, 0, 0, 0};
    setpixel(&src.rec, 3, 1, 1); // one black pixel on white
    const QByteArray path = SavePath(dir, "mono.pcx");
    ASSERT_EQ(SaveDib(&src.rec, path.constData(), kPcx, nullptr), 1);
    QFile f(dir.filePath("mono.pcx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 128);
    EXPECT_EQ(QByteArray(bytes.constData() + 16, 6), QByteArray("\0\0\0\xff\xff\xff", 6));
    ScopedDib back;
    ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
    EXPECT_EQ(Rgba(back.rec, 3, 1), 0xFF000000u);
    EXPECT_EQ(Rgba(back.rec, 4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Rgba(back.rec, 9, 0), 0xFFFFFFFFu);
}

std::vector<int> gProgress;
void RecordProgress(void *, int percent) { gProgress.push_back(percent); }

// Long saves and loads report progress row by row, not just at the end.
TEST(BmpTgaPcxIffProgress, SavesAndLoadsReportRowByRow)
{
    QTemporaryDir dir;
    ScopedDib src;
    ASSERT_EQ(newdib(&src, 40, 300, 8, nullptr, 0), 1);
    SetDibProgressCallback(RecordProgress, nullptr);
    for (int format : {kBmp, kIlbm, kLbm, kPcx, kRle, kTga}) {
        SCOPED_TRACE(FormatName(format));
        const QByteArray path = SavePath(dir, "progress");
        gProgress.clear();
        ASSERT_EQ(SaveDib(&src.rec, path.constData(), format, nullptr), 1);
        const std::set<int> saving(gProgress.begin(), gProgress.end());
        EXPECT_TRUE(saving.count(50)) << "no progress while encoding";
        gProgress.clear();
        ScopedDib back;
        ASSERT_EQ(OpenDib(&back, path.constData(), 0, nullptr), 1);
        const std::set<int> loading(gProgress.begin(), gProgress.end());
        EXPECT_TRUE(loading.count(50) && loading.count(100)) << "no progress while decoding";
    }
    SetDibProgressCallback(nullptr, nullptr);
}

// A folder nobody may write to: the save fails and leaves no file, finished or temporary.
TEST(BmpTgaPcxIffFailedSave, UnwritableFolderLeavesNothingBehind)
{
    ScopedDib src;
    ASSERT_EQ(newdib(&src, 8, 8, 24, nullptr, 0), 1);
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    std::vector<QString> folders{"/proc"}; // not even root can create files there
    if (access(QFile::encodeName(locked).constData(), W_OK) != 0) folders.push_back(locked); // not root
    for (const QString &folder : folders) {
        for (int format : {kBmp, kDib, kIlbm, kLbm, kPcx, kRle, kTga}) {
            SCOPED_TRACE(folder.toStdString() + " " + FormatName(format));
            const QByteArray path = QFile::encodeName(folder + "/picture.out");
            EXPECT_EQ(SaveDib(&src.rec, path.constData(), format, nullptr), 0);
        }
        EXPECT_TRUE(QDir(folder).entryList({"picture.out*"}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
