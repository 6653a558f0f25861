// Card units against pixels, the pasteboard size and program-folder file names.
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "base/ProgramPaths.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a freshly constructed document, so CardW and CardH are the constructor's
// values.
class Mapping : public ::testing::Test {
protected:
    CardDocument doc;
};

TEST_F(Mapping, PasteboardIsThreeCardsTruncated)
{
    EXPECT_EQ(doc.CardW, 212598); // 5400000 / 25.39995 = 212598.84
    EXPECT_EQ(doc.CardH, 129921); // 3300000 / 25.39995 = 129921.5
    // Both results are 20000 units per inch divided by the dpi and truncated: 20000 / 96 = 208.3
    // gives 208, and 20000 / 120 = 166.7 gives 166.
    EXPECT_EQ(ScreenDivFor(96), 208);
    EXPECT_EQ(ScreenDivFor(120), 166);
    doc.ScreenDiv = 208;
    // 212598 / 208 = 1022.1 and 129921 / 208 = 624.6, both truncated.
    EXPECT_EQ(doc.PasteboardPixels(), QSize(1022, 624));
}

TEST_F(Mapping, ScreenMappingTruncatesTowardZero)
{
    struct Case {
        int32_t units;
        double zoom, screenDiv;
        int32_t pixels;
    };
    const Case cases[] = {
        {212598, 1.0, 208, 1022}, // 1022.11
        {-312, 1.0, 208, -1},     // -1.5 gives -1, not -2
        {-311, 1.0, 208, -1},
        {207, 1.0, 208, 0},
        {1000, 1.5, 208, 7},      // 7.21
        {212598, 2.0, 138.66666666666666, 3066},
    };
    for (const Case &c : cases) {
        const CardMapping screen = CardMapping::Screen(c.zoom, c.screenDiv);
        EXPECT_EQ(screen.Pixels(c.units), c.pixels) << c.units;
        EXPECT_EQ(UnitsToScreen(c.units, c.zoom, c.screenDiv), c.pixels) << c.units;
        // Scale is the zoom over ScreenDiv, the factor Pixels applies before truncating.
        EXPECT_DOUBLE_EQ(screen.Scale(), c.zoom / c.screenDiv);
    }
}

TEST_F(Mapping, DeviceMappingUsesPixelsPerCardUnit)
{
    const CardMapping device = CardMapping::Device(600);
    EXPECT_EQ(device.Pixels(212598), 6377); // 6377.94
    EXPECT_EQ(device.Pixels(-1001), -30);   // -30.03
    EXPECT_DOUBLE_EQ(device.Scale(), 600 / 20000.0);
    EXPECT_EQ(device.mmPerInchX, kDefaultMmPerInch);
    const CardMapping calibrated = CardMapping::Device(625, 25.9, 24.8);
    // 64000 × 625 / 20000 = 2000. The mm-per-inch calibration is stored but does not change Pixels
    // here.
    EXPECT_EQ(calibrated.Pixels(64000), 2000);
    EXPECT_EQ(calibrated.mmPerInchX, 25.9);
    EXPECT_EQ(calibrated.mmPerInchY, 24.8);
}

TEST_F(Mapping, SettersAlwaysConvertFromScreenPixels)
{
    Tobs &o = doc.Obj(2);
    doc.Zoom = 1.0;
    doc.ScreenDiv = 208;
    for (int p : {0, 1, 1022, -7, 500}) {
        // A setter takes screen pixels and returns the units it stores, p × ScreenDiv / Zoom,
        // which is p × 208 here.
        EXPECT_EQ(o.SetX1(p), p * 208);
        EXPECT_EQ(UnitsToScreen(o.x1, doc.Zoom, doc.ScreenDiv), p); // round trip at zoom 1
    }
    EXPECT_EQ(o.SetY2(10), 2080);
    // At another zoom the way back may lose a pixel, never gain one.
    doc.Zoom = 1.0;
    doc.ScreenDiv = 138.66666666666666;
    const CardMapping screen = CardMapping::Screen(doc.Zoom, doc.ScreenDiv);
    for (int p = 1; p < 300; ++p) {
        o.SetX2(p);
        EXPECT_TRUE(screen.Pixels(o.x2) == p || screen.Pixels(o.x2) == p - 1) << p;
    }
}

TEST_F(Mapping, ExtremeValuesClampInsteadOfOverflowing)
{
    EXPECT_EQ(TruncToInt32(1e30L), INT32_MAX);
    EXPECT_EQ(TruncToInt32(-1e30L), INT32_MIN);
    EXPECT_EQ(TruncToInt32(-2.9L), -2);
    // 1e9 / 208 × INT32_MAX lies far outside the int32 range, so Pixels clamps to INT32_MAX
    // instead of wrapping.
    EXPECT_EQ(CardMapping::Screen(1e9, 208).Pixels(INT32_MAX), INT32_MAX);
    EXPECT_EQ(CardMapping::Device(1e12).Pixels(INT32_MIN), INT32_MIN);
}

TEST(ProgramPaths, SubProgPathKeepsOnlyFilesDirectlyInTheProgramFolder)
{
    const QString prog = QStringLiteral("/opt/prog/");
    struct Case {
        const char *name, *expected;
    };
    // Only a name whose folder is exactly the program folder loses that folder. A subfolder,
    // another folder, different letter case, the folder appearing later in the path, or a bare
    // name are all returned unchanged.
    const Case cases[] = {
        {"/opt/prog/logo.jpg", "logo.jpg"},
        {"/opt/prog/bilder/logo.jpg", "/opt/prog/bilder/logo.jpg"},
        {"/data/logo.jpg", "/data/logo.jpg"},
        {"/OPT/PROG/logo.jpg", "/OPT/PROG/logo.jpg"}, // file names compare case-sensitively
        {"/home/opt/prog/logo.jpg", "/home/opt/prog/logo.jpg"},
        {"logo.jpg", "logo.jpg"},
    };
    for (const Case &c : cases) EXPECT_EQ(SubProgPath(QString::fromUtf8(c.name), prog), QString::fromUtf8(c.expected));
    // ResolveProgFile works the other way: a bare name gets the program folder prepended, and a
    // name with a folder is kept as it is.
    EXPECT_EQ(ResolveProgFile(QStringLiteral("logo.jpg"), prog), QStringLiteral("/opt/prog/logo.jpg"));
    EXPECT_EQ(ResolveProgFile(QStringLiteral("/x/logo.jpg"), prog), QStringLiteral("/x/logo.jpg"));
    // FileNamePart cuts at either kind of slash, so backslash names also give their last part.
    EXPECT_EQ(FileNamePart(QStringLiteral("C:\\Bilder\\logo.bmp")), QStringLiteral("logo.bmp"));
    EXPECT_EQ(FileNamePart(QStringLiteral("/a/b/logo.bmp")), QStringLiteral("logo.bmp"));
}

} // namespace
