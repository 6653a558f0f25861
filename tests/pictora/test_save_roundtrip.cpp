// Saving in every format and reading back: each save format with pictures of every depth,
// SaveDib's refusals (unknown formats, empty records, unwritable paths), the file-dialog
// filters, and ImageMagick's opinion of our files.
#include "LibraryCodecsTestUtil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace libcodecs;

// Each Kind decides how a read-back picture is judged. Lossless must match exactly. PaletteOnly
// must match exactly when the source fits a palette, and must only come close for smooth content.
// Lossy is held to the JPEG tolerances in ReadsBackAsSaved.
enum class Kind { Lossless, PaletteOnly, Lossy };
// Dropped requires the read-back picture not to be 32 bpp. Kept compares alpha exactly. Binary
// compares against the source thresholded at 128.
enum class Alpha { Dropped, Kept, Binary }; // Binary: transparent below 128, opaque above

// One row per save format: the code passed to SaveDib, a name used as the file extension and in
// test names, and what the round trip may lose.
struct SaveFormat {
    int code;
    const char *name;
    Kind kind;
    Alpha alpha;
};

// Ordered by code, 3 to 14 with no gaps. TwelveFormatsInFormatCodeOrder relies on row i having
// code 3 + i, and SaveRoundTrip picks rows by position.
const SaveFormat kFormats[] = {
    {3, "BMP", Kind::Lossless, Alpha::Kept},
    {4, "DIB", Kind::Lossless, Alpha::Kept},
    {5, "GIF", Kind::PaletteOnly, Alpha::Binary},
    {6, "IFF", Kind::Lossless, Alpha::Dropped},
    {7, "JIF", Kind::Lossy, Alpha::Dropped},
    {8, "JPG", Kind::Lossy, Alpha::Dropped},
    {9, "LBM", Kind::PaletteOnly, Alpha::Dropped},
    {10, "PCX", Kind::Lossless, Alpha::Dropped},
    {11, "RLE", Kind::PaletteOnly, Alpha::Dropped},
    {12, "TGA", Kind::Lossless, Alpha::Kept},
    {13, "TIF", Kind::Lossless, Alpha::Kept},
    {14, "PNG", Kind::Lossless, Alpha::Kept},
};

// The test pictures: palette pictures of each depth with distinct, non-grey colours (1 and 4
// bits in 16 x 16 blocks, 8 bits a smooth ramp through 213 of its entries); 24/32-bit pictures
// either smooth (thousands of colours, alpha ramping from 0 to 255) or with few colours in
// 16 x 16 blocks (at most 256; alpha only 0 or 255).
enum class Content { Bits1, Bits4, Bits8, Smooth24, Smooth32, Few24, Few32 };
// Every Content value, combined with every row of kFormats by the instantiation below.
const Content kContents[] = {Content::Bits1, Content::Bits4, Content::Bits8, Content::Smooth24,
                             Content::Smooth32, Content::Few24, Content::Few32};
// Indexes by the enum's integer value, so the names must stay in the enum's order.
const char *Name(Content c)
{
    static const char *names[] = {"Bits1", "Bits4", "Bits8", "Smooth24", "Smooth32", "Few24", "Few32"};
    return names[int(c)];
}
// Smooth contents have more colours than 256, so a palette-only format must quantise them and only
// closeness can be checked.
bool IsSmooth(Content c) { return c == Content::Smooth24 || c == Content::Smooth32; }

// With 16 x 16 blocks, 53 columns give block columns 0 to 3 and 37 rows give block rows 0 to 2, so
// the last column and row of blocks are partial.
constexpr int kW = 53, kH = 37; // odd sizes: row padding and partial blocks

void Make(Content c, Picture &pic)
{
    const int bpp = c == Content::Bits1 ? 1 : c == Content::Bits4 ? 4 : c == Content::Bits8 ? 8
        : (c == Content::Smooth32 || c == Content::Few32) ? 32 : 24;
    ASSERT_EQ(newdib(pic.get(), kW, kH, bpp, nullptr, 0), 1);
    // The colour table follows the info header inside Info. For 24 and 32 bits, colours is 0 and
    // the table is not touched.
    auto *table = reinterpret_cast<PictoraRgbQuad *>(static_cast<uint8_t *>(pic->Info) + sizeof(PictoraInfoHeader));
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    for (int i = 0; i < colours; ++i) { // distinct (red differs for each entry), smooth in i
        // With 2 entries, r is 20 and 250; otherwise r spreads from 0 to 255 (16 entries: entry 15
        // gives 255). Green is 255 - r, which never equals r, so no entry is grey.
        const int r = colours == 2 ? 20 + 230 * i : i * 255 / (colours - 1);
        table[i] = PictoraRgbQuad{uint8_t(96 + i * 96 / colours), uint8_t(255 - r), uint8_t(r), 0};
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // block runs from 0 to 11 here: x / 16 is 0 to 3 and y / 16 is 0 to 2.
            const int block = x / 16 + 4 * (y / 16); // JPEG's colour blocks are 16 x 16
            uint32_t v = 0;
            switch (c) {
            case Content::Bits1: v = uint32_t(block & 1); break;
            // block never exceeds 11, so 12 of the 16 indices are used.
            case Content::Bits4: v = uint32_t(block % 16); break;
            // Ranges from 0 at (0,0) to 2*52 + 3*36 = 212 at the far corner, which is the 213
            // entries, and always fits 8 bits.
            case Content::Bits8: v = uint32_t(2 * x + 3 * y); break;
            case Content::Smooth24:
            case Content::Smooth32:
                // The three channels sit in the low, middle and high bytes. Each reaches 255 at
                // (52,36); for example, the third channel there is 88 * 255 / 88.
                v = uint32_t(x * 255 / (kW - 1)) | (uint32_t(y * 255 / (kH - 1)) << 8) | (uint32_t((x + y) * 255 / (kW + kH - 2)) << 16);
                // Alpha reaches 255 only at (52,36), where (52 + 72) * 255 / 124 = 255, and is 0
                // at (0,0).
                if (c == Content::Smooth32) v |= uint32_t(((x + 2 * y) * 255 / (kW - 1 + 2 * (kH - 1)))) << 24;
                break;
            case Content::Few24:
            case Content::Few32:
                // At most 12 distinct colours, one per block. The third channel stays between 189
                // and 200.
                v = uint32_t(block * 40 % 256) | (uint32_t(block * 90 % 256) << 8) | (uint32_t(200 - block) << 16);
                // Blocks 0, 3, 6 and 9 are fully transparent and the rest are opaque, so the
                // Binary threshold leaves these pixels unchanged.
                if (c == Content::Few32) v |= (block % 3 == 0 ? 0u : 0xFFu) << 24;
                break;
            }
            setpixel(pic.get(), x, y, v);
        }
}

using Case = std::tuple<int, Content>; // index into kFormats, content

class SaveRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(SaveRoundTrip, ReadsBackAsSaved)
{
    const SaveFormat &f = kFormats[std::get<0>(GetParam())];
    const Content content = std::get<1>(GetParam());
    Picture src;
    Make(content, src);
    QTemporaryDir dir;
    // The extension is the lowercased format name, for example "picture.jpg".
    const QString path = dir.filePath(QString("picture.") + QString(f.name).toLower());
    // SaveDib returns 1 on success. FAIL() ends this test body on refusal.
    if (SaveDib(src.get(), path.toUtf8().constData(), f.code, nullptr) != 1) {
        FAIL() << "SaveDib refused a valid picture";
    }
    // Only the saved file may remain; hidden files are listed too, so leftover temporary files are
    // caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary files left";
    Picture back;
    ASSERT_TRUE(Decode(ReadAll(path), back));
    ASSERT_EQ(back->Width, kW);
    ASSERT_EQ(back->Height, kH);

    // Only the 32-bit contents carry alpha.
    const bool srcAlpha = content == Content::Smooth32 || content == Content::Few32;
    QImage expected = ToImage(src.rec);
    const QImage got = ToImage(back.rec);
    // When alpha cannot matter, both pictures are made opaque before comparing, so only colours
    // are judged.
    if (f.alpha == Alpha::Dropped || !srcAlpha) {
        // Colours only: compare as opaque pictures.
        expected = expected.convertToFormat(QImage::Format_RGB32);
        const Difference d = Compare(got.convertToFormat(QImage::Format_RGB32), expected, false);
        // Palette-only formats are exact for non-smooth content: Bits8 uses 213 entries and Few
        // uses 12 colours, all within a palette.
        if (f.kind == Kind::Lossless || (f.kind == Kind::PaletteOnly && !IsSmooth(content))) {
            EXPECT_EQ(d.max, 0) << d;
        } else if (f.kind == Kind::PaletteOnly) {
            EXPECT_LE(d.mean, 6.0) << d; // quantised
        } else if (IsSmooth(content)) {
            EXPECT_LE(d.mean, 2.0) << d; // JPEG, quality 75
            EXPECT_LE(d.max, 24) << d;
        } else {
            EXPECT_LE(d.mean, 8.0) << d; // JPEG on sharp-edged blocks
        }
        // A format that drops alpha must not produce a 32-bit picture, even from a 24-bit source.
        if (f.alpha == Alpha::Dropped) {
            EXPECT_NE(back.Bpp(), 32);
        }
        return;
    }
    // For example, a Smooth32 pixel with alpha 127 becomes transparent black (0), and one with
    // alpha 128 becomes opaque with its colour kept.
    if (f.alpha == Alpha::Binary) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                QRgb e = expected.pixel(x, y);
                expected.setPixel(x, y, qAlpha(e) < 128 ? 0u : (e | 0xFF000000u));
            }
    }
    // Alpha must agree exactly in every case below; only the colour check depends on the kind.
    const Difference d = Compare(got, expected, true);
    EXPECT_EQ(d.alphaMax, 0) << d;
    if (f.kind == Kind::PaletteOnly && IsSmooth(content)) EXPECT_LE(d.mean, 6.0) << d;
    else EXPECT_EQ(d.max, 0) << d;
}

// 12 formats times 7 contents gives 84 cases, named like "PNG_Smooth32".
INSTANTIATE_TEST_SUITE_P(AllFormats, SaveRoundTrip,
                         ::testing::Combine(::testing::Range(0, int(std::size(kFormats))), ::testing::ValuesIn(kContents)),
                         [](const auto &info) {
                             return std::string(kFormats[std::get<0>(info.param)].name) + "_" + Name(std::get<1>(info.param));
                         });

// Each refused save must leave the pre-existing file's bytes and the folder's listing exactly as
// SetUp made them.
class SaveRefusal : public ::testing::Test {
protected:
    void SetUp() override
    {
        Make(Content::Smooth24, pic);
        existing = dir.filePath("existing.png");
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("what was there before");
    }
    void ExpectUntouched()
    {
        EXPECT_EQ(ReadAll(existing), QByteArray("what was there before"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.png"});
    }
    Picture pic;
    QTemporaryDir dir;
    QString existing;
};

// None of these codes lies in 3 to 14. They are tried both on a new name and on the existing file,
// which must not be truncated.
TEST_F(SaveRefusal, UnknownFormatCodes)
{
    for (const int code : {-1, 0, 1, 2, 15, 100}) {
        EXPECT_EQ(SaveDib(pic.get(), dir.filePath("new.x").toUtf8().constData(), code, nullptr), 0) << code;
        EXPECT_EQ(SaveDib(pic.get(), existing.toUtf8().constData(), code, nullptr), 0) << code;
    }
    ExpectUntouched();
}

// A zeroed record, a null record, a null path and an empty path must each return 0 for several
// format codes.
TEST_F(SaveRefusal, RecordsWithoutPicture)
{
    DibRecord empty{};
    for (const int code : {3, 5, 8, 13, 14}) {
        EXPECT_EQ(SaveDib(&empty, existing.toUtf8().constData(), code, nullptr), 0);
        EXPECT_EQ(SaveDib(nullptr, existing.toUtf8().constData(), code, nullptr), 0);
        EXPECT_EQ(SaveDib(pic.get(), nullptr, code, nullptr), 0);
        EXPECT_EQ(SaveDib(pic.get(), "", code, nullptr), 0);
    }
    ExpectUntouched();
}

// One path has missing parent folders and the other names the temporary folder itself. Neither can
// be opened as a file.
TEST_F(SaveRefusal, UnwritablePaths)
{
    for (const int code : {5, 8, 13, 14}) {
        EXPECT_EQ(SaveDib(pic.get(), dir.filePath("missing/folder/x.png").toUtf8().constData(), code, nullptr), 0);
        EXPECT_EQ(SaveDib(pic.get(), dir.path().toUtf8().constData(), code, nullptr), 0); // a folder
    }
    ExpectUntouched();
}

// The filters alternate a description and a ';'-separated pattern list, all joined by '|'.
QStringList Split(const char *filter) { return QString::fromUtf8(filter).split('|'); }

// 24 parts make 12 description/pattern pairs. Pair i must offer the extension of kFormats[i], so
// the filter order follows the format codes.
TEST(SaveFilters, TwelveFormatsInFormatCodeOrder)
{
    const QStringList parts = Split(GetDIBSaveFilter());
    ASSERT_EQ(parts.size(), 24);
    const char *exts[] = {"bmp", "dib", "gif", "iff", "jif", "jpg", "lbm", "pcx", "rle", "tga", "tif", "png"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(parts[2 * i].isEmpty());
        EXPECT_TRUE(parts[2 * i + 1].split(';').contains(QString("*.") + exts[i])) << parts[2 * i + 1].toStdString();
        EXPECT_EQ(QString(kFormats[i].name).toLower(), exts[i]); // code 3 + i
    }
}

// The first pair is the catch-all. Every later pattern list may contain only "*" or patterns the
// first list already has.
TEST(OpenFilters, FirstEntryCoversEveryReadableFormat)
{
    const QStringList parts = Split(GetDIBOpenFilter());
    ASSERT_GE(parts.size(), 4);
    ASSERT_EQ(parts.size() % 2, 0);
    const QStringList all = parts[1].split(';');
    for (const char *ext : {"bmp", "dib", "rle", "gif", "iff", "lbm", "jpg", "jpeg", "jif", "pcx", "tga", "tif", "tiff", "png",
                            "webp", "pnm", "pbm", "pgm", "ppm"})
        EXPECT_TRUE(all.contains(QString("*.") + ext)) << ext;
    // Odd indices hold pattern lists; starting at 3 skips the catch-all's own list.
    for (int i = 3; i < parts.size(); i += 2)
        for (const QString &pattern : parts[i].split(';'))
            EXPECT_TRUE(pattern == "*" || all.contains(pattern)) << pattern.toStdString();
}

// Runs only when ImageMagick's identify is on PATH; otherwise the test is skipped.
TEST(SavedFiles, ImageMagickAgrees)
{
    const QString identify = QStandardPaths::findExecutable("identify");
    if (identify.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
    Picture pic;
    Make(Content::Smooth32, pic);
    QTemporaryDir dir;
    struct Expect {
        int code;
        const char *file, *format;
    };
    for (const Expect &e : {Expect{5, "a.gif", "GIF"}, Expect{7, "a.jif", "JPEG"}, Expect{8, "a.jpg", "JPEG"},
                            Expect{13, "a.tif", "TIFF"}, Expect{14, "a.png", "PNG"}}) {
        const QString path = dir.filePath(e.file);
        ASSERT_EQ(SaveDib(pic.get(), path.toUtf8().constData(), e.code, nullptr), 1) << e.file;
        QProcess p;
        // -regard-warnings makes warnings give a nonzero exit code. The format prints the detected
        // format, width and height, and the output is trimmed before comparing.
        p.start(identify, {"-regard-warnings", "-format", "%m %w %h\\n", path});
        // A run that does not finish within 60 seconds fails the test.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << e.file << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString("%1 %2 %3").arg(e.format).arg(kW).arg(kH)) << e.file;
    }
}

} // namespace
