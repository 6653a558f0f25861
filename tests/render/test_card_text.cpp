// Texts: character height, layout, rotation anchors, shadow, outline and placeholders.
// Where only the geometry decides, the expectation is drawn with plain painter calls at the
// positions the card's rules give; where the font's rasterisation decides, ink is compared
// with a tolerance.
#include "CardFixture.h"

#include <QFontMetrics>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

QFont Arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// A text drawn the plain way: each (colour, rectangle) in order, word-wrapped, top-left.
QImage PlainText(QSize size, int pixelSize, const QString &text, const std::vector<std::pair<QRgb, QRect>> &layers)
{
    QImage image = WhiteImage(size.width(), size.height());
    QPainter painter(&image);
    painter.setFont(Arial(pixelSize));
    for (const auto &[colour, rect] : layers) {
        painter.setPen(QColor(colour));
        painter.drawText(rect, Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, text);
    }
    return image;
}

// The same for rotated text: quarter turns clockwise about each anchor on the baseline.
QImage PlainRotated(QSize size, int pixelSize, const QString &text, int rotation,
                    const std::vector<std::pair<QRgb, QPoint>> &layers)
{
    QImage image = WhiteImage(size.width(), size.height());
    QPainter painter(&image);
    painter.setFont(Arial(pixelSize));
    for (const auto &[colour, anchor] : layers) {
        painter.setPen(QColor(colour));
        painter.resetTransform();
        painter.translate(anchor);
        painter.rotate(90.0 * rotation);
        painter.drawText(QPointF(0, 0), text);
    }
    return image;
}

struct HeightCase {
    double scale;
    int fontSize;
    int fontDialogPpi;
    int pixels; // Trunc(scale * (20000 / 96) * FontSize * ppi / 96)
};

class CharacterHeight : public CardFixture, public ::testing::WithParamInterface<HeightCase> {};

// 10 points at 600 dpi are 62 printer pixels (10/96 inch), 10 screen pixels in the editor.
TEST_P(CharacterHeight, FontSizeBecomesPixelsAtTheScale)
{
    const HeightCase c = GetParam();
    Text(1, {10, 10, 400, 150}, QStringLiteral("Hxg"), c.fontSize);
    RenderContext context;
    context.fontDialogPpi = c.fontDialogPpi;
    const QImage actual = RenderPasteboard({420, 170}, c.scale, context);
    EXPECT_TRUE(SameImage(actual, PlainText({420, 170}, c.pixels, QStringLiteral("Hxg"), {{qRgb(0, 0, 0), {10, 10, 400, 150}}})));
}

INSTANTIATE_TEST_SUITE_P(Scales, CharacterHeight,
                         ::testing::Values(HeightCase{0.03, 10, 96, 62}, HeightCase{1.0 / 208, 10, 96, 10},
                                           HeightCase{0.03, 10, 120, 78}, HeightCase{1.0 / 208, 36, 96, 36}));

// Carriage returns break lines, long lines wrap at words, an ampersand is a plain character,
// and nothing leaves the object's rectangle.
TEST_F(CardFixture, TextLayoutInsideTheObject)
{
    auto bands = [](const QImage &image) { // runs of rows holding ink
        int count = 0;
        bool inInk = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool ink = !InkBounds(image, QRect(0, y, image.width(), 1), kWhite).isNull();
            if (ink && !inInk) ++count;
            inInk = ink;
        }
        return count;
    };
    const double scale = 1.0 / 208; // the editor at zoom 1: 24 points are 24 pixels
    Text(1, {10, 10, 300, 200}, QStringLiteral("Eins\rZwei\rDrei"), 24);
    EXPECT_EQ(bands(RenderPasteboard({320, 220}, scale)), 3);

    doc.Obj(1).Data = QStringLiteral("wort wort wort");
    doc.Obj(1).x2 = 60;
    EXPECT_EQ(bands(RenderPasteboard({320, 220}, scale)), 3) << "wrapped at the width";

    doc.Obj(1).Data = QStringLiteral("&");
    EXPECT_FALSE(InkBounds(RenderPasteboard({320, 220}, scale)).isNull()) << "drawn, not taken as a mnemonic";

    doc.Obj(1).Data = QStringLiteral("WWWWWWWWWWWW\rWWWWWWWW\rWWWWWWWWWW");
    doc.Obj(1).x2 = 50;
    doc.Obj(1).y2 = 40;
    const QRect ink = InkBounds(RenderPasteboard({320, 220}, scale));
    EXPECT_TRUE(QRect(10, 10, 50, 40).contains(ink)) << "clipped to the object";
    EXPECT_EQ(ink.right(), 59);
    EXPECT_EQ(ink.bottom(), 49);
}

TEST_F(CardFixture, AlignmentPlacesTheLine)
{
    const double scale = 1.0 / 208;
    Text(1, {20, 10, 200, 40}, QStringLiteral("Mitte"), 20);
    for (int align : {0, 1, 2, 9}) {
        doc.Obj(1).Align = align;
        const QRect ink = InkBounds(RenderPasteboard({240, 60}, scale));
        SCOPED_TRACE(align);
        if (align == 1) EXPECT_NEAR(ink.center().x(), 20 + 100, 3);
        else if (align == 2) EXPECT_NEAR(ink.right(), 219, 3);
        else EXPECT_NEAR(ink.left(), 20, 3);
    }
}

// Rotated text runs from its anchor on the baseline: turn 1 downwards from the top-left
// corner with the glyph tops to the right, turn 2 leftwards from the top-right corner below
// the top edge, turn 3 upwards from the bottom-right corner with the tops to the left.
TEST_F(CardFixture, RotatedTextStartsAtItsAnchor)
{
    const QRect object(100, 100, 150, 120);
    const int pixels = 37; // Trunc(0.03 * 20000 / 96 * 6)
    const QFontMetrics metrics(Arial(pixels));
    const int cap = metrics.capHeight();
    const int lead = metrics.leftBearing(QLatin1Char('H')); // space before the first stroke
    Text(1, object, QStringLiteral("HHH\rHH"), 6);
    for (int rotation = 1; rotation <= 3; ++rotation) {
        doc.Obj(1).Rotation = rotation;
        const QImage image = RenderPasteboard({400, 400}, 0.03);
        const QRect ink = InkBounds(image);
        SCOPED_TRACE(rotation);
        const int tolerance = 2;
        switch (rotation) {
        case 1: // baseline on x = 100, running down from y = 100
            EXPECT_NEAR(ink.left(), 100, tolerance);
            EXPECT_NEAR(ink.width(), cap, tolerance);
            EXPECT_NEAR(ink.top(), 100 + lead, tolerance);
            break;
        case 2: // baseline on y = 100, running left from x = 250
            EXPECT_NEAR(ink.right(), 250 - lead, tolerance);
            EXPECT_NEAR(ink.top(), 100, tolerance);
            EXPECT_NEAR(ink.height(), cap, tolerance);
            break;
        case 3: // baseline on x = 250, running up from y = 220
            EXPECT_NEAR(ink.right(), 250, tolerance);
            EXPECT_NEAR(ink.width(), cap, tolerance);
            EXPECT_NEAR(ink.bottom(), 220 - lead, tolerance);
            break;
        }
        // One line: the line break became a blank, and the text reaches beyond the object.
        const QPoint anchors[] = {{}, {100, 100}, {250, 100}, {250, 220}};
        EXPECT_TRUE(SameImage(image, PlainRotated({400, 400}, pixels, QStringLiteral("HHH HH"), rotation,
                                                  {{qRgb(0, 0, 0), anchors[rotation]}})));
    }
    for (int rotation : {4, -1}) {
        doc.Obj(1).Rotation = rotation;
        EXPECT_TRUE(InkBounds(RenderPasteboard({400, 400}, 0.03)).isNull()) << rotation;
    }
}

// The outline draws the text at every offset (i, j) with -g <= i, j <= g except those on the
// two axes: g = 1 gives the four diagonal neighbours only. Drawn in white over its outline,
// the text leaves exactly the outline's fringe visible.
TEST_F(CardFixture, OutlineOffsetsLeaveOutBothAxes)
{
    struct Case {
        double scale;
        int fontSize;
        int pixels; // character height
        int g;      // Trunc(scale * 4000 / 25.39995), at least 1
        int rotation;
    };
    const QRect object(30, 30, 200, 80);
    const QPoint anchors[] = {{}, {30, 30}, {230, 30}, {230, 110}};
    for (const Case c : {Case{1.0 / 208, 30, 30, 1, 0}, Case{0.013, 10, 27, 2, 0}, Case{1.0 / 208, 30, 30, 1, 1},
                         Case{0.013, 10, 27, 2, 3}}) {
        doc.clearall();
        Tobs &t = Text(1, object, QStringLiteral("Rand"), c.fontSize);
        t.Outline = true;
        t.Color2 = 0x0000FF;
        t.Color = 0xFFFFFF;
        t.Rotation = c.rotation;
        QImage expected;
        if (c.rotation == 0) {
            std::vector<std::pair<QRgb, QRect>> layers;
            for (int i = -c.g; i <= c.g; ++i)
                for (int j = -c.g; j <= c.g; ++j)
                    if (i != 0 && j != 0) layers.push_back({qRgb(255, 0, 0), object.translated(i, j)});
            layers.push_back({kWhite, object});
            expected = PlainText({260, 260}, c.pixels, QStringLiteral("Rand"), layers);
        } else {
            std::vector<std::pair<QRgb, QPoint>> layers;
            for (int i = -c.g; i <= c.g; ++i)
                for (int j = -c.g; j <= c.g; ++j)
                    if (i != 0 && j != 0) layers.push_back({qRgb(255, 0, 0), anchors[c.rotation] + QPoint(i, j)});
            layers.push_back({kWhite, anchors[c.rotation]});
            expected = PlainRotated({260, 260}, c.pixels, QStringLiteral("Rand"), c.rotation, layers);
        }
        EXPECT_TRUE(SimilarImage(RenderPasteboard({260, 260}, c.scale), expected, 1))
            << "g = " << c.g << ", rotation " << c.rotation;
    }
}

// A composed outline is kept for the next repaint, but only what shows the same text in the same
// colour takes it again: each drawing in turn looks as the text repeated at every offset.
TEST_F(CardFixture, AKeptOutlineIsTakenAgainOnlyForTheSameTextAndColour)
{
    const QRect object(30, 30, 200, 80);
    struct Case {
        const char *text;
        uint32_t colour; // 0x00BBGGRR
    };
    for (const Case c : {Case{"Rand", 0x0000FF}, Case{"Land", 0x0000FF}, Case{"Rand", 0x00FF00}, Case{"Rand", 0x0000FF},
                         Case{"Land", 0x0000FF}}) {
        doc.clearall();
        const QString text = QString::fromUtf8(c.text);
        Tobs &t = Text(1, object, text, 10);
        t.Outline = true;
        t.Color2 = c.colour;
        t.Color = 0xFFFFFF;
        std::vector<std::pair<QRgb, QRect>> layers;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j)
                if (i != 0 && j != 0) layers.push_back({RgbOf(c.colour), object.translated(i, j)});
        layers.push_back({kWhite, object});
        EXPECT_TRUE(SimilarImage(RenderPasteboard({260, 260}, 0.013), PlainText({260, 260}, 27, text, layers), 1))
            << c.text << " in " << c.colour;
    }
}

// Shadow offsets are 0.1 mm steps at the scale: at 0.03 pixels per unit, 10 steps right and 3
// up are 23.6 and -7.09 pixels. The block's corners are truncated after adding (100 - 7.09
// gives 92, eight up); a rotated text's anchor moves by the truncated offsets (seven up).
TEST_F(CardFixture, ShadowOffsetsInTenthsOfAMillimetre)
{
    const QRect object(100, 100, 200, 60);
    Tobs &t = Text(1, object, QStringLiteral("Schatten"), 6);
    t.Shadow = true;
    t.ShadowDX = 10;
    t.ShadowDY = -3;
    t.FillMode = 0x00A000; // shadow colour
    t.Color = 0x000000;
    EXPECT_TRUE(SameImage(RenderPasteboard({360, 200}, 0.03),
                          PlainText({360, 200}, 37, QStringLiteral("Schatten"),
                                    {{qRgb(0, 160, 0), object.translated(23, -8)}, {qRgb(0, 0, 0), object}})));
    t.Rotation = 2;
    EXPECT_TRUE(SameImage(RenderPasteboard({360, 200}, 0.03),
                          PlainRotated({360, 200}, 37, QStringLiteral("Schatten"), 2,
                                       {{qRgb(0, 160, 0), {300 + 23, 100 - 7}}, {qRgb(0, 0, 0), {300, 100}}})));
}

// Without a current address placeholders are drawn as typed; with one, as GetRepStr fills them.
TEST_F(CardFixture, PlaceholdersOnlyWithAnAddress)
{
    Text(1, {10, 10, 300, 40}, QStringLiteral("[Vorname]"), 20);
    const QImage typed = RenderPasteboard({320, 60}, 1.0 / 208);
    AddressFields fields;
    fields.values[1] = QStringLiteral("Max");
    RenderContext withAddress;
    withAddress.address = &fields;
    const QImage filled = RenderPasteboard({320, 60}, 1.0 / 208, withAddress);
    doc.Obj(1).Data = QStringLiteral("Max");
    const QImage max = RenderPasteboard({320, 60}, 1.0 / 208);
    EXPECT_TRUE(SameImage(filled, max));
    EXPECT_FALSE(SameImage(typed, max));
    EXPECT_GT(InkBounds(typed).width(), 2 * InkBounds(max).width()) << "the brackets and the field name are drawn";
}

// Whatever face the editor shows, a drawing is of the front unless it asks for the back; the
// back's placeholders take the address handed over, as the front's do.
TEST_F(CardFixture, TheBackIsDrawnWhenAskedForWithTheSameAddress)
{
    Figure(1, ShapeRectangle, 0, {10, 10, 100, 40}, 0x0000FF);
    const QImage front = RenderPasteboard({320, 60}, 1.0 / 208);
    doc.ShowSide(CardSide::Back);
    Text(1, {10, 10, 300, 40}, QStringLiteral("[Vorname]"), 20);
    EXPECT_TRUE(SameImage(RenderPasteboard({320, 60}, 1.0 / 208), front)) << "the back shown, the front drawn";

    AddressFields fields;
    fields.values[1] = QStringLiteral("Max");
    RenderContext back;
    back.side = CardSide::Back;
    back.address = &fields;
    const QImage filled = RenderPasteboard({320, 60}, 1.0 / 208, back);
    doc.ShowSide(CardSide::Front);
    doc.Face(CardSide::Back).Obj(1).Data = QStringLiteral("Max");
    back.address = nullptr;
    EXPECT_TRUE(SameImage(filled, RenderPasteboard({320, 60}, 1.0 / 208, back)));
    EXPECT_FALSE(SameImage(filled, front));
}

TEST_F(CardFixture, StyleBitsReachTheFont)
{
    Text(1, {10, 10, 400, 60}, QStringLiteral("Gewicht"), 30);
    const QRect normal = InkBounds(RenderPasteboard({420, 80}, 1.0 / 208));
    doc.Obj(1).FontStyle = FontBold;
    EXPECT_GT(InkBounds(RenderPasteboard({420, 80}, 1.0 / 208)).width(), normal.width());
    doc.Obj(1).FontStyle = FontUnderline;
    EXPECT_GT(InkBounds(RenderPasteboard({420, 80}, 1.0 / 208)).bottom(), normal.bottom());
}

} // namespace
