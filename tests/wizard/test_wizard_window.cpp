// The gallery as a real window shows it: the wizard tab in a shown top-level window, its
// gallery at an offset and scrolled, against the same drawing into a bare image.
#include "WizardTabFixture.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

class WizardWindow : public WizardTabTest {
protected:
    void SetUp() override
    {
        WizardTabTest::SetUp();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(37, 23, 11, 9);
        layout->addWidget(new QLabel(QStringLiteral("Kopf"), window.get()));
        tab->setParent(window.get());
        layout->addWidget(tab.get());
        window->resize(1180, 760);
    }
    void TearDown() override
    {
        tab.release(); // the window owns it now
        window.reset();
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(WizardWindow, GalleryInTheWindowEqualsTheBareDrawing)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tab->ComputeTemplates();
    Settle();
    ASSERT_EQ(tab->Templates().ElemCount, 3);
    const GalleryGeometry g = tab->CurrentGalleryGeometry();
    ASSERT_GE(g.columns, 2);
    const CellEdges second = ThumbnailEdges(g, 1);
    QTest::mousePress(Control<QWidget>(tab.get(), "PaintBox4"), Qt::LeftButton, {}, QPoint(second.left + 3, second.top + 3));
    ASSERT_EQ(tab->Templates().TplSel, 1);
    ASSERT_TRUE(tab->GalleryWheel(-120)); // 20 pixels down: the first row is cut at the top
    Settle();
    QScrollBar *bar = Control<QScrollArea>(tab.get(), "ScrollBox4")->verticalScrollBar();
    ASSERT_EQ(bar->value(), 20);

    const QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = Control<QWidget>(tab.get(), "PaintBox4")->mapTo(window.get(), QPoint(0, 0)); // surface (0, 0) in the window
    ASSERT_EQ(origin.y(), Control<QScrollArea>(tab.get(), "ScrollBox4")->viewport()->mapTo(window.get(), QPoint(0, 0)).y() - 20);
    const QRect viewport(Control<QScrollArea>(tab.get(), "ScrollBox4")->viewport()->mapTo(window.get(), QPoint(0, 0)),
                         Control<QScrollArea>(tab.get(), "ScrollBox4")->viewport()->size());

    QImage bare(g.surface, QImage::Format_RGB32);
    bare.fill(Qt::gray);
    {
        QPainter painter(&bare);
        GalleryScene scene;
        scene.geometry = g;
        scene.brMm = doc.EttType.Br;
        scene.hoMm = doc.EttType.Ho;
        scene.address = &address;
        PaintGallery(painter, tab->Templates(), scene, QRect(QPoint(0, bar->value()), viewport.size()));
    }

    int compared = 0;
    int differences = 0;
    for (int i = 0; i < tab->Templates().TplCount; ++i) {
        const CellEdges t = ThumbnailEdges(g, i);
        const QRect frame = QRect(QPoint(t.left - 5, t.top - 5), QPoint(t.right + 4, t.bottom + 4)).translated(origin);
        const QRect shown = frame.intersected(viewport);
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x) {
                const QPoint s(x - origin.x(), y - origin.y());
                const bool inThumb = s.x() >= t.left && s.x() < t.right && s.y() >= t.top && s.y() < t.bottom;
                if (!inThumb && i != 1) continue; // the frame's ring shows the widget's own ground
                ++compared;
                const QRgb seen = grab.pixel(x, y);
                const QRgb wanted = bare.pixel(s);
                if (seen != wanted && differences++ == 0)
                    ADD_FAILURE() << "thumbnail " << i << " differs first at surface " << s.x() << "," << s.y() << ": "
                                  << std::hex << seen << " instead of " << wanted;
            }
    }
    EXPECT_GT(compared, 3 * 231 * 100);
    EXPECT_EQ(differences, 0);
    // The first row is cut at the top edge of the viewport, the selected frame is red there.
    const QPoint frameCorner = QPoint(second.right + 3, second.bottom + 3) + origin;
    EXPECT_EQ(grab.pixel(frameCorner), qRgb(255, 0, 0));
}

} // namespace
