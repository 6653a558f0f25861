// Loading pictures from files and turning them by quarter turns.
#include "RenderFixtures.h"
#include "picture/Pictures.h"
#include "picture/Progress.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every pixel value of a picture, row by row, with its size and colour table.
struct Snapshot {
    // width and height are in pixels and bpp is the bit depth, all read from the header by Take.
    int width = 0, height = 0, bpp = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> table;
    // The defaulted comparison covers all five members, so one EXPECT_EQ on two snapshots checks
    // size, depth, every pixel and the colour table together.
    bool operator==(const Snapshot &) const = default;
};

// Pixels are collected with y in the outer loop, so pixels[y * width + x] is pixel (x, y);
// PixelsLandWhereTheTurnPutsThem indexes them that way.
Snapshot Take(const DibRecord &rec)
{
    Snapshot s;
    const auto *h = static_cast<const PictoraInfoHeader *>(rec.Info);
    s.width = h->biWidth;
    // biHeight is negative for a picture stored top-down, so the absolute value is the row count
    // either way.
    s.height = std::abs(h->biHeight);
    s.bpp = h->biBitCount;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.pixels.push_back(getpixel(&rec, x, y));
    // Only pictures of 8 bits or fewer carry a colour table; deeper ones leave table empty.
    if (s.bpp <= 8) {
        // The table starts biSize bytes into the block behind Info, right after the header.
        const auto *table = static_cast<const uint8_t *>(rec.Info) + h->biSize;
        // Four bytes per entry and 1 << bpp entries, so 4u << bpp bytes: a 4-bit picture copies 16
        // entries, 64 bytes.
        s.table.assign(table, table + (4u << s.bpp));
    }
    return s;
}

// One suite parameter: the bit depth and the mask that keeps filled values legal at that depth.
struct DepthCase {
    int bpp;
    uint32_t mask; // values that fit the depth
};

class Turning : public ::testing::TestWithParam<DepthCase> {
protected:
    // Sizes across the turning tiles and, for 1 and 4 bits, not a whole number of bytes a row.
    Picture &Make(int width, int height)
    {
        // Entry i has red i and green 255 - i, so entry 1 is red 1 and green 254, which
        // PalettePicturesKeepDepthAndColourTable checks after every turn.
        std::vector<QRgb> palette;
        if (GetParam().bpp <= 8)
            for (int i = 0; i < (1 << GetParam().bpp); ++i) palette.push_back(qRgb(i, 255 - i, (i * 37) & 0xFF));
        // Each call replaces the fixture's picture; the returned reference stays valid until the
        // next Make or the end of the test.
        picture_ = std::make_unique<Picture>(width, height, GetParam().bpp, palette);
        const uint32_t mask = GetParam().mask;
        // The value mixes x, y and x * y so that it changes along both axes, and the mask keeps it
        // within the depth.
        picture_->Fill([mask](int x, int y) { return uint32_t(x * 7919 + y * 104729 + x * y) & mask; });
        return *picture_;
    }
    std::unique_ptr<Picture> picture_;
};

TEST_P(Turning, FourRightTurnsAndLeftAfterRightGiveTheOriginalBack)
{
    // 133 x 70 is not square, so one right turn must give 70 x 133.
    Picture &picture = Make(133, 70);
    const Snapshot original = Take(picture.rec);
    RotRight(picture.rec);
    const Snapshot once = Take(picture.rec);
    EXPECT_EQ(once.width, 70);
    EXPECT_EQ(once.height, 133);
    // Differing pixels show that the turn moved the data and did not only swap the header sizes.
    EXPECT_NE(once.pixels, original.pixels);
    RotLeft(picture.rec);
    EXPECT_EQ(Take(picture.rec), original);
    for (int i = 0; i < 4; ++i) RotRight(picture.rec);
    EXPECT_EQ(Take(picture.rec), original);
    Rot180(picture.rec);
    // half is kept so that two later right turns can be compared with Rot180.
    Snapshot half = Take(picture.rec);
    RotRight(picture.rec);
    RotRight(picture.rec);
    EXPECT_EQ(Take(picture.rec), original) << "Rot180 then two right turns is a full turn";
    RotRight(picture.rec);
    RotRight(picture.rec);
    EXPECT_EQ(Take(picture.rec), half) << "Rot180 equals two right turns";
}

TEST_P(Turning, PixelsLandWhereTheTurnPutsThem)
{
    // Wider and taller than the tiles the turns work in, and no multiple of them.
    constexpr int kW = 137, kH = 261;
    Picture &picture = Make(kW, kH);
    const Snapshot s = Take(picture.rec);
    // Reads the untouched original in the order Take stored it.
    auto at = [&](int x, int y) { return s.pixels[size_t(y * s.width + x)]; };
    for (int turn = 0; turn < 3; ++turn) {
        // Each turn starts from a fresh copy holding the original values, so the three turns are
        // checked separately rather than stacked.
        Picture copy(kW, kH, GetParam().bpp);
        copy.Fill([&](int x, int y) { return at(x, y); });
        if (turn == 0) RotLeft(copy.rec);
        if (turn == 1) RotRight(copy.rec);
        if (turn == 2) Rot180(copy.rec);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // For source pixel (x, y): a left turn puts it at (y, kW-1-x), a right turn at
                // (kH-1-y, x), a half turn at (kW-1-x, kH-1-y). For example, source (0, 0) turned
                // left lands at (0, 136), the bottom-left of the 261 x 137 result.
                const uint32_t v = turn == 0   ? getpixel(&copy.rec, y, kW - 1 - x)
                                   : turn == 1 ? getpixel(&copy.rec, kH - 1 - y, x)
                                               : getpixel(&copy.rec, kW - 1 - x, kH - 1 - y);
                // ASSERT ends the test at the first mismatch, so a broken turn reports one pixel
                // rather than thousands.
                ASSERT_EQ(v, at(x, y)) << "turn " << turn << " pixel " << x << "," << y;
            }
    }
}

TEST_P(Turning, PalettePicturesKeepDepthAndColourTable)
{
    Picture &picture = Make(5, 3);
    const Snapshot before = Take(picture.rec);
    const auto *h = static_cast<const PictoraInfoHeader *>(picture.rec.Info);
    const uint8_t hadPalette = picture.rec.HasPalette;
    // The three turns are applied one after another to the same picture, and depth, palette flag
    // and table must survive each one.
    for (auto turn : {RotLeft, RotRight, Rot180}) {
        turn(picture.rec);
        h = static_cast<const PictoraInfoHeader *>(picture.rec.Info);
        EXPECT_EQ(h->biBitCount, GetParam().bpp);
        EXPECT_EQ(picture.rec.HasPalette, hadPalette);
        // For 24 and 32 bits both tables are empty, so this line only bites for palette depths.
        EXPECT_EQ(Take(picture.rec).table, before.table);
        if (GetParam().bpp <= 8) {
            EXPECT_EQ(picture.rec.Palette.palPalEntry[1].peRed, 1);
            EXPECT_EQ(picture.rec.Palette.palPalEntry[1].peGreen, 254);
        }
    }
}

// The suite names become bpp1 to bpp32; each mask has exactly as many low bits set as the depth.
INSTANTIATE_TEST_SUITE_P(AllDepths, Turning,
                         ::testing::Values(DepthCase{1, 0x1}, DepthCase{4, 0xF}, DepthCase{8, 0xFF},
                                           DepthCase{24, 0xFFFFFF}, DepthCase{32, 0xFFFFFFFF}),
                         [](const auto &info) { return "bpp" + std::to_string(info.param.bpp); });

// The 2 x 3 picture: a left turn brings its top-right pixel to the top-left, a right turn its
// bottom-left pixel.
TEST(Turning, TwoByThreeCorners)
{
    // A fresh picture per turn, with value 0x10 * (y + 1) + x: (1, 0) holds 0x11 and (0, 2) holds
    // 0x30.
    auto make = [] {
        auto p = std::make_unique<Picture>(2, 3, 24);
        p->Fill([](int x, int y) { return uint32_t(0x10 * (y + 1) + x); });
        return p;
    };
    auto left = make();
    RotLeft(left->rec);
    EXPECT_EQ(left->Width(), 3);
    EXPECT_EQ(left->Height(), 2);
    EXPECT_EQ(getpixel(&left->rec, 0, 0), 0x11u); // former top-right (1, 0)
    EXPECT_EQ(getpixel(&left->rec, 2, 1), 0x30u); // former bottom-left (0, 2)
    auto right = make();
    RotRight(right->rec);
    EXPECT_EQ(right->Width(), 3);
    EXPECT_EQ(right->Height(), 2);
    EXPECT_EQ(getpixel(&right->rec, 0, 0), 0x30u); // former bottom-left (0, 2)
    EXPECT_EQ(getpixel(&right->rec, 2, 1), 0x11u); // former top-right (1, 0)
}

TEST(Turning, RecordWithoutPictureIsLeftAlone)
{
    // Zero-initialised record: Bits and Info are both null.
    DibRecord empty{};
    std::vector<int> progress;
    SetProgressSink([&](int p) { progress.push_back(p); });
    RotLeft(empty);
    RotRight(empty);
    Rot180(empty);
    // The sink is cleared before the checks because it refers to the local vector, which goes away
    // when the test ends.
    SetProgressSink(nullptr);
    EXPECT_EQ(empty.Bits, nullptr);
    EXPECT_EQ(empty.Info, nullptr);
    EXPECT_TRUE(progress.empty());
}

// The progress bar starts at 0, follows the source rows (row y of h shows y*100/(h-1)) and
// goes back to 0; a picture one row high shows 0 throughout.
TEST(Turning, ProgressFollowsTheSourceRows)
{
    for (auto turn : {RotLeft, RotRight, Rot180})
        for (int bpp : {4, 24})
            for (int rows : {1, 3, 101}) {
                // Row counts 1, 3 and 101, each 140 pixels wide, at a palette depth and a direct
                // one.
                Picture picture(140, rows, bpp);
                std::vector<int> progress;
                SetProgressSink([&](int p) { progress.push_back(p); });
                turn(picture.rec);
                SetProgressSink(nullptr);
                std::vector<int> expected{0};
                // With 3 rows the full expectation is 0, 0, 50, 100, 0; with 1 row it is 0, 0, 0.
                for (int y = 0; y < rows; ++y) expected.push_back(rows > 1 ? y * 100 / (rows - 1) : 0);
                expected.push_back(0);
                EXPECT_EQ(progress, expected) << rows << " rows, " << bpp << " bits";
            }
}

class Loading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body.
        ASSERT_TRUE(dir_.isValid());
        // The folder ends with a slash, so a bare name appended to it makes a full path.
        progPath_ = dir_.path() + QLatin1Char('/');
        ASSERT_TRUE(WriteBmp24(progPath_ + QStringLiteral("logo.bmp"), 5, 3, PatternColour));
    }
    QTemporaryDir dir_;
    QString progPath_;
};

TEST_F(Loading, BareNamesComeFromTheProgramFolderAndFullNamesAreUsedAsGiven)
{
    for (const QString &name : {QStringLiteral("logo.bmp"), progPath_ + QStringLiteral("logo.bmp")}) {
        DibRecord rec{};
        // Once as a bare name and once as a full path; both must give the same pixels.
        ASSERT_TRUE(LoadDIBit(rec, name, progPath_)) << qPrintable(name);
        EXPECT_EQ(getpixel(&rec, 4, 2), PatternColour(4, 2));
        EXPECT_EQ(getpixel(&rec, 0, 0), PatternColour(0, 0));
        // Releases the loaded picture before the next iteration's record.
        deldib(&rec);
    }
    DibRecord rec{};
    // A bare name under a folder that does not exist must fail.
    EXPECT_FALSE(LoadDIBit(rec, QStringLiteral("logo.bmp"), QStringLiteral("/nonexistent/")));
}

TEST_F(Loading, FailedLoadKeepsThePreviousPicture)
{
    DibRecord rec{};
    ASSERT_TRUE(LoadDIBit(rec, QStringLiteral("logo.bmp"), progPath_));
    // The buffer address is kept to show that failed loads leave the very same buffer, not just
    // equal pixels.
    uint8_t *const bits = rec.Bits;
    QFile broken(progPath_ + QStringLiteral("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM not really a picture");
    broken.close();
    // A missing file, a file that starts with "BM" but holds no picture, and an empty name must
    // each fail.
    for (const QString &name : {QStringLiteral("missing.bmp"), QStringLiteral("broken.bmp"), QString()})
        EXPECT_FALSE(LoadDIBit(rec, name, progPath_)) << qPrintable(name);
    EXPECT_EQ(rec.Bits, bits);
    EXPECT_EQ(getpixel(&rec, 4, 2), PatternColour(4, 2));
    // A successful load replaces it.
    ASSERT_TRUE(WriteBmp24(progPath_ + QStringLiteral("other.bmp"), 2, 2, [](int, int) { return 0x0000FFu; }));
    ASSERT_TRUE(LoadDIBit(rec, QStringLiteral("other.bmp"), progPath_));
    EXPECT_EQ(getpixel(&rec, 1, 1), 0x0000FFu);
    deldib(&rec);
}

TEST_F(Loading, LoadBitReadsThroughTheLibraryElseQtElseFails)
{
    QImage image;
    ASSERT_TRUE(LoadBit(image, QStringLiteral("logo.bmp"), progPath_));
    EXPECT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(image.pixel(4, 2), RgbOf(PatternColour(4, 2)));

    // A format only Qt reads.
    QImage xpm(3, 2, QImage::Format_RGB32);
    xpm.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(xpm.save(progPath_ + QStringLiteral("small.xpm"), "XPM"));
    ASSERT_TRUE(LoadBit(image, QStringLiteral("small.xpm"), progPath_));
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(2, 1), qRgb(10, 200, 30));

    EXPECT_FALSE(LoadBit(image, QStringLiteral("missing.bmp"), progPath_));
    // After a failed load the test expects a 100 x 100 image rather than the previous 3 x 2 one.
    EXPECT_EQ(image.size(), QSize(100, 100));
}

} // namespace
