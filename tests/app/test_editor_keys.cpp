// The keyboard in the Editor tab as a user meets it: a click on the card in the shown main
// window, then keys to whatever has the focus. Every menu shortcut reaches its command, and the
// keys the editor handles itself (Delete, Up/Down) keep working.
#include "ShownEditorWindow.h"

#include "editor/EditorSurface.h"
#include "editor/PropertyPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

class EditorKeys : public ShownEditorWindow {};

// The clipboard and the history by their keys, after the click that placed an object.
TEST_F(EditorKeys, UndoRedoCutCopyPasteWorkAfterAClickOnTheCard)
{
    PlaceText(0.2, 0.2);
    ASSERT_EQ(ObjectsOnCard(), 1);
    ASSERT_EQ(w->Document().SelObj, 1);
    EXPECT_EQ(w->focusWidget(), Control<QWidget>(Editor(), "KeyEdit"));

    Keys(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Editor()->CanPaste());
    Keys(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ObjectsOnCard(), 2);
    EXPECT_EQ(w->Document().SelObj, 2);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ObjectsOnCard(), 1);
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ObjectsOnCard(), 2);

    ClickAt(CardPoint(0.2, 0.2) + QPoint(2, 2)); // the first object again, beside the copy's handle
    ASSERT_EQ(w->Document().SelObj, 1);
    Keys(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ObjectsOnCard(), 1);
    EXPECT_EQ(w->Document().Obj(1).Kind, KindFree);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Document().Obj(1).Kind, KindText);
}

// Delete asks, "Ja" deletes, Ctrl+Z brings the object back; Up/Down step through the objects.
TEST_F(EditorKeys, DeleteAndTheArrowKeysStillBelongToTheEditor)
{
    PlaceText(0.2, 0.2);
    PlaceText(0.6, 0.6);
    ASSERT_EQ(w->Document().SelObj, 2);
    Keys(Qt::Key_Up);
    EXPECT_EQ(w->Document().SelObj, 1);
    Keys(Qt::Key_Down);
    EXPECT_EQ(w->Document().SelObj, 2);

    modal.message(QStringLiteral("Wollen Sie das Element löschen?"), QStringLiteral("Element löschen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    Keys(Qt::Key_Delete);
    EXPECT_EQ(w->Document().Obj(2).Kind, KindFree);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Document().Obj(2).Kind, KindText);
}

// One shortcut of each menu reaches its command whether the surface's keyboard sink or the
// panel's number field has the focus.
TEST_F(EditorKeys, OneShortcutOfEachMenuWorksWhereverTheFocusIsInTheTab)
{
    PlaceText(0.2, 0.2);
    Control<QAction>(Editor(), "SpeedItem1")->trigger(); // a figure, so the panel shows its line width field
    ClickAt(CardPoint(0.6, 0.6));
    ASSERT_EQ(w->Document().Obj(2).Kind, KindFigure);
    QSpinBox *lineWidth = Control<QSpinBox>(Editor(), "LinieEd");

    for (bool inField : {false, true}) {
        SCOPED_TRACE(inField ? "line width field" : "card");
        ClickAt(CardPoint(0.6, 0.6) + QPoint(5, 5)); // selects the figure
        ASSERT_EQ(w->Document().SelObj, 2);
        ASSERT_EQ(w->focusWidget(), Control<QWidget>(Editor(), "KeyEdit"));
        if (inField) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(lineWidth->isVisible());
            QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                              lineWidth->mapTo(w.get(), lineWidth->rect().center() - QPoint(8, 0)));
            ASSERT_EQ(w->focusWidget(), lineWidth);
        }
        // "&Datei": "Speichern &unter..." (Ctrl+U), cancelled.
        modal.saveFile([](FileRequest &) { return QString(); });
        Keys(Qt::Key_U, Qt::ControlModifier);
        // "&Einstellungen": "&Hintergrundbild..." (Ctrl+H).
        modal.form(QStringLiteral("Tbkgndform"), [](QDialog *) { return int(QDialog::Rejected); });
        Keys(Qt::Key_H, Qt::ControlModifier);
        // "&Hilfe": "Inf&o..." (Ctrl+I).
        modal.form(QStringLiteral("TAboutBox"), [](QDialog *) { return int(QDialog::Rejected); });
        Keys(Qt::Key_I, Qt::ControlModifier);
        // "&Bearbeiten": Ctrl+Z takes the figure off the card, Ctrl+Y puts it back.
        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w->Document().Obj(2).Kind, KindFree);
        Keys(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(w->Document().Obj(2).Kind, KindFigure);
        EXPECT_EQ(modal.pending(), 0);
    }
}

} // namespace
