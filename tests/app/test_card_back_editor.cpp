// The back of the card in the shown main window: the face buttons and Ctrl+B switch faces, a
// figure drawn on the back stays there through save and open, the history and the clipboard
// work across a switch, and the wizard's template goes to the face shown.
#include "ShownEditorWindow.h"

#include "document/core/CardFile.h"
#include "editor/core/CardHistory.h"
#include "wizard/ui/WizardTab.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>

namespace {

class CardBackEditor : public ShownEditorWindow {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The wizard's pictures, as the build puts them beside the program.
        for (const char *name : {"logo.jpg", "sky.jpg"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KS_PROGRAM_DIR "/") + QLatin1String(name), ProgFile(name)));
        ShownEditorWindow::SetUp();
    }
    CardDocument &Doc() const { return w->Document(); }
    const CardFace &Front() const { return Doc().Face(CardSide::Front); }
    const CardFace &Back() const { return Doc().Face(CardSide::Back); }
    QToolButton *FaceButton(const char *name) const { return Control<QToolButton>(Editor(), name); }
    // The face buttons show the face the document shows.
    void ExpectShown(CardSide side) const
    {
        EXPECT_EQ(Doc().ShownSide(), side);
        EXPECT_EQ(FaceButton("VorderseiteBtn")->isChecked(), side == CardSide::Front);
        EXPECT_EQ(FaceButton("RueckseiteBtn")->isChecked(), side == CardSide::Back);
    }
    void SwitchByKey() { Keys(Qt::Key_B, Qt::ControlModifier); }
};

TEST_F(CardBackEditor, FacesSwitchByTheirButtonsAndByCtrlB)
{
    ExpectShown(CardSide::Front);
    PlaceText(0.2, 0.2);
    ASSERT_EQ(Doc().SelObj, 1);

    ClickOn(FaceButton("RueckseiteBtn"));
    ExpectShown(CardSide::Back);
    EXPECT_EQ(Doc().SelObj, 0) << "the selection belongs to the face left";
    ClickOn(FaceButton("RueckseiteBtn")); // pressed again: stays
    ExpectShown(CardSide::Back);
    ClickOn(FaceButton("VorderseiteBtn"));
    ExpectShown(CardSide::Front);

    ClickAt(CardPoint(0.9, 0.9)); // the keys go to the card
    SwitchByKey();
    ExpectShown(CardSide::Back);
    SwitchByKey();
    ExpectShown(CardSide::Front);
    EXPECT_EQ(ObjectsOn(Front()), 1);
    EXPECT_EQ(ObjectsOn(Back()), 0);
    EXPECT_EQ(w->History().Stack().count(), 1) << "showing a face changes nothing of the card";
}

TEST_F(CardBackEditor, AFigureDrawnOnTheBackIsSavedInTheBackAndOpensThere)
{
    SwitchByKey();
    PlaceFigure(0.5, 0.5);
    ASSERT_EQ(ObjectsOn(Back()), 1);
    EXPECT_EQ(ObjectsOn(Front()), 0);
    EXPECT_EQ(Back().Obj(1).Kind, KindFigure);
    EXPECT_TRUE(Doc().HasBack());

    const QString file = ProgFile("zweiseitig.vis");
    modal.saveFile([file](FileRequest &) { return file; });
    Keys(Qt::Key_S, Qt::ControlModifier);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    CardFileContent content;
    ASSERT_EQ(DecodeCard(bytes, content), CardReadStatus::Ok);
    CardDocument reread;
    ApplyCard(reread, content);
    EXPECT_EQ(ObjectsOn(reread.Face(CardSide::Front)), 0);
    ASSERT_EQ(ObjectsOn(reread.Face(CardSide::Back)), 1);
    EXPECT_EQ(reread.Face(CardSide::Back).Obj(1).Kind, KindFigure);

    // With the empty front shown, the card still holds something: opening asks first. Opened
    // with either face shown, the card shows its front.
    SwitchByKey();
    for (CardSide shownBefore : {CardSide::Front, CardSide::Back}) {
        SCOPED_TRACE(shownBefore == CardSide::Front ? "front shown" : "back shown");
        if (Doc().ShownSide() != shownBefore) SwitchByKey();
        ExpectShown(shownBefore);
        modal.openFile([file](FileRequest &) { return file; });
        modal.message(QStringLiteral("Wollen Sie vorher speichern?"), QStringLiteral("Visitenkarte öffnen"),
                      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        Keys(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(modal.pending(), 0);
        ExpectShown(CardSide::Front);
        EXPECT_EQ(ObjectsOn(Front()), 0);
        ASSERT_EQ(ObjectsOn(Back()), 1);
        EXPECT_EQ(Back().Obj(1).Kind, KindFigure);
    }
}

TEST_F(CardBackEditor, UndoAndRedoChangeTheFaceTheStepWasMadeOnAndShowIt)
{
    PlaceFigure(0.2, 0.2);
    SwitchByKey();
    PlaceText(0.6, 0.6);
    SwitchByKey();
    ExpectShown(CardSide::Front);

    Keys(Qt::Key_Z, Qt::ControlModifier); // the text on the back goes, the back is shown
    ExpectShown(CardSide::Back);
    EXPECT_EQ(ObjectsOn(Back()), 0);
    EXPECT_EQ(ObjectsOn(Front()), 1);

    Keys(Qt::Key_Z, Qt::ControlModifier); // the figure on the front goes, the front is shown
    ExpectShown(CardSide::Front);
    EXPECT_EQ(ObjectsOn(Front()), 0);

    SwitchByKey();
    Keys(Qt::Key_Y, Qt::ControlModifier); // the figure comes back on the front, selected
    ExpectShown(CardSide::Front);
    EXPECT_EQ(Front().Obj(1).Kind, KindFigure);
    EXPECT_EQ(Doc().SelObj, 1);
    EXPECT_EQ(ObjectsOn(Back()), 0);
    Keys(Qt::Key_Y, Qt::ControlModifier);
    ExpectShown(CardSide::Back);
    EXPECT_EQ(Back().Obj(1).Kind, KindText);
}

TEST_F(CardBackEditor, AnObjectCopiedOnTheFrontIsPastedOnTheBack)
{
    PlaceFigure(0.2, 0.2);
    Keys(Qt::Key_C, Qt::ControlModifier);
    SwitchByKey();
    Keys(Qt::Key_V, Qt::ControlModifier);
    ExpectShown(CardSide::Back);
    ASSERT_EQ(ObjectsOn(Back()), 1);
    EXPECT_EQ(ObjectsOn(Front()), 1);
    EXPECT_EQ(Back().Obj(1).Kind, KindFigure);
    // The paste is a step of the back: its undo leaves the front alone.
    SwitchByKey();
    Keys(Qt::Key_Z, Qt::ControlModifier);
    ExpectShown(CardSide::Back);
    EXPECT_EQ(ObjectsOn(Back()), 0);
    EXPECT_EQ(ObjectsOn(Front()), 1);
}

TEST_F(CardBackEditor, TheWizardsTemplateGoesToTheFaceShown)
{
    PlaceFigure(0.2, 0.2);
    const QString file = ProgFile("vorne.vis");
    modal.saveFile([file](FileRequest &) { return file; });
    Keys(Qt::Key_S, Qt::ControlModifier);
    const QByteArray frontOnly = EncodeCard(Doc());
    SwitchByKey();
    auto *wizard = Control<WizardTab>(w.get(), "WizardTab");
    Tabs()->setCurrentWidget(wizard);
    Control<QPushButton>(wizard, "UseTemplateBtn")->click();
    EXPECT_EQ(Tabs()->currentWidget(), Editor());
    ExpectShown(CardSide::Back);
    EXPECT_GT(ObjectsOn(Back()), 0);
    EXPECT_EQ(Back().BkMode, 2);
    EXPECT_EQ(ObjectsOn(Front()), 1);
    EXPECT_EQ(Front().Obj(1).Kind, KindFigure);
    EXPECT_EQ(Front().BkMode, -1);
    // A back for a card that has its file: the card keeps its name.
    EXPECT_EQ(Doc().CurFileName, file);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - vorne.vis"));

    SwitchByKey();
    Keys(Qt::Key_Z, Qt::ControlModifier);
    ExpectShown(CardSide::Back);
    EXPECT_FALSE(Doc().HasBack());
    EXPECT_EQ(EncodeCard(Doc()), frontOnly);
}

// The surface shows the figure of the face shown, not the other face's.
TEST_F(CardBackEditor, TheEditorPaintsTheFaceShown)
{
    PlaceFigure(0.1, 0.1);
    SwitchByKey();
    PlaceFigure(0.6, 0.6);
    ClickAt(CardPoint(0.95, 0.05)); // nothing selected: no marks
    ASSERT_EQ(Doc().SelObj, 0);
    const QPoint inside(25, 25); // the middle of a new figure (50 pixels) from where it was placed

    auto pixelAt = [this](const QImage &grab, QPoint inWindow) {
        return QColor(grab.pixel(Surface()->mapFrom(w.get(), inWindow)));
    };
    QImage grab = Surface()->grab().toImage();
    EXPECT_EQ(pixelAt(grab, CardPoint(0.6, 0.6) + inside), QColor(Qt::black));
    EXPECT_EQ(pixelAt(grab, CardPoint(0.1, 0.1) + inside), QColor(Qt::white));

    SwitchByKey();
    grab = Surface()->grab().toImage();
    EXPECT_EQ(pixelAt(grab, CardPoint(0.6, 0.6) + inside), QColor(Qt::white));
    EXPECT_EQ(pixelAt(grab, CardPoint(0.1, 0.1) + inside), QColor(Qt::black));
}

} // namespace
