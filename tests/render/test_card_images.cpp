// Image objects: size and kept aspect, and the transparent colour on screens and on paper.
#include "CardFixture.h"
#include "document/core/CardFile.h"
#include "picture/TransparentKey.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr uint32_t kKey = 0xFF00FF; // magenta, 0x00BBGGRR
const QRgb kGround = qRgb(0, 160, 0);

// 8 x 6 true-colour picture; the pixels with x + y divisible by 3 carry the key colour.
bool IsKeyPixel(int x, int y) { return (x + y) % 3 == 0; }
uint32_t KeyedPattern(int x, int y) { return IsKeyPixel(x, y) ? kKey : PatternColour(x, y); }

struct AspectCase {
    const char *name;
    QSize picture;
    bool keepAspect;
    QRect drawn; // object (100, 50, 41, 41): size handed to the blit is (w - 1) x (h - 1)
};

class ImageSize : public CardFixture, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(ImageSize, StretchedToTheObjectOrKeptInAspectFromTheTopLeft)
{
    const AspectCase c = GetParam();
    Picture picture(c.picture.width(), c.picture.height(), 24);
    picture.Fill(PatternColour);
    Image(1, {100, 50, 41, 41}, picture).KeepAspect = c.keepAspect;
    QImage expected = WhiteImage(200, 120);
    PaintExpectedStretch(expected, c.drawn, c.picture.width(), c.picture.height(),
                         [](int x, int y) { return RgbOf(PatternColour(x, y)); });
    EXPECT_TRUE(SameImage(RenderPasteboard({200, 120}, 0.03), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Aspect, ImageSize,
    ::testing::Values(AspectCase{"stretched", {4, 2}, false, {100, 50, 40, 40}},
                      AspectCase{"wideKept", {4, 2}, true, {100, 50, 40, 19}},  // t = 2 * 41 / 4 = 20 < 41
                      AspectCase{"tallKept", {2, 4}, true, {100, 50, 19, 40}}), // w = 2 * 41 / 4 = 20
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CardFixture, ImageWithoutPictureDrawsNothing)
{
    Add(1, KindImage, 10, 10, 50, 50).Transparent = true;
    Add(2, KindImage, 10, 10, 50, 50);
    EXPECT_TRUE(InkBounds(RenderPasteboard({80, 80}, 0.03)).isNull());
}

class Transparency : public CardFixture {
protected:
    // A green figure below, then the image over it.
    Tobs &Over(Picture &picture, QRect object)
    {
        Figure(1, ShapeRectangle, 0, {0, 0, 200, 200}, 0x00A000);
        Tobs &image = Image(2, object, picture);
        image.Transparent = true;
        return image;
    }
    // The picture stretched into (x, y, w-1, h-1) with the pixels for which keyed(x, y) holds
    // showing the ground.
    QImage Expected(QRect object, int pw, int ph, const std::function<bool(int, int)> &keyed,
                    const std::function<QRgb(int, int)> &colour)
    {
        QImage expected = WhiteImage(120, 100);
        expected.fill(kGround);
        const QRect dst(object.x(), object.y(), object.width() - 1, object.height() - 1);
        PaintExpectedStretch(expected, dst, pw, ph, [&](int x, int y) { return keyed(x, y) ? kGround : colour(x, y); });
        return expected;
    }
};

TEST_F(Transparency, GivenKeyOnATrueColourPictureLetsTheGroundShowThrough)
{
    for (const QRect object : {QRect(10, 20, 9, 7), QRect(10, 20, 17, 13), QRect(30, 5, 6, 20)}) {
        doc.clearall();
        Picture picture(8, 6, 24);
        picture.Fill(KeyedPattern);
        Over(picture, object).LineWidth = int32_t(kKey);
        EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03),
                              Expected(object, 8, 6, IsKeyPixel, [](int x, int y) { return RgbOf(PatternColour(x, y)); })))
            << object.width() << "x" << object.height();
    }
}

TEST_F(Transparency, KeyMissingFromThePictureOrNegativeDrawsItOpaque)
{
    const QRect object(10, 20, 17, 13);
    auto opaque = [&] {
        return Expected(object, 8, 6, [](int, int) { return false; },
                        [](int x, int y) { return RgbOf(KeyedPattern(x, y)); });
    };
    for (int32_t key : {int32_t(0x123456), int32_t(-1), int32_t(0xFF00FF | 0x01000000)}) {
        doc.clearall();
        Picture picture(8, 6, 24);
        picture.Fill(KeyedPattern);
        Over(picture, object).LineWidth = key;
        EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03), opaque())) << std::hex << key;
    }
}

// A palette picture compares indices: the key colour becomes the first index that has it
// (a later index of the same colour stays visible); a colour no entry has is compared with
// the indices as it is; a negative key matches nothing, not even a white entry.
TEST_F(Transparency, PalettePictureTranslatesTheKeyToTheFirstMatchingIndex)
{
    const std::vector<QRgb> palette = {qRgb(255, 255, 255), qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(255, 0, 255),
                                       qRgb(70, 80, 90), qRgb(255, 0, 255), qRgb(1, 2, 3), qRgb(4, 5, 6)};
    auto index = [](int x, int y) { return uint32_t((x + 2 * y) % 8); };
    struct Case {
        int32_t key;
        int transparentIndex; // -1: none
    };
    const QRect object(10, 20, 9, 7);
    for (const Case c : {Case{int32_t(kKey), 3}, Case{2, 2}, Case{-1, -1}}) {
        doc.clearall();
        Picture picture(8, 6, 8, palette);
        picture.Fill(index);
        Over(picture, object).LineWidth = c.key;
        const QImage expected = Expected(
            object, 8, 6, [&](int x, int y) { return int(index(x, y)) == c.transparentIndex; },
            [&](int x, int y) { return palette[index(x, y)]; });
        EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03), expected)) << "key " << c.key;
    }
}

// The automatic key is the bottom-left pixel's raw value, taken from the picture whatever
// the object stores as its transparent colour.
TEST_F(Transparency, AutomaticKeyTakesTheBottomLeftPixel)
{
    const QRect object(10, 20, 9, 7);
    Picture picture(8, 6, 24);
    const uint32_t corner = PatternColour(0, 5);
    picture.Fill([&](int x, int y) { return (x * y) % 4 == 1 ? corner : PatternColour(x, y); });
    Tobs &image = Over(picture, object);
    image.AutoTransp = true;
    image.LineWidth = int32_t(kKey);
    const QImage expected = Expected(
        object, 8, 6, [](int x, int y) { return (x == 0 && y == 5) || (x * y) % 4 == 1; },
        [](int x, int y) { return RgbOf(PatternColour(x, y)); });
    EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03), expected));
    EXPECT_EQ(AutoTransparentKey(doc.Obj(2).Dib()), int32_t(corner));

    doc.clearall();
    Picture indexed(4, 3, 4, {qRgb(0, 0, 0), qRgb(9, 9, 9), qRgb(200, 0, 0), qRgb(0, 0, 200)});
    indexed.Fill([](int x, int y) { return uint32_t(y == 2 && x < 2 ? 3 : 1 + (x % 2)); });
    Tobs &palette = Over(indexed, object);
    palette.AutoTransp = true;
    palette.LineWidth = 1;
    const QImage expectedPalette = Expected(
        object, 4, 3, [](int x, int y) { return y == 2 && x < 2; },
        [](int x, int y) { return y == 2 && x < 2 ? qRgb(0, 0, 200) : (x % 2 ? qRgb(200, 0, 0) : qRgb(9, 9, 9)); });
    EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03), expectedPalette));
    EXPECT_EQ(AutoTransparentKey(doc.Obj(2).Dib()), 3) << "a palette picture keeps the index";
}

// A picture with an alpha channel is keyed by colour alone: the bottom-left pixel's colour,
// whatever its alpha, becomes the key; the other pixels blend by their alpha.
TEST_F(Transparency, AlphaPictureIsKeyedByColour)
{
    const QRect object(10, 20, 5, 4);
    Picture picture(4, 3, 32);
    picture.Fill([](int x, int y) {
        if (x == 0 && y == 2) return 0x80FF00FFu; // half-transparent magenta
        if (x == 3 && y == 0) return 0xFFFF00FFu; // opaque magenta
        if (x == 2 && y == 1) return 0x000000FFu; // fully transparent red
        return 0xFF000000u | PatternColour(x, y);
    });
    Tobs &image = Over(picture, object);
    image.AutoTransp = true;
    const QImage expected = Expected(
        object, 4, 3, [](int x, int y) { return (x == 0 && y == 2) || (x == 3 && y == 0) || (x == 2 && y == 1); },
        [](int x, int y) { return RgbOf(PatternColour(x, y)); });
    EXPECT_TRUE(SameImage(RenderPasteboard({120, 100}, 0.03), expected));
    EXPECT_EQ(AutoTransparentKey(doc.Obj(2).Dib()), 0x00FF00FF);
}

// Drawing reads the card and writes nothing: an automatic key that differs from the stored
// transparent colour leaves the card's bytes as they were, on screens and on printers.
TEST_F(Transparency, DrawingLeavesTheSavedCardUnchanged)
{
    Picture picture(6, 4, 24);
    picture.Fill([](int x, int y) { return x == 0 && y == 3 ? 0x00123456u : PatternColour(x, y); });
    Tobs &image = Over(picture, {10, 20, 12, 8});
    image.AutoTransp = true;
    image.LineWidth = 0x00ABCDEF;
    image.Data = QStringLiteral("bild.bmp");
    ASSERT_NE(AutoTransparentKey(image.Dib()), image.LineWidth);
    const QByteArray before = EncodeCard(doc);
    RenderPasteboard({120, 100}, 0.03);
    RenderCard(60, 40, {60, 40}, {0, 0});
    EXPECT_EQ(EncodeCard(doc), before);
    EXPECT_EQ(image.LineWidth, 0x00ABCDEF);
}

// On paper the key-coloured pixels are left out as well: the ground shows, not white paper.
TEST_F(Transparency, PrinterShowsWhatLiesBelow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.pdf"));
    Picture picture(2, 2, 24);
    picture.Fill([](int x, int y) { return x == y ? kKey : 0x0000FFu; });
    // One pixel per card unit at 600 dpi: an inch-wide ground, the picture 600 x 600 on it.
    Figure(1, ShapeRectangle, 0, {600, 600, 1200, 1200}, 0x00A000);
    Tobs &image = Image(2, {900, 900, 601, 601}, picture);
    image.Transparent = true;
    image.LineWidth = int32_t(kKey);
    {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPdfPrinter(printer, file);
        QPainter painter(&printer);
        DrawVCart(doc, painter, 4000, 4000, 0, 0, 0.03, true, Device());
    }
    const QImage page = RasterisePdf(file, 60); // a tenth: the picture covers (90, 90)..(150, 150)
    ASSERT_FALSE(page.isNull());
    // PDF blending of a picture with a mask may move a channel by a step or two.
    auto near = [&](QPoint p, QRgb want) {
        const QRgb got = page.pixel(p);
        return std::abs(qRed(got) - qRed(want)) <= 3 && std::abs(qGreen(got) - qGreen(want)) <= 3
            && std::abs(qBlue(got) - qBlue(want)) <= 3;
    };
    EXPECT_TRUE(near({75, 75}, kGround));
    EXPECT_TRUE(near({100, 100}, kGround)) << "key pixel (0, 0)";
    EXPECT_TRUE(near({140, 100}, qRgb(255, 0, 0)));
    EXPECT_TRUE(near({100, 140}, qRgb(255, 0, 0)));
    EXPECT_TRUE(near({140, 140}, kGround)) << "key pixel (1, 1)";
}

struct FarImageCase {
    const char *name;
    int32_t x1, y1, x2, y2;
    bool transparent;
};

class FarImage : public CardFixture, public ::testing::WithParamInterface<FarImageCase> {};

// Coordinates of a damaged card far outside the target: nothing shows, nothing overflows.
TEST_P(FarImage, DrawsNothingOnTheCard)
{
    const FarImageCase c = GetParam();
    Picture picture(4, 4, 24);
    picture.Fill(PatternColour);
    Tobs &image = Image(1, {0, 0, 1, 1}, picture);
    image.x1 = c.x1;
    image.y1 = c.y1;
    image.x2 = c.x2;
    image.y2 = c.y2;
    image.Transparent = c.transparent;
    image.AutoTransp = c.transparent;
    EXPECT_TRUE(InkBounds(RenderCard(50, 50, {200, 200}, {20, 20}, 1.0)).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, FarImage,
    ::testing::Values(FarImageCase{"leftmost", INT32_MIN, 0, 10, 10, false},
                      FarImageCase{"topmost", 0, INT32_MIN, 10, 10, true},
                      FarImageCase{"rightmostHuge", INT32_MAX, 0, INT32_MAX, INT32_MAX, true},
                      FarImageCase{"hugeEndingLeft", INT32_MIN, 0, INT32_MAX, 10, true},
                      FarImageCase{"hugeEndingAbove", 0, INT32_MIN, 10, INT32_MAX, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
