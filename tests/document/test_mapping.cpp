// Card units against pixels, the pasteboard size and program-folder file names.
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "document/core/ProgramPaths.h"

#include <gtest/gtest.h>

namespace {

class Mapping : public ::testing::Test {
protected:
    void SetUp() override { DrawMode = 0; }
    void TearDown() override { DrawMode = 0; }
    CardDocument doc;
};

TEST_F(Mapping, PasteboardIsThreeCardsTruncated)
{
    EXPECT_EQ(doc.CardW, 212598); // 5400000 / 25.39995 = 212598.84
    EXPECT_EQ(doc.CardH, 129921); // 3300000 / 25.39995 = 129921.5
    EXPECT_EQ(ScreenDivFor(96), 208);
    EXPECT_EQ(ScreenDivFor(120), 166);
    doc.ScreenDiv = 208;
    EXPECT_EQ(doc.PasteboardPixels(), QSize(1022, 624));
}

TEST_F(Mapping, ScreenGettersTruncateTowardZero)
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
    Tobs &o = doc.Obj(1);
    for (const Case &c : cases) {
        doc.Zoom = c.zoom;
        doc.ScreenDiv = c.screenDiv;
        o.x1 = o.y1 = o.x2 = o.y2 = c.units;
        EXPECT_EQ(o.GetX1(), c.pixels) << c.units;
        EXPECT_EQ(o.GetY1(), c.pixels);
        EXPECT_EQ(o.GetX2(), c.pixels);
        EXPECT_EQ(o.GetY2(), c.pixels);
    }
}

TEST_F(Mapping, DeviceGettersUsePrintRatio)
{
    Tobs &o = doc.Obj(5);
    o.x1 = 212598;
    o.y1 = -1001;
    doc.PrintRatio = 600 / 20000.0;
    {
        DeviceDrawScope device;
        EXPECT_EQ(DrawMode, 1);
        EXPECT_EQ(o.GetX1(), 6377); // 6377.94
        EXPECT_EQ(o.GetY1(), -30);  // -30.03
    }
    EXPECT_EQ(DrawMode, 0);
}

TEST_F(Mapping, SettersAlwaysConvertFromScreenPixels)
{
    Tobs &o = doc.Obj(2);
    doc.Zoom = 1.0;
    doc.ScreenDiv = 208;
    for (int p : {0, 1, 1022, -7, 500}) {
        EXPECT_EQ(o.SetX1(p), p * 208);
        EXPECT_EQ(o.GetX1(), p); // round trip at zoom 1
    }
    DrawMode = 1;
    doc.PrintRatio = 0.03;
    EXPECT_EQ(o.SetY2(10), 2080); // still the screen mapping
    DrawMode = 0;
    // At another zoom the way back may lose a pixel, never gain one.
    doc.Zoom = 1.0;
    doc.ScreenDiv = 138.66666666666666;
    for (int p = 1; p < 300; ++p) {
        o.SetX2(p);
        EXPECT_TRUE(o.GetX2() == p || o.GetX2() == p - 1) << p;
    }
}

TEST_F(Mapping, ExtremeValuesClampInsteadOfOverflowing)
{
    EXPECT_EQ(TruncToInt32(1e30L), INT32_MAX);
    EXPECT_EQ(TruncToInt32(-1e30L), INT32_MIN);
    EXPECT_EQ(TruncToInt32(-2.9L), -2);
    doc.Zoom = 1e9;
    doc.Obj(1).x1 = INT32_MAX;
    EXPECT_EQ(doc.Obj(1).GetX1(), INT32_MAX);
}

TEST(ProgramPaths, SubProgPathKeepsOnlyFilesDirectlyInTheProgramFolder)
{
    const QString prog = QStringLiteral("/opt/prog/");
    struct Case {
        const char *name, *expected;
    };
    const Case cases[] = {
        {"/opt/prog/logo.jpg", "logo.jpg"},
        {"/opt/prog/bilder/logo.jpg", "/opt/prog/bilder/logo.jpg"},
        {"/data/logo.jpg", "/data/logo.jpg"},
        {"/OPT/PROG/logo.jpg", "/OPT/PROG/logo.jpg"}, // file names compare case-sensitively
        {"/home/opt/prog/logo.jpg", "/home/opt/prog/logo.jpg"},
        {"logo.jpg", "logo.jpg"},
    };
    for (const Case &c : cases) EXPECT_EQ(SubProgPath(QString::fromUtf8(c.name), prog), QString::fromUtf8(c.expected));
    EXPECT_EQ(ResolveProgFile(QStringLiteral("logo.jpg"), prog), QStringLiteral("/opt/prog/logo.jpg"));
    EXPECT_EQ(ResolveProgFile(QStringLiteral("/x/logo.jpg"), prog), QStringLiteral("/x/logo.jpg"));
    EXPECT_EQ(FileNamePart(QStringLiteral("C:\\Bilder\\logo.bmp")), QStringLiteral("logo.bmp"));
    EXPECT_EQ(FileNamePart(QStringLiteral("/a/b/logo.bmp")), QStringLiteral("logo.bmp"));
}

} // namespace
