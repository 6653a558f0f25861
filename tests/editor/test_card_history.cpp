// Undo and redo: a session with every kind of change, undone to the first saved bytes and
// redone to the last; a drag is one step; opening clears the history.
#include "EditorFixture.h"

#include "editor/PropertyPanel.h"
#include "render/core/Background.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// This class adds nothing to EditorFixture; it only groups the history tests.
class CardHistoryTest : public EditorFixture {};

TEST_F(CardHistoryTest, UndoingEverythingGivesTheFirstSaveAndRedoingTheLast)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(ProgPath() + QStringLiteral("blau.png")));
    Figure(1, CardPoint(0.1, 0.1), 30, 30);
    Tobs &text = Figure(2, CardPoint(0.5, 0.5), 60, 20);
    text.Kind = KindText;
    text.Data = QStringLiteral("[Vorname]");
    // These are the card's bytes before any recorded step; undoing everything must reproduce them
    // exactly.
    const QByteArray first = EncodeCard(doc);

    // Insert with the mouse.
    Control<QAction>(tab.get(), "SpeedItem1")->trigger();
    Click(CardPoint(0.7, 0.1));
    ASSERT_EQ(doc.Obj(3).Kind, KindFigure);
    // A drag: one step however many moves.
    const int before = history.Stack().count();
    const QPoint p = CardPoint(0.7, 0.1);
    // Press inside the new figure, make five moves, then release. The whole drag must form a
    // single "Objekt verschieben" step, and the undo action's status tip repeats that name after
    // "Rückgängig: ".
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(10, 10));
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(Surface(), p + QPoint(10 + 4 * i, 10 + 2 * i));
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(30, 20));
    EXPECT_EQ(history.Stack().count(), before + 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Objekt verschieben"));
    EXPECT_EQ(Control<QAction>(tab.get(), "Rueckgaengig1")->statusTip(), QStringLiteral("Rückgängig: Objekt verschieben"));
    // Properties through the panel and the commands.
    tab->Surface()->repaint();
    Control<QRadioButton>(tab.get(), "RadioButton1")->click();
    Control<QRadioButton>(tab.get(), "BorderCheck")->click();
    tab->SetLineWidth(3);
    tab->SetLineWidth(4); // merges with the step before
    // The colour dialog is scripted to answer 10, 20, 30 and report acceptance, so ChooseColor
    // records a step.
    modal.color([](QColor &c) {
        c = QColor(10, 20, 30);
        return true;
    });
    tab->ChooseColor(false);
    // Text, alignment, rotation.
    doc.SelObj = 2;
    // The text form is accepted without touching its contents.
    modal.form(QStringLiteral("TTxtForm"), [](QDialog *f) {
        f->accept();
        return int(QDialog::Accepted);
    });
    tab->EnterText(); // unchanged text: no step
    tab->SetAlign(2);
    tab->Rotate(false);
    // Front and back, delete.
    tab->ToFront();
    doc.SelObj = 1;
    tab->ToBack();
    // The delete confirmation is scripted to answer Yes, so DeleteSelected goes ahead on slot 1.
    modal.message(QStringLiteral("Wollen Sie das Element löschen?"), QStringLiteral("Element löschen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    tab->DeleteSelected();
    // Background and card format.
    BackgroundState background;
    background.BkMode = 1;
    background.BkFile = QStringLiteral("blau.png");
    // The picture comes from the file saved at the start and is handed over in a PictureHold
    // together with the background state.
    DibRecord dib{};
    ASSERT_TRUE(OpenDib(&dib, (ProgPath() + QStringLiteral("blau.png")).toUtf8().constData(), 0, nullptr));
    background.Picture = PictureHold(dib);
    history.SetBackground(std::move(background), false, QStringLiteral("Hintergrundbild ändern"));
    TEttType format = doc.EttType;
    format.Br = 85;
    history.SetFormat(format, QStringLiteral("Kartenformat ändern"));
    const QByteArray last = EncodeCard(doc);
    ASSERT_NE(last, first);

    while (history.Stack().canUndo()) history.Stack().undo();
    EXPECT_EQ(EncodeCard(doc), first);
    EXPECT_FALSE(Control<QAction>(tab.get(), "Rueckgaengig1")->isEnabled());
    EXPECT_TRUE(Control<QAction>(tab.get(), "Wiederholen1")->isEnabled());
    while (history.Stack().canRedo()) history.Stack().redo();
    EXPECT_EQ(EncodeCard(doc), last);
    EXPECT_TRUE(doc.Face().BkDib.Bits != nullptr);
}

// After the delete the object holds no picture. Undo must put back the very buffer recorded in
// pixels, not a copy, and redo removes it again.
TEST_F(CardHistoryTest, APictureOfADeletedObjectComesBackOnUndo)
{
    Tobs &image = Figure(1, CardPoint(0.2, 0.2), 40, 40);
    image.Kind = KindImage;
    newdib(&image.Dib(), 8, 8, 24, nullptr, 0);
    const void *pixels = image.Dib().Bits;
    history.Delete(1, QStringLiteral("Objekt löschen"));
    EXPECT_FALSE(image.HasPicture());
    history.Stack().undo();
    EXPECT_EQ(doc.Obj(1).Dib().Bits, pixels); // the same pixels, not a copy
    history.Stack().redo();
    EXPECT_FALSE(doc.Obj(1).HasPicture());
}

// ReplaceCard swaps in a whole card: objects, face background and ScreenDiv all follow the built
// document. So slot 4 becomes free and BkMode takes the built card's -1.
TEST_F(CardHistoryTest, ATemplateReplacementIsUndoneWhole)
{
    Figure(4, CardPoint(0.2, 0.2), 40, 40);
    doc.Face().BkMode = 3;
    doc.Face().BkFile = QStringLiteral("alt.png");
    newdib(&doc.Face().BkDib, 4, 4, 24, nullptr, 0);
    const void *background = doc.Face().BkDib.Bits;
    const QByteArray first = EncodeCard(doc);
    CardDocument built;
    Tobs &figure = built.Obj(1);
    figure.Kind = KindFigure;
    figure.Shape = ShapeRectangle;
    figure.x1 = 5000;
    figure.x2 = 2000;
    built.Zoom = 1.0;
    built.ScreenDiv = 150;
    history.ReplaceCard(built, QStringLiteral("Vorlage übernehmen"));
    EXPECT_EQ(doc.Obj(1).Kind, KindFigure);
    EXPECT_EQ(doc.Obj(4).Kind, KindFree);
    EXPECT_EQ(doc.Face().BkMode, -1);
    EXPECT_EQ(doc.ScreenDiv, 150);
    const QByteArray applied = EncodeCard(doc);
    // One undo restores the earlier bytes together with the same background pixel buffer, and one
    // redo restores the applied card.
    history.Stack().undo();
    EXPECT_EQ(EncodeCard(doc), first);
    EXPECT_EQ(doc.Face().BkDib.Bits, background);
    history.Stack().redo();
    EXPECT_EQ(EncodeCard(doc), applied);
}

TEST_F(CardHistoryTest, AtLeastAHundredStepsAreKept)
{
    Figure(1, CardPoint(0.2, 0.2), 40, 40);
    doc.SelObj = 1;
    // Alternating the shape makes each of the 150 calls a real change. The test only demands that
    // at least 100 of the resulting steps can still be undone.
    for (int i = 0; i < 150; ++i) tab->SetShape(i % 2 ? ShapeCircle : ShapeEllipse);
    int undone = 0;
    while (history.Stack().canUndo()) {
        history.Stack().undo();
        ++undone;
    }
    EXPECT_GE(undone, 100);
}

} // namespace

// Every kind of step made on the back undoes and redoes on the back while the front is shown,
// shows the back, and leaves the front as it was.
TEST_F(CardHistoryTest, StepsOfTheBackChangeTheBackAndShowItWhenTheFrontIsShown)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(ProgPath() + QStringLiteral("blau.png")));
    struct StepCase {
        const char *name;
        // Each entry makes one step through CardHistory directly, while the back is shown.
        std::function<void()> make; // on the back, shown, with figures in slots 1 and 2
    };
    const StepCase cases[] = {
        {"insert", [&] { history.Insert(3, StoredFields(doc.Obj(1), 1), PictureHold(), QStringLiteral("Objekt einfügen")); }},
        {"change",
         [&] {
             CardObject after = StoredFields(doc.Obj(2), 2);
             after.Shape = ShapeCircle;
             history.Change(2, StoredFields(doc.Obj(2), 2), after, QStringLiteral("Form ändern"));
         }},
        {"delete", [&] { history.Delete(1, QStringLiteral("Löschen")); }},
        {"exchange", [&] { history.Exchange(1, kMaxObjects, QStringLiteral("Nach vorne")); }},
        {"rotate", [&] { history.Rotate(2, true); }},
        {"background",
         [&] {
             BackgroundState background;
             background.BkMode = 1;
             background.BkFile = QStringLiteral("blau.png");
             DibRecord dib{};
             ASSERT_TRUE(OpenDib(&dib, (ProgPath() + QStringLiteral("blau.png")).toUtf8().constData(), 0, nullptr));
             background.Picture = PictureHold(dib);
             history.SetBackground(std::move(background), false, QStringLiteral("Hintergrundbild ändern"));
         }},
        {"template",
         [&] {
             CardDocument built;
             built.EttType = doc.EttType;
             built.ComputeCardSize();
             Tobs &figure = built.Obj(5);
             figure.Kind = KindFigure;
             figure.x2 = 2000;
             figure.y2 = 1000;
             built.Face().BkMode = 3;
             built.Zoom = doc.Zoom;
             built.ScreenDiv = doc.ScreenDiv;
             history.ReplaceCard(built, QStringLiteral("Vorlage übernehmen"));
         }},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        history.Clear();
        doc.clearall();
        // Slot 1 gets a figure on the front before the switch, and Figure writes to the shown
        // side. So the back has its own figures in slots 1 and 2.
        Figure(1, CardPoint(0.1, 0.1), 30, 30);
        tab->ShowSide(CardSide::Back);
        Figure(1, CardPoint(0.5, 0.2), 20, 40);
        Figure(2, CardPoint(0.2, 0.6), 40, 20);
        const QByteArray before = EncodeCard(doc);
        // The encoding holds the front before a "BACK" marker, so this prefix is the front's part
        // alone.
        const QByteArray front = before.left(before.indexOf("BACK"));

        c.make();
        const QByteArray after = EncodeCard(doc);
        ASSERT_NE(after, before);
        // Showing the front before each undo and redo checks that the step switches to the back by
        // itself and changes only that side.
        tab->ShowSide(CardSide::Front);
        history.Stack().undo();
        EXPECT_EQ(doc.ShownSide(), CardSide::Back);
        EXPECT_EQ(EncodeCard(doc), before);
        tab->ShowSide(CardSide::Front);
        history.Stack().redo();
        EXPECT_EQ(doc.ShownSide(), CardSide::Back);
        EXPECT_EQ(EncodeCard(doc), after);
        // After redo the front's part of the encoding is unchanged.
        EXPECT_TRUE(EncodeCard(doc).startsWith(front));
    }
}
