// What the shown main window offers where there is nothing yet: the pasteboard's white fills
// a view larger than it, the empty property panel and the empty address list say how to begin.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"
#include "WindowGrab.h"

#include "address/ui/AddressTab.h"
#include "editor/EditorSurface.h"
#include "editor/PropertyPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

class EmptyViews : public MainWindowTest {
protected:
    void ShowEditor(QSize size)
    {
        w->MarkStartupDone(); // no card type chooser
        w->resize(size);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Tabs()->setCurrentWidget(Editor());
        QCoreApplication::processEvents();
    }
    ScriptedModal modal;
};

// Zoomed out in a large window the pasteboard is smaller than the view: the rest of the view
// is white like the pasteboard, not a dark band beside and below it.
TEST_F(EmptyViews, ThePasteboardWhiteFillsAViewLargerThanThePasteboard)
{
    w->Document().Zoom = 0.25;
    Editor()->SizeSurface();
    ShowEditor({1600, 1200});
    QScrollArea *view = Editor()->ScrollView();
    const QSize surface = Editor()->Surface()->size();
    const QSize viewport = view->viewport()->size();
    ASSERT_LT(surface.width(), viewport.width());
    ASSERT_LT(surface.height(), viewport.height());

    const QImage grab = w->grab().toImage();
    const QPoint origin = view->viewport()->mapTo(w.get(), QPoint(0, 0));
    int notWhite = 0;
    for (const QRect &band : {QRect(surface.width(), 0, viewport.width() - surface.width(), viewport.height()),
                              QRect(0, surface.height(), viewport.width(), viewport.height() - surface.height())})
        for (int y = band.top(); y <= band.bottom(); y += 7)
            for (int x = band.left(); x <= band.right(); x += 7)
                notWhite += (grab.pixel(origin + QPoint(x, y)) & 0xffffff) != 0xffffff;
    EXPECT_EQ(notWhite, 0);
}

// Nothing selected: the panel says what to do instead of showing a blank column; a selected
// object brings its sheets back.
TEST_F(EmptyViews, TheEmptyPropertyPanelSaysHowToBegin)
{
    ShowEditor({1000, 760});
    PropertyPanel *panel = Control<PropertyPanel>(Editor(), "PageControl3");
    ASSERT_NE(Control<QLabel>(panel, "NoSelectionHint"), nullptr);
    EXPECT_TRUE(Control<QLabel>(panel, "NoSelectionHint")->text().startsWith(QStringLiteral("Kein Objekt ausgewählt.")));
    ExpectWhollyInside(w.get(), {Control<QLabel>(panel, "NoSelectionHint")});

    Control<QAction>(Editor(), "SpeedItem1")->trigger();
    auto *surface = Control<EditorSurface>(w.get(), "PaintBox1");
    const QSize s = surface->size();
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      surface->mapTo(w.get(), QPoint(s.width() / 2, s.height() / 2)));
    ASSERT_EQ(w->Document().Obj(1).Kind, KindFigure);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Control<QLabel>(panel, "NoSelectionHint")->isVisible());
    EXPECT_TRUE(Control<QWidget>(panel, "TabSheet8")->isVisible());
}

// An empty address database: "Auswahl" tells how to begin; the first address hides the hint.
TEST_F(EmptyViews, TheEmptyAddressListSaysHowToBegin)
{
    w->MarkStartupDone();
    w->resize(1000, 760);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    AddressTab *addresses = Control<AddressTab>(w.get(), "AddressTab");
    Tabs()->setCurrentWidget(addresses);
    addresses->setCurrentWidget(Control<QWidget>(addresses, "TabSheet4"));
    QCoreApplication::processEvents();
    QLabel *hint = Control<QLabel>(addresses, "AdrListHint");
    EXPECT_EQ(hint->text(),
              QStringLiteral("Noch keine Adressen. Legen Sie auf „Bearbeiten“ mit „Neue Adresse“ eine an, "
                             "oder übernehmen Sie Adressen aus einer Datei mit „Importieren...“."));
    ExpectWhollyInside(w.get(), {hint, Control<QPushButton>(addresses, "ImportBtn")});

    modal.form(QStringLiteral("TNewAdrForm"), [](QDialog *form) {
        Control<QLineEdit>(form, "VornameEdit")->setText(QStringLiteral("Erika"));
        Control<QLineEdit>(form, "NameEdit")->setText(QStringLiteral("Muster"));
        Control<QPushButton>(form, "OkBtn")->click();
        return form->result();
    });
    Control<QPushButton>(addresses, "NewAdrBtn")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hint->isVisible());
}

} // namespace
