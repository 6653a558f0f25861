// What the Editor tab shows inside a real window: the surface (white pasteboard, card outline,
// drop shadow, the card, the selection marks) and both rulers, at two zooms, compared with
// the same picture built independently into a bitmap.
#include "EditorFixture.h"
#include "ExpectedSurface.h"

#include "editor/core/EditorHit.h"
#include "editor/core/RulerTicks.h"
#include "render/core/CardRenderer.h"

#include <QPainter>

#include <cmath>

namespace {

// Pixels of the window grab inside shown (window coordinates) that differ from expected,
// whose origin lies at origin in the window; skip tells which expected pixels are text.
int Differences(const QImage &grab, const QImage &expected, const QRect &shown, QPoint origin,
                const std::function<bool(QPoint)> &skip = {})
{
    int count = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QPoint e(x - origin.x(), y - origin.y());
            if (skip && skip(e)) continue;
            if ((grab.pixel(x, y) & 0xffffff) != (expected.pixel(e) & 0xffffff) && count++ == 0)
                ADD_FAILURE() << "first difference at " << e.x() << "," << e.y();
        }
    return count;
}

QRect Shown(const QWidget *w)
{
    return w->visibleRegion().boundingRect().translated(w->mapTo(w->window(), QPoint(0, 0)));
}

class EditorView : public EditorFixture {
protected:
    QImage ExpectedSurface() { return ExpectedEditorSurface(doc); }
};

TEST_F(EditorView, TheSurfaceShowsPasteboardShadowCardAndMarksAtTwoZooms)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) picture.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) & 255));
    ASSERT_TRUE(picture.save(ProgPath() + QStringLiteral("muster.png")));
    for (double screenDiv : {208.0, 208 / 1.5 / 1.5}) {
        SCOPED_TRACE(screenDiv);
        doc.ScreenDiv = screenDiv;
        doc.clearall();
        tab->SizeSurface();
        tab->CenterView();
        Tobs &image = Figure(1, CardPoint(0.05, 0.1), 150, 90);
        image.Kind = KindImage;
        ASSERT_TRUE(OpenDib(&image.Dib(), (ProgPath() + QStringLiteral("muster.png")).toUtf8().constData(), 0, nullptr));
        Tobs &figure = Figure(2, CardPoint(0.5, 0.4), 80, 50);
        figure.Color = 0x00224488;
        figure.FillMode = 0;
        doc.SelObj = 2;
        tab->Repaint();
        QCoreApplication::processEvents();
        const QImage grab = tab->grab().toImage();
        const QPoint origin = Surface()->mapTo(tab.get(), QPoint(0, 0));
        EXPECT_EQ(Differences(grab, ExpectedSurface(), Shown(Surface()), origin), 0);
    }
}

// The ruler as it must be drawn, text left out: frame, separator, ticks.
QImage ExpectedTopRuler(QSize size, const std::vector<RulerTick> &ticks)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < w; ++x) image.setPixel(x, 0, 0), image.setPixel(x, h - 1, 0);
    for (int y = 0; y < h; ++y) image.setPixel(0, y, 0), image.setPixel(w - 1, y, 0), image.setPixel(19, y, 0);
    for (const RulerTick &t : ticks) {
        if (t.position >= w) continue;
        const int top = t.major() ? 0 : t.odd() ? h - 1 - h / 3 : h + 2 - h / 3;
        for (int y = top; y < h; ++y) image.setPixel(t.position, y, 0);
    }
    return image;
}

QImage ExpectedLeftRuler(QSize size, const std::vector<RulerTick> &ticks)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y) image.setPixel(w - 1, y, 0), image.setPixel(0, y, 0);
    for (int x = 0; x < w; ++x) image.setPixel(x, h - 1, 0);
    for (const RulerTick &t : ticks) {
        if (t.position < 0 || t.position >= h) continue;
        const int left = t.major() ? 0 : t.odd() ? w - w / 3 - 1 : w - w / 3 + 2;
        for (int x = left; x < w; ++x) image.setPixel(x, t.position, 0);
    }
    return image;
}

TEST_F(EditorView, TheLeftRulerShowsItsScaleAtTwoZooms)
{
    for (double screenDiv : {208.0, 208 / 1.5}) {
        SCOPED_TRACE(screenDiv);
        doc.ScreenDiv = screenDiv;
        tab->SizeSurface();
        tab->CenterView();
        tab->Repaint();
        QCoreApplication::processEvents();
        const QImage grab = tab->grab().toImage();
        const QWidget *ruler = reinterpret_cast<QWidget *>(Control<QWidget>(tab.get(), "LRuler"));
        const auto ticks = RulerTicks(LeftRuler(ruler->height(), Surface()->height(), Scroll().y(), doc.EttType.Ho));
        ASSERT_GT(ticks.size(), 10u);
        auto isText = [&](QPoint p) {
            for (const RulerTick &t : ticks)
                if (t.major() && p.y() > t.position && p.y() < t.position + 12 && p.x() > 0 && p.x() < ruler->width() - 1)
                    return true;
            return false;
        };
        EXPECT_EQ(Differences(grab, ExpectedLeftRuler(ruler->size(), ticks), Shown(ruler),
                              ruler->mapTo(tab.get(), QPoint(0, 0)), isText),
                  0);
    }
}

TEST_F(EditorView, TheTopRulerShowsItsScaleAtTwoZooms)
{
    for (double screenDiv : {208.0, 208 * 1.5}) {
        SCOPED_TRACE(screenDiv);
        doc.ScreenDiv = screenDiv;
        tab->SizeSurface();
        tab->CenterView();
        tab->Repaint();
        QCoreApplication::processEvents();
        const QImage grab = tab->grab().toImage();
        const QWidget *ruler = reinterpret_cast<QWidget *>(Control<QWidget>(tab.get(), "TRuler"));
        const auto ticks = RulerTicks(TopRuler(ruler->width(), Surface()->width(), Scroll().x(), doc.EttType.Br));
        ASSERT_GT(ticks.size(), 10u);
        const QImage expected = ExpectedTopRuler(ruler->size(), ticks);
        // Labels stand right of their major tick, from y 1 down, at most 20 pixels wide.
        auto isText = [&](QPoint p) {
            for (const RulerTick &t : ticks)
                if (t.major() && p.x() > t.position && p.x() < t.position + 20 && p.y() > 0 && p.y() < ruler->height() - 1)
                    return true;
            return false;
        };
        EXPECT_EQ(Differences(grab, expected, Shown(ruler), ruler->mapTo(tab.get(), QPoint(0, 0)), isText), 0);
        // The labels are there: dark pixels right of the tick at the card's left edge.
        for (const RulerTick &t : ticks)
            if (t.major() && t.value == 0) {
                const QPoint at = ruler->mapTo(tab.get(), QPoint(t.position, 0));
                int dark = 0;
                for (int y = 1; y < 12; ++y)
                    for (int x = 1; x < 8; ++x) dark += qGray(grab.pixel(at.x() + x, at.y() + y)) < 128;
                EXPECT_GT(dark, 3);
            }
    }
}

} // namespace

namespace {

// At the deepest zoom the view shows a small part of the card: objects beyond it are left out
// and the background comes from the layer kept at the view's scale. What shows must be what a
// drawing of the whole surface shows there.
TEST_F(EditorView, TheDeepestZoomShowsWhatTheWholeDrawingShows)
{
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) photo.setPixel(x, y, qRgb(x & 255, (y * 3) & 255, (x ^ y) & 255));
    ASSERT_TRUE(photo.save(ProgPath() + QStringLiteral("hinten.png")));
    doc.ScreenDiv = 208 / std::pow(1.5, 4);
    doc.clearall();
    ASSERT_TRUE(OpenDib(&doc.Face().BkDib, (ProgPath() + QStringLiteral("hinten.png")).toUtf8().constData(), 0, nullptr));
    tab->SizeSurface();
    tab->CenterView();
    QCoreApplication::processEvents();
    // Figures all over the card, most of them out of view; wide pens reach into it.
    int slot = 1;
    for (double fy = 0.02; fy < 1; fy += 0.09)
        for (double fx = 0.02; fx < 1; fx += 0.07) {
            Tobs &f = Figure(slot, CardPoint(fx, fy), 90, 60);
            f.Shape = slot % 10;
            f.FillMode = slot % 3;
            f.Color = uint32_t(0x102030 * slot) & 0xFFFFFF;
            f.Color2 = 0x00804020;
            f.LineWidth = slot % 4;
            ++slot;
        }
    // Large texts with outline and shadow: left, centred and right aligned, one rotated, one
    // whose lines run on below its rectangle into the view.
    const char *texts[] = {"Dr. Max Mustermann", "Geschäftsführer und Gründer", "Musterstraße 12\r12345 Musterstadt",
                           "Seit 1999", "ein sehr langer Text, der weit über sein Rechteck hinaus in die Ansicht läuft"};
    for (int i = 0; i < 5; ++i) {
        Tobs &t = Figure(slot + i, CardPoint(0.1 + 0.15 * i, 0.3 + 0.1 * i), 400, i == 4 ? 10 : 120);
        t.Kind = KindText;
        t.Data = QString::fromUtf8(texts[i]);
        t.FontName = QStringLiteral("Liberation Sans");
        t.FontSize = 14 + 4 * i;
        t.Color = 0x202020;
        t.Color2 = 0x00C0FF;
        t.FillMode = 0x808080;
        t.Outline = i % 2 == 0;
        t.Shadow = i % 2 == 1;
        t.ShadowDX = 3;
        t.ShadowDY = 3;
        t.Align = i % 3;
        t.Rotation = i == 3 ? 1 : 0;
    }
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        doc.Face().BkMode = mode;
        tab->Repaint();
        QCoreApplication::processEvents();
        const QImage grab = tab->grab().toImage();
        const QPoint origin = Surface()->mapTo(tab.get(), QPoint(0, 0));
        EXPECT_EQ(Differences(grab, ExpectedSurface(), Shown(Surface()), origin), 0);
    }
}

} // namespace
