// A QR code in the editor, as a user makes one in a shown window: the palette's "QR-Code" tool
// and a click on the card insert a code holding the address vCard, its content is typed into
// the panel's "QR-Code" sheet and shows on the surface as a readable code, content beyond the
// largest code gives the sheet's message, and undo takes each step back.
#include "../editor/EditorFixture.h"
#include "QrTestUtil.h"

#include "editor/PropertyPanel.h"

#include <QAction>
#include <QClipboard>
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

} // namespace
