// A QR code in the editor, as a user makes one in a shown window: the palette's "QR-Code" tool
// and a click on the card insert a code holding the address vCard, its content is typed into
// the panel's "QR-Code" sheet and shows on the surface as a readable code, content beyond the
// largest code gives the sheet's message, and undo takes each step back.
#include "../editor/EditorFixture.h"
#include "QrTestUtil.h"

#include "editor/PropertyPanel.h"
#include "editor/core/EditorHit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

class QrEditorTest : public EditorFixture {
protected:
    void ClickWidget(QWidget *w, QPoint at = QPoint())
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
        QCoreApplication::processEvents();
    }
    void TypeIntoWindow(const QString &text)
    {
        for (QChar c : text) QTest::keyClick(tab->windowHandle(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    void KeyToWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(tab->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // Opens a list with a click and moves to another entry with the keys, as a user does.
    void ChooseInList(QComboBox *box, int steps)
    {
        ClickWidget(box);
        QWindow *popup = box->view()->window()->windowHandle();
        ASSERT_TRUE(popup && box->view()->isVisible());
        for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(popup, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QWidget *ToolButton(const char *name)
    {
        auto *bar = Control<QToolBar>(tab.get(), "Toolbar");
        return bar->widgetForAction(Control<QAction>(tab.get(), name));
    }
};

TEST_F(QrEditorTest, InsertTypeIntoThePanelAndUndo)
{
    // The program's "Bearbeiten" menu holds undo; its shortcut works in the window.
    QMenu edit;
    tab->FillEditMenu(&edit);
    tab->addActions(edit.actions());

    ClickWidget(ToolButton("SpeedQrCode"));
    Click(CardPoint(0.4, 0.2));
    QCoreApplication::processEvents();
    ASSERT_EQ(doc.Obj(1).Kind, KindQrCode);
    EXPECT_EQ(doc.SelObj, 1);
    EXPECT_EQ(doc.Obj(1).Data, DefaultQrContent());
    EXPECT_EQ(doc.Obj(1).x2, doc.Obj(1).y2);
    EXPECT_EQ(doc.Obj(1).Shape, QrLevelM);
    EXPECT_TRUE(Control<QAction>(tab.get(), "SpeedItem3")->isChecked()); // back to "Zeiger"

    // The panel shows the code's sheet with its content.
    tab->Repaint();
    QCoreApplication::processEvents();
    auto *panel = Control<PropertyPanel>(tab.get(), "PageControl3");
    ASSERT_EQ(panel->currentWidget(), Control<QWidget>(tab.get(), "QrCodeSheet"));
    auto *content = Control<QPlainTextEdit>(tab.get(), "QrInhaltEd");
    ASSERT_TRUE(content->isVisible());
    EXPECT_EQ(content->toPlainText(), DefaultQrContent());

    // Typed over in the panel: one step of the card's history, whatever the number of keys.
    ClickWidget(content->viewport());
    ASSERT_TRUE(content->hasFocus());
    KeyToWindow(Qt::Key_A, Qt::ControlModifier);
    TypeIntoWindow(QStringLiteral("Hallo Welt"));
    EXPECT_EQ(doc.Obj(1).Data, QStringLiteral("Hallo Welt"));
    EXPECT_EQ(history.Stack().count(), 2);

    // The surface shows the code, and a reader reads it from the window.
    tab->Repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ZbarDecode(tab->Surface()->grab().toImage()), QStringList{QStringLiteral("Hallo Welt")});

    // Too much for any code: the sheet says so, the card shows no code.
    auto *message = Control<QLabel>(tab.get(), "QrMeldung");
    EXPECT_FALSE(message->isVisible());
    QGuiApplication::clipboard()->setText(QString(3000, QLatin1Char('x')));
    KeyToWindow(Qt::Key_A, Qt::ControlModifier);
    KeyToWindow(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(doc.Obj(1).Data.size(), 3000);
    tab->Repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Der Inhalt ist zu lang für einen QR-Code. Kürzen Sie ihn oder wählen Sie "
                                              "eine niedrigere Fehlerkorrektur."));
    EXPECT_TRUE(ZbarDecode(tab->Surface()->grab().toImage()).isEmpty());

    // Undo from the card: the typed content goes in one step, then the code.
    Click(CardPoint(0.9, 0.9));
    KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.Obj(1).Kind, KindQrCode);
    EXPECT_EQ(doc.Obj(1).Data, DefaultQrContent());
    KeyToWindow(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.Obj(1).Kind, KindFree);
}

// The sheet's preset list, error correction list and quiet zone box change the code, each as
// one step.
TEST_F(QrEditorTest, PresetLevelAndQuietZoneFromTheSheet)
{
    ClickWidget(ToolButton("SpeedQrCode"));
    Click(CardPoint(0.4, 0.3));
    ASSERT_EQ(doc.Obj(1).Kind, KindQrCode);
    tab->Repaint();
    QCoreApplication::processEvents();
    const int steps = history.Stack().count();

    auto *quiet = Control<QCheckBox>(tab.get(), "QrRuhezoneCheck");
    EXPECT_TRUE(quiet->isChecked());
    ClickWidget(quiet, QPoint(8, quiet->height() / 2)); // on its box
    EXPECT_FALSE(quiet->isChecked());
    EXPECT_EQ(doc.Obj(1).FillMode, 1);
    ChooseInList(Control<QComboBox>(tab.get(), "QrStufeBox"), 2); // M to H
    EXPECT_EQ(doc.Obj(1).Shape, QrLevelH);
    ChooseInList(Control<QComboBox>(tab.get(), "QrVorlageBox"), 1); // the vCard to "Webadresse"
    EXPECT_EQ(doc.Obj(1).Data, QStringLiteral("[Homepage geschäftlich]"));
    EXPECT_EQ(Control<QPlainTextEdit>(tab.get(), "QrInhaltEd")->toPlainText(), doc.Obj(1).Data);
    EXPECT_EQ(history.Stack().count(), steps + 3);
    // Without an address the placeholder stays as typed: still a code.
    EXPECT_FALSE(Control<QLabel>(tab.get(), "QrMeldung")->isVisible());
}

// Resizing by any handle keeps the code square, with the edges the handle does not hold in place;
// a copy pasted from the clipboard is a code with the same settings.
TEST_F(QrEditorTest, ResizedCodesStaySquareAndCopiesKeepTheirSettings)
{
    QMenu edit;
    tab->FillEditMenu(&edit);
    tab->addActions(edit.actions());
    ClickWidget(ToolButton("SpeedQrCode"));
    Click(CardPoint(0.4, 0.3));
    ASSERT_EQ(doc.Obj(1).Kind, KindQrCode);
    const struct {
        int handle;
        QPoint by;
        bool keepsRight;  // the right edge stays (the handle holds the left one)
        bool keepsBottom; // likewise the bottom edge
    } cases[] = {{DragBottomRight, {40, 5}, false, false},
                 {DragTopLeft, {-5, -30}, true, true},
                 {DragRight, {25, 0}, false, false},
                 {DragTop, {0, -20}, false, true}};
    for (const auto &c : cases) {
        const Tobs &o = doc.Obj(1);
        const int32_t right = o.x1 + o.x2;
        const int32_t bottom = o.y1 + o.y2;
        const int32_t left = o.x1;
        const int32_t top = o.y1;
        const QPoint handle = HandleCentre(ScreenBox(doc, o), c.handle);
        Drag(handle, handle + c.by);
        QCoreApplication::processEvents();
        EXPECT_EQ(o.x2, o.y2) << "handle " << c.handle;
        EXPECT_GT(o.x2, 0) << "handle " << c.handle;
        if (c.keepsRight) EXPECT_EQ(o.x1 + o.x2, right) << "handle " << c.handle;
        else EXPECT_EQ(o.x1, left) << "handle " << c.handle;
        if (c.keepsBottom) EXPECT_EQ(o.y1 + o.y2, bottom) << "handle " << c.handle;
        else EXPECT_EQ(o.y1, top) << "handle " << c.handle;
    }

    doc.Obj(1).Shape = QrLevelQ;
    doc.Obj(1).FillMode = 1;
    doc.Obj(1).Data = QStringLiteral("Kopie ÄÖÜ");
    tab->Repaint();
    KeyToWindow(Qt::Key_C, Qt::ControlModifier);
    KeyToWindow(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc.Obj(2).Kind, KindQrCode);
    EXPECT_EQ(doc.Obj(2).Data, doc.Obj(1).Data);
    EXPECT_EQ(doc.Obj(2).Shape, QrLevelQ);
    EXPECT_EQ(doc.Obj(2).FillMode, 1);
    EXPECT_EQ(doc.Obj(2).x2, doc.Obj(1).x2);
}

} // namespace
