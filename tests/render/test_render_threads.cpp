// Drawing passes share nothing: two cards drawn at once on two threads at two resolutions give
// the pixels they give one after the other.
#include "RenderFixtures.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "print/core/CardImage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Inside the card (the middle third of the pasteboard): x, y, w, h in hundredths of the card.
void Place(const CardDocument &doc, Tobs &o, int kind, int x, int y, int w, int h)
{
    const int cw = doc.CardW / 3;
    const int ch = doc.CardH / 3;
    o.Kind = kind;
    o.x1 = cw + cw * x / 100;
    o.y1 = ch + ch * y / 100;
    o.x2 = cw * w / 100;
    o.y2 = ch * h / 100;
}

// Figures, texts with shadow and outline, a keyed picture and a background: everything the
// renderer converts with the mapping and the millimetres per inch.
void FirstCard(CardDocument &doc)
{
    Picture ground(9, 5, 24);
    ground.Fill([](int x, int y) { return PatternColour(x, y); });
    doc.Face().BkDib = ground.Release();
    doc.Face().BkMode = 0;
    Tobs &figure = doc.Obj(1);
    Place(doc, figure, KindFigure, 5, 10, 40, 30);
    figure.Shape = ShapeRoundRect;
    figure.FillMode = 2;
    figure.Color = 0x00C08040;
    figure.Color2 = 0x00000080;
    figure.LineWidth = 3;
    Tobs &text = doc.Obj(2);
    Place(doc, text, KindText, 10, 50, 80, 30);
    text.Data = QStringLiteral("Erika Mustermann\rMusterstraße 1");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 14;
    text.Shadow = true;
    text.FillMode = 0x00808080;
    text.Outline = true;
    text.Color2 = 0x0000A000;
    Tobs &image = doc.Obj(3);
    Place(doc, image, KindImage, 60, 5, 30, 40);
    Picture logo(12, 8, 24);
    logo.Fill([](int x, int y) { return (x + y) % 3 ? PatternColour(y, x) : 0x00FF00FFu; });
    image.Dib() = logo.Release();
    image.Transparent = true;
    image.AutoTransp = true;
    image.LineWidth = 0x00123456; // older than the picture
}

void SecondCard(CardDocument &doc)
{
    Tobs &line = doc.Obj(1);
    Place(doc, line, KindFigure, 0, 0, 100, 100);
    line.Shape = ShapeLineDown;
    line.Color = 0x000000FF;
    line.LineWidth = 8;
    Tobs &circle = doc.Obj(2);
    Place(doc, circle, KindFigure, 30, 20, 40, 60);
    circle.Shape = ShapeCircle;
    circle.FillMode = 1;
    circle.Color2 = 0x00FF0000;
    circle.LineWidth = 2;
    Tobs &text = doc.Obj(3);
    Place(doc, text, KindText, 70, 10, 20, 80);
    text.Data = QStringLiteral("Gedreht");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = 20;
    text.Rotation = 1;
    text.Shadow = true;
    text.FillMode = 0x0000C0C0;
    Tobs &image = doc.Obj(4);
    Place(doc, image, KindImage, 5, 60, 25, 35);
    image.KeepAspect = true;
    Picture picture(7, 11, 8, {qRgb(0, 0, 0), qRgb(250, 10, 10), qRgb(10, 250, 10)});
    picture.Fill([](int x, int y) { return uint32_t((x * y) % 3); });
    image.Dib() = picture.Release();
}

TEST(RenderThreads, TwoCardsAtOnceDrawWhatTheyDrawOneAfterTheOther)
{
    CardDocument first;
    CardDocument second;
    FirstCard(first);
    SecondCard(second);
    const QByteArray firstBytes = EncodeCard(first);
    const QByteArray secondBytes = EncodeCard(second);
    const QImage firstAlone = RenderCardImage(first, 150);
    const QImage secondAlone = RenderCardImage(second, 300);
    ASSERT_FALSE(firstAlone.isNull());
    ASSERT_FALSE(secondAlone.isNull());
    ASSERT_NE(firstAlone.size(), secondAlone.size());
    for (int round = 0; round < 3; ++round) {
        QImage firstTogether;
        QImage secondTogether;
        std::thread a([&] { firstTogether = RenderCardImage(first, 150); });
        std::thread b([&] { secondTogether = RenderCardImage(second, 300); });
        a.join();
        b.join();
        EXPECT_EQ(firstTogether, firstAlone) << "round " << round;
        EXPECT_EQ(secondTogether, secondAlone) << "round " << round;
    }
    EXPECT_EQ(EncodeCard(first), firstBytes);
    EXPECT_EQ(EncodeCard(second), secondBytes);
}

} // namespace
