// Object commands of the Editor tab: the object menu per kind, front and back, deleting, the
// arrow keys, the property panel, rotation, and the clipboard.
#include "EditorFixture.h"

#include "editor/ObjectMenu.h"
#include "editor/PropertyPanel.h"
#include "editor/core/ObjectClipboard.h"
#include "picture/DibView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTabBar>

namespace {

// These helpers drive the editor through its own widgets rather than through CardHistory.
class EditorCommands : public EditorFixture {
protected:
    // Right-clicks the object at p and hands the object menu to check, choosing nothing.
    void RightClickMenu(QPoint p, const std::function<void(ObjectMenu *)> &check)
    {
        // Returning nullptr closes the popup with nothing chosen, so only the state of the menu's
        // entries is examined.
        modal.popup(QStringLiteral("PopupMenu1"), [check](QMenu *menu) -> QAction * {
            check(static_cast<ObjectMenu *>(menu));
            return nullptr;
        });
        Click(p, Qt::RightButton);
    }
    // Keys go to the KeyEdit control, not to the surface.
    void Key(Qt::Key key) { QTest::keyClick(static_cast<QWidget *>(Control<QWidget>(tab.get(), "KeyEdit")), key); }
    // Slot contents identified by their x position.
    int32_t X(int slot) const { return doc.Obj(slot).x1; }
};

// Holds one kind together with the object names of its enabled menu entries.
struct MenuCase {
    int kind;
    std::vector<const char *> enabled; // every other entry is disabled
};

TEST_F(EditorCommands, TheObjectMenuOffersWhatFitsTheKind)
{
    // The always list holds the entries enabled for every kind. Each kind's list copies it and
    // adds its own entries, and figures also get all ten shape entries.
    const std::vector<const char *> always = {"Lschen1", "Ausschneiden2", "Kopieren2", "Duplizieren2", "Nachvorne1",
                                              "Nachhinten1", "Anordnen2"};
    const std::vector<const char *> shapes = {"Kreis1", "Ellipse1", "Quadrat1", "Rechteck1", "Quadratabgerundet1",
                                              "Rechteckabgerundet1", "Liniehorizontal1", "Linievertikal1",
                                              "Linieschrghoch1", "Linieschrgrunter1"};
    std::vector<const char *> figure = always;
    figure.push_back("FarbeM");
    figure.insert(figure.end(), shapes.begin(), shapes.end());
    std::vector<const char *> text = always;
    for (const char *e : {"FarbeM", "SchriftartM", "Texteffekte1", "Linksbndig1", "Zentriert1", "Rechtsbndig1",
                          "Nachlinksrotieren1", "Nachrechtsrotieren1"})
        text.push_back(e);
    std::vector<const char *> image = always;
    for (const char *e : {"Transparenz1", "Seitenverhltnisbeibehalten1", "Nachlinksrotieren1", "Nachrechtsrotieren1"})
        image.push_back(e);
    std::vector<const char *> qrCode = always;
    for (const char *e : {"FarbeM", "Nachlinksrotieren1", "Nachrechtsrotieren1"}) qrCode.push_back(e);
    const MenuCase cases[] = {{KindFigure, figure}, {KindText, text}, {KindImage, image}, {KindQrCode, qrCode}};
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.kind);
        doc.clearall();
        const QPoint p = CardPoint(0.3, 0.3);
        Tobs &o = Figure(1, p, 60, 40);
        o.Kind = c.kind;
        o.Shape = ShapeRectangle; // as the mouse inserts every kind
        o.Align = 1;
        o.KeepAspect = true;
        RightClickMenu(p + QPoint(20, 20), [&](ObjectMenu *menu) {
            for (QAction *a : menu->actions()) {
                // Separators carry no command, and the paste entry is left out of the comparison.
                if (a->isSeparator() || a == menu->PasteItem) continue;
                const bool expected = std::find_if(c.enabled.begin(), c.enabled.end(), [&](const char *n) {
                                          return a->objectName() == QLatin1String(n);
                                      }) != c.enabled.end();
                EXPECT_EQ(a->isEnabled(), expected) << a->objectName().toStdString();
            }
            // "&Rechteck" is checked for every kind, even where it is disabled.
            EXPECT_TRUE(menu->ShapeItems[3]->isChecked());
            // KeepAspect was set, so its entry shows checked for every kind, including kinds where
            // it is disabled.
            EXPECT_EQ(menu->KeepAspectItem->isChecked(), true);
            // Only text is checked for alignment; Align 1 matches AlignItems[1].
            if (c.kind == KindText) EXPECT_TRUE(menu->AlignItems[1]->isChecked());
        });
        // The right-click also selects the object under the pointer.
        EXPECT_EQ(doc.SelObj, 1);
    }
}

TEST_F(EditorCommands, ToFrontExchangesWithTheLastSlotAndTwiceChangesNothing)
{
    // Each figure's x offset is 0.01 × (slot % 50) of the card width, which tells slot contents
    // apart: slot 10000 sits at 0.00 and slot 4 at 0.04.
    for (int slot : {1, 2, 3, 4, 5, 10000}) Figure(slot, CardPoint(0.01 * (slot % 50), 0.1), 10, 10);
    const int32_t former10000 = X(10000);
    const int32_t selected = X(4);
    doc.SelObj = 4;
    // ToFront swaps the selected slot's contents with the last slot, 10000, and the selection
    // follows them.
    tab->ToFront();
    EXPECT_EQ(X(4), former10000);
    EXPECT_EQ(X(10000), selected);
    EXPECT_EQ(doc.SelObj, 10000);
    const QByteArray once = EncodeCard(doc);
    // The object is already in the last slot, so a second ToFront leaves the encoding byte for
    // byte the same.
    tab->ToFront();
    EXPECT_EQ(EncodeCard(doc), once);
    // ToBack swaps with slot 1, so the object that started in slot 4 ends there, still selected.
    tab->ToBack();
    EXPECT_EQ(X(1), selected);
    EXPECT_EQ(doc.SelObj, 1);
}

// The Delete key and Del1Btn both ask first. No leaves the card and the selection as they were,
// while Yes frees the slot and resets the selection to 0.
TEST_F(EditorCommands, DeleteAsksAndNoKeepsEverything)
{
    Figure(1, CardPoint(0.2, 0.2), 30, 30);
    doc.SelObj = 1;
    const QByteArray before = EncodeCard(doc);
    modal.message(QStringLiteral("Wollen Sie das Element löschen?"), QStringLiteral("Element löschen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    Key(Qt::Key_Delete);
    EXPECT_EQ(EncodeCard(doc), before);
    EXPECT_EQ(doc.SelObj, 1);
    modal.message(QStringLiteral("Wollen Sie das Element löschen?"), QStringLiteral("Element löschen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    Control<QPushButton>(tab.get(), "Del1Btn")->click();
    EXPECT_EQ(doc.Obj(1).Kind, KindFree);
    EXPECT_EQ(doc.SelObj, 0);
}

// Each button of the panel runs its command on the selected object as one step.
TEST_F(EditorCommands, ThePanelButtonsEachMakeTheirStep)
{
    // Pairs each panel button with the undo text its step must carry.
    struct Case {
        const char *button;
        const char *step;
    };
    const Case cases[] = {
        {"ColorBtn", "Farbe ändern"},
        {"Color2Btn", "Farbe ändern"},
        {"UColorBtn", "Umrandungsfarbe ändern"},
        {"BitBtn2", "Nach links rotieren"},
        {"BitBtn1", "Nach rechts rotieren"},
        {"RotLeftBtn", "Nach links rotieren"},
        {"RotRightBtn", "Nach rechts rotieren"},
        {"Front1Btn", "Nach vorne"},
        {"Back1Btn", "Nach hinten"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        Figure(1, CardPoint(0.2, 0.2), 30, 30);
        Figure(5, CardPoint(0.6, 0.6), 30, 30);
        doc.SelObj = 5;
        history.Clear();
        // Only the colour buttons open the colour dialog, so only they get a scripted answer, and
        // modal.pending() must be 0 after the click.
        if (QByteArray(c.button).contains("Color"))
            modal.color([](QColor &colour) {
                colour = QColor(10, 20, 30);
                return true;
            });
        Control<QPushButton>(tab.get(), c.button)->click();
        EXPECT_EQ(modal.pending(), 0);
        // Clearing beforehand makes the count exactly the steps of this one click.
        ASSERT_EQ(history.Stack().count(), 1);
        EXPECT_EQ(history.Stack().undoText(), QString::fromUtf8(c.step));
        history.Stack().undo();
        history.Clear();
        // Slots 1, 5 and kMaxObjects are freed so that the next button starts from the same two
        // figures.
        for (int slot : {1, 5, kMaxObjects}) doc.Obj(slot).Kind = KindFree;
    }
}

TEST_F(EditorCommands, ArrowKeysStepFromBackToFrontCycling)
{
    // With figures in slots 2, 7 and 9000 and slot 7 selected, Down selects 9000, Up then wraps to
    // 2, and a second Up reaches 7.
    for (int slot : {2, 7, 9000}) Figure(slot, CardPoint(0.2, 0.2), 10, 10);
    doc.SelObj = 7;
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.SelObj, 9000);
    Key(Qt::Key_Up);
    EXPECT_EQ(doc.SelObj, 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(doc.SelObj, 7);
    doc.clearall();
    Figure(5, CardPoint(0.2, 0.2), 10, 10);
    doc.SelObj = 5;
    // With a single object the arrows keep it selected, and with nothing selected Down selects
    // nothing.
    Key(Qt::Key_Up);
    EXPECT_EQ(doc.SelObj, 5);
    doc.SelObj = 0;
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.SelObj, 0);
}

TEST_F(EditorCommands, ThePanelFollowsTheSelection)
{
    PropertyPanel *panel = Control<PropertyPanel>(tab.get(), "PageControl3");
    // Collects the labels of the panel tabs that are currently visible.
    auto visibleTabs = [&] {
        QStringList shown;
        for (int i = 0; i < panel->count(); ++i)
            if (panel->isTabVisible(i)) shown << panel->tabText(i);
        return shown;
    };
    // The panel follows the selection on paint, so each check comes after a repaint. With nothing
    // selected every tab is hidden.
    tab->Surface()->repaint();
    EXPECT_TRUE(visibleTabs().isEmpty());
    Tobs &line = Figure(1, CardPoint(0.2, 0.2), 40, 40);
    line.Shape = ShapeLineH;
    line.LineWidth = 4;
    doc.SelObj = 1;
    tab->Surface()->repaint();
    // A horizontal line shows only the Figur and Allgemein tabs. TabSheet8 is current,
    // RadioButton7 is checked, the outline colour button and FilledCheck are disabled, and the
    // width spin box shows 4.
    EXPECT_EQ(visibleTabs(), QStringList({QStringLiteral("Figur"), QStringLiteral("Allgemein")}));
    EXPECT_EQ(panel->currentWidget(), Control<QWidget>(panel, "TabSheet8"));
    EXPECT_TRUE(Control<QRadioButton>(panel, "RadioButton7")->isChecked());
    EXPECT_FALSE(Control<QPushButton>(panel, "UColorBtn")->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(panel, "FilledCheck")->isEnabled());
    EXPECT_EQ(Control<QSpinBox>(panel, "LinieEd")->value(), 4);
    // The user picks "Rechteck": the card changes, and the next paint enables the outline controls.
    Control<QRadioButton>(panel, "RadioButton4")->click();
    EXPECT_EQ(line.Shape, ShapeRectangle);
    tab->Surface()->repaint();
    EXPECT_TRUE(Control<QPushButton>(panel, "UColorBtn")->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(panel, "FilledCheck")->isChecked());
    // Synchronising is no edit: nothing was recorded beyond the shape.
    EXPECT_EQ(history.Stack().count(), 1);
    // Changing the kind directly records no step, but the next paint still switches the visible
    // tabs.
    line.Kind = KindText;
    tab->Surface()->repaint();
    EXPECT_EQ(visibleTabs(), QStringList({QStringLiteral("Text"), QStringLiteral("Allgemein")}));
}

TEST_F(EditorCommands, RotationCountsAndTurnsPictures)
{
    Tobs &text = Figure(1, CardPoint(0.2, 0.2), 40, 20);
    text.Kind = KindText;
    doc.SelObj = 1;
    // Each right turn adds one to Rotation modulo 4, giving 1, 2, 3, 0; a left turn from 0 then
    // gives 3.
    for (int expected : {1, 2, 3, 0}) {
        tab->Rotate(false);
        EXPECT_EQ(text.Rotation, expected);
    }
    tab->Rotate(true);
    EXPECT_EQ(text.Rotation, 3);

    Tobs &image = Figure(2, CardPoint(0.5, 0.2), 200, 100);
    image.Kind = KindImage;
    newdib(&image.Dib(), 20, 10, 24, nullptr, 0);
    setpixel(&image.Dib(), 0, 0, 0x0000FF);
    doc.SelObj = 2;
    // A left turn of a 200 × 100 pixel picture object swaps its size to 100 × 200 and its 20 × 10
    // picture to 10 × 20, and sets Rotation to 3.
    tab->Rotate(true);
    EXPECT_EQ(UnitsToScreen(image.x2, doc.Zoom, doc.ScreenDiv), 100);
    EXPECT_EQ(UnitsToScreen(image.y2, doc.Zoom, doc.ScreenDiv), 200);
    const DibView turned = DibView::Of(image.Dib());
    EXPECT_EQ(turned.width, 10);
    EXPECT_EQ(turned.height, 20);
    EXPECT_EQ(image.Rotation, 3);
    // Undo restores the picture's width and the marked pixel at (0, 0), so the pixels come back as
    // well as the size.
    history.Stack().undo();
    EXPECT_EQ(DibView::Of(image.Dib()).width, 20);
    EXPECT_EQ(getpixel(&image.Dib(), 0, 0), 0x0000FFu);
}

TEST_F(EditorCommands, CopyAndPasteBetweenTwoEditors)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(ProgPath() + QStringLiteral("rot.png")));
    Tobs &image = Figure(3, CardPoint(0.2, 0.2), 60, 40);
    image.Kind = KindImage;
    image.Data = QStringLiteral("rot.png");
    ASSERT_TRUE(OpenDib(&image.Dib(), (ProgPath() + QStringLiteral("rot.png")).toUtf8().constData(), 0, nullptr));
    doc.SelObj = 3;
    // The copy carries the program's own format as well as a plain image.
    tab->CopySelected();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(QString::fromLatin1(kObjectMimeType)));
    EXPECT_FALSE(mime->imageData().value<QImage>().isNull()); // a picture for other programs

    // Another editor on another card, in another folder.
    QTemporaryDir otherDir;
    // The second editor has its own document, history and program folder. With its slots 1 and 2
    // occupied, the paste lands in slot 3.
    CardDocument other;
    CardHistory otherHistory(other);
    EditorTab otherTab(other, otherHistory, EditorContext{otherDir.path() + QLatin1Char('/'), 96, {}});
    for (int slot = 1; slot <= 2; ++slot) other.Obj(slot).Kind = KindFigure;
    otherTab.PasteObject();
    const Tobs &pasted = other.Obj(3);
    ASSERT_EQ(pasted.Kind, KindImage);
    EXPECT_TRUE(pasted.HasPicture()); // loaded again from where the copy came from
    // The pasted object sits 2 mm right of and below the copied one. It is selected, and it forms
    // one step that can be undone.
    EXPECT_EQ(pasted.x1, image.x1 + MmToUnits(2));
    EXPECT_EQ(pasted.y1, image.y1 + MmToUnits(2));
    EXPECT_EQ(other.SelObj, 3);
    EXPECT_EQ(otherHistory.Stack().count(), 1);
    otherHistory.Stack().undo();
    EXPECT_EQ(other.Obj(3).Kind, KindFree);
    otherHistory.Clear();
}

TEST_F(EditorCommands, PastingTextOrGarbageDoesNothing)
{
    const QByteArray before = EncodeCard(doc);
    QGuiApplication::clipboard()->setText(QStringLiteral("Hallo"));
    tab->PasteObject();
    auto *garbage = new QMimeData;
    // This is the program's own format holding a readable header plus two stray bytes, 25 bytes in
    // all. Like plain text, it must leave the card unchanged and record no step.
    garbage->setData(QString::fromLatin1(kObjectMimeType), QByteArray("Kartensetzer Objekt 1.0\x01\x02", 25));
    QGuiApplication::clipboard()->setMimeData(garbage);
    tab->PasteObject();
    EXPECT_EQ(EncodeCard(doc), before);
    EXPECT_EQ(history.Stack().count(), 0);
}

} // namespace
