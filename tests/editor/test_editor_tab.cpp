// The Editor tab's mouse tools on the real surface: inserting, selecting, dragging, the text
// dialog on a double-click, the magnifier and the hand.
#include "EditorFixture.h"

#include "editor/core/EditorHit.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

TEST_F(EditorFixture, FigureClickMakesA50PixelRectangleSelectedAndZeigerComesBack)
{
    // Triggering SpeedItem1 picks the figure tool; after the one insert the tool goes back to
    // SpeedItem3, as the last check shows.
    Control<QAction>(tab.get(), "SpeedItem1")->trigger();
    const QPoint at = CardPoint(0.2, 0.3);
    Click(at);
    const Tobs &o = doc.Obj(1);
    EXPECT_EQ(o.Kind, KindFigure);
    EXPECT_EQ(o.Shape, ShapeRectangle);
    EXPECT_TRUE(o.KeepAspect);
    // Positions are stored in card units at 208 per surface pixel here, so a click at x 100 gives
    // x1 = 20800.
    EXPECT_EQ(o.x1, at.x() * 208);
    EXPECT_EQ(o.y1, at.y() * 208);
    // x2 and y2 hold the size rather than a corner: the default figure is 50 x 50 pixels, 10400
    // units each way.
    EXPECT_EQ(o.x2, 50 * 208);
    EXPECT_EQ(o.y2, 50 * 208);
    EXPECT_EQ(doc.SelObj, 1);
    EXPECT_TRUE(Control<QAction>(tab.get(), "SpeedItem3")->isChecked());
}

TEST_F(EditorFixture, ANewObjectTakesTheLowestFreeSlot)
{
    for (int slot = 1; slot <= 5; ++slot) Figure(slot, CardPoint(0.1 * slot, 0.1), 10, 10);
    // Freeing slot 2 leaves a hole below the taken slots 3 to 5, so the insert must fill the hole
    // rather than go after the last used slot.
    doc.Obj(2).Kind = KindFree;
    Control<QAction>(tab.get(), "SpeedItem2")->trigger();
    Click(CardPoint(0.5, 0.5));
    EXPECT_EQ(doc.Obj(2).Kind, KindText);
    EXPECT_TRUE(doc.Obj(2).Data.isEmpty());
    EXPECT_EQ(doc.SelObj, 2);
}

TEST_F(EditorFixture, AFullTableShowsTheMessageAndChangesNothing)
{
    // Every slot from 1 to kMaxObjects is taken, so the insert finds no free one.
    for (int slot = 1; slot <= kMaxObjects; ++slot) doc.Obj(slot).Kind = KindFigure;
    Control<QAction>(tab.get(), "SpeedItem1")->trigger();
    // The message box is modal, so it has to be announced to the fixture before the click that
    // raises it.
    modal.message(QStringLiteral("Es wurden zuviele Objekte erstellt!"), QStringLiteral("Fehler: Kein freies Objekt mehr"),
                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
    Click(CardPoint(0.5, 0.5));
    EXPECT_EQ(doc.SelObj, 0);
    // With nothing inserted, no object is selected and the figure tool stays active.
    EXPECT_TRUE(Control<QAction>(tab.get(), "SpeedItem1")->isChecked());
}

TEST_F(EditorFixture, BildInsertsThePictureAtTenThousandDpiUnitsPerPixel)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The picture goes into the program folder so that the stored name stays bare.
    ASSERT_TRUE(picture.save(ProgPath() + QStringLiteral("bild.png")));
    Control<QAction>(tab.get(), "SpeedItem10")->trigger();
    // The open dialog is filled in and confirmed from inside the modal handler, which returns the
    // dialog's result to the tab.
    modal.form(QStringLiteral("TBMPOpenForm"), [](QDialog *f) {
        Control<QLineEdit>(f, "FileNameEdit")->setText(QStringLiteral("bild.png"));
        Control<QPushButton>(f, "BitBtn1")->click();

        return f->result();
    });
    const QPoint at = CardPoint(0.1, 0.1);
    Click(at);
    const Tobs &o = doc.Obj(1);
    ASSERT_EQ(o.Kind, KindImage);
    EXPECT_EQ(o.Data, QStringLiteral("bild.png")); // bare: it lies in the program folder
    EXPECT_TRUE(o.HasPicture());
    // 10000 / 96 card units per picture pixel: 200 pixels are Trunc(20833.33 / 208) = 100 pixels.
    const int pixels = int(std::trunc(10000.0 / 96 * 200 / 208));
    EXPECT_EQ(o.x2, int32_t(std::trunc(pixels * 208.0)));
    // The height works the same way: 10416.67 / 208 truncates to 50 pixels, so y2 is 10400.
    EXPECT_EQ(o.y2, int32_t(std::trunc(int(std::trunc(10000.0 / 96 * 100 / 208)) * 208.0)));
    EXPECT_EQ(doc.SelObj, 1);
}

TEST_F(EditorFixture, APictureThatCannotBeReadGivesTheMessageAndLeavesTheSlotFree)
{
    QFile junk(ProgPath() + QStringLiteral("kaputt.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    Control<QAction>(tab.get(), "SpeedItem10")->trigger();
    modal.form(QStringLiteral("TBMPOpenForm"), [](QDialog *f) {
        Control<QLineEdit>(f, "FileNameEdit")->setText(QStringLiteral("kaputt.png"));
        Control<QPushButton>(f, "BitBtn1")->click();
        return f->result();
    });
    // The load fails after the dialog closes, so this error box comes up during the click.
    modal.message(QStringLiteral("Konnte Bild (kaputt.png) nicht Laden."), QStringLiteral("Kartensetzer"),
                  QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
    Click(CardPoint(0.1, 0.1));
    // A picture that fails to load leaves slot 1 free and selects nothing.
    EXPECT_EQ(doc.Obj(1).Kind, KindFree);
    EXPECT_EQ(doc.SelObj, 0);
}

TEST_F(EditorFixture, APressInsideTheSelectedObjectDragsItEvenUnderAnotherObject)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Tobs &back = Figure(1, p, 100, 80);
    // The press point (30, 30) lies inside both objects, and slot 2 lies in front of slot 1.
    Figure(2, p + QPoint(20, 20), 40, 40); // in front
    doc.SelObj = 1;
    const int32_t x1 = back.x1;
    const int32_t y1 = back.y1;
    // The pointer moves 30 pixels right and 15 down, which is 6240 and 3120 card units.
    Drag(p + QPoint(30, 30), p + QPoint(60, 45));
    EXPECT_EQ(doc.SelObj, 1);
    EXPECT_EQ(back.x1, x1 + 30 * 208);
    EXPECT_EQ(back.y1, y1 + 15 * 208);
    // The release ends both the drag state and the scroll state.
    EXPECT_FALSE(tab->Dragging());
    EXPECT_FALSE(tab->Scrolling());
}

TEST_F(EditorFixture, APressOnAnotherObjectSelectsWithoutDragging)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Figure(1, p, 40, 40);
    Tobs &other = Figure(2, p + QPoint(100, 0), 40, 40);
    doc.SelObj = 1;
    const int32_t x1 = other.x1;
    // The press only selects slot 2; the move while the button is held must leave it where it was.
    Drag(p + QPoint(110, 10), p + QPoint(150, 30));
    EXPECT_EQ(doc.SelObj, 2);
    EXPECT_EQ(other.x1, x1);
    // A click where no object lies clears the selection to 0.
    Click(CardPoint(0.9, 0.9)); // empty card
    EXPECT_EQ(doc.SelObj, 0);
}

TEST_F(EditorFixture, DraggingAHandleResizesAndMirrorsPastTheOppositeEdge)
{
    const QPoint p = CardPoint(0.3, 0.3);
    Tobs &o = Figure(1, p, 60, 40);
    doc.SelObj = 1;
    const int32_t left = o.x1;
    // Right-middle handle dragged 100 pixels left: 40 pixels past the left edge.
    Drag(p + QPoint(60, 20), p + QPoint(-40, 20));
    // The right edge ends 40 pixels left of the old left edge, so it becomes the new left edge,
    // and the width is the 40 pixels between it and the old left edge.
    EXPECT_EQ(o.x1, left - 40 * 208);
    EXPECT_EQ(o.x2, 40 * 208);
}

// Whether a surface grab shows a black pixel within one pixel of (x, y) (a frame's edge).
bool BlackNear(const QImage &image, int x, int y)
{
    // The whole 3 x 3 block around the point is checked, so a frame that lands one pixel off still
    // counts.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixel(x + dx, y + dy) == qRgb(0, 0, 0)) return true;
    return false;
}

TEST_F(EditorFixture, ADragShowsOnlyItsFrameUntilTheReleaseMakesOneStep)
{
    struct Case {
        const char *name;
        QPoint grab;  // from the object's top-left corner (60 x 40 pixels)
        QPoint shift; // of the pointer
        const char *step;
        QPoint frameEdge; // a point of the moved frame's right edge, from the old corner
    };
    // For the move, the right edge goes from 60 to 60 + 80 = 140 and the grab row from 20 to 70.
    // For the resize, the right-middle handle moves 70, which puts the edge at 130.
    const Case cases[] = {
        {"move", {30, 20}, {80, 50}, "Objekt verschieben", {140, 70}},
        {"resize", {60, 20}, {70, 0}, "Objektgröße ändern", {130, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint p = CardPoint(0.1, 0.1);
        Figure(1, p, 60, 40);
        doc.SelObj = 1;
        tab->Repaint();
        QCoreApplication::processEvents();
        // The encoded card is a byte snapshot; comparing it shows whether the document itself
        // changed.
        const QByteArray card = EncodeCard(doc);
        const int steps = history.Stack().count();
        // Before the press no frame runs through the point, so the black found later must come
        // from the drag frame.
        EXPECT_FALSE(BlackNear(Surface()->grab().toImage(), p.x() + c.frameEdge.x(), p.y() + c.frameEdge.y()));

        QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, p + c.grab);
        // Four moves, each a quarter further, end at the full shift when i is 4.
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(Surface(), p + c.grab + c.shift * i / 4);
        EXPECT_TRUE(tab->Dragging());
        // While the drag runs, only the frame moves: neither the card nor the history changes.
        EXPECT_TRUE(EncodeCard(doc) == card) << "the card changed";
        EXPECT_EQ(history.Stack().count(), steps);
        // The frame follows the pointer on the surface.
        EXPECT_TRUE(BlackNear(Surface()->grab().toImage(), p.x() + c.frameEdge.x(), p.y() + c.frameEdge.y()));

        QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p + c.grab + c.shift);
        EXPECT_FALSE(tab->Dragging());
        EXPECT_FALSE(EncodeCard(doc) == card) << "the card stayed";
        ASSERT_EQ(history.Stack().count(), steps + 1);
        // The release records one step whose undo text names the kind of drag.
        EXPECT_EQ(history.Stack().undoText(), QString::fromUtf8(c.step));
        history.Stack().undo();
        EXPECT_TRUE(EncodeCard(doc) == card) << "the card changed";
        // Slot 1 is refilled on the next pass, and the history starts empty again.
        history.Clear();
    }
}

TEST_F(EditorFixture, AZeroDistanceOrCancelledDragChangesNothing)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Figure(1, p, 60, 40);
    doc.SelObj = 1;
    const QByteArray card = EncodeCard(doc);
    // Pressed and released on the same point.
    Drag(p + QPoint(30, 20), p + QPoint(30, 20));
    EXPECT_TRUE(EncodeCard(doc) == card) << "the card changed";
    EXPECT_EQ(history.Stack().count(), 0);
    // Cancelled: the card is replaced under the drag.
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(30, 20));
    QTest::mouseMove(Surface(), p + QPoint(90, 60));
    ASSERT_TRUE(tab->Dragging());
    // Replacing the document drops the drag in progress, so the later release has nothing to
    // apply.
    tab->DocumentReplaced();
    EXPECT_FALSE(tab->Dragging());
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(90, 60));
    EXPECT_TRUE(EncodeCard(doc) == card) << "the card changed";
    EXPECT_EQ(history.Stack().count(), 0);
}

TEST_F(EditorFixture, ADoubleClickOnATextOpensTheTextDialogAndItsPressStartsNoDrag)
{
    const QPoint p = CardPoint(0.3, 0.3);
    Tobs &text = Figure(1, p, 80, 30);
    text.Kind = KindText;
    text.Data = QStringLiteral("alt");
    doc.SelObj = 1;
    const int32_t x1 = text.x1;
    modal.form(QStringLiteral("TTxtForm"), [](QDialog *f) {
        // The handler writes a line break as \n, and the stored text must come out with \r in its
        // place.
        Control<QPlainTextEdit>(f, "Memo1")->setPlainText(QStringLiteral("[Vorname]\nneu"));
        f->accept();
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(10, 10));
    EXPECT_EQ(text.Data, QStringLiteral("[Vorname]\rneu"));
    EXPECT_FALSE(tab->Dragging());
    EXPECT_FALSE(tab->Scrolling());
    // Moving and releasing right after the double-click must not move the text, because the
    // double-click's press started no drag.
    QTest::mouseMove(Surface(), p + QPoint(50, 20));
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(50, 20));
    EXPECT_EQ(text.x1, x1);
    // The double-click is over: the next press on the text is a press of its own and drags.
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(10, 10));
    EXPECT_TRUE(tab->Dragging());
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, p + QPoint(10, 10));
}

// A quick pair of middle or right presses on a text is no double-click: no text dialog, and
// the next left press is a press of its own (it selects what lies under it).
TEST_F(EditorFixture, OnlyTheLeftButtonDoubleClicks)
{
    // Both buttons run through the same scene; slot 1 is refilled on each pass.
    for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton}) {
        SCOPED_TRACE(int(button));
        const QPoint p = CardPoint(0.3, 0.3);
        Tobs &text = Figure(1, p, 80, 30);
        text.Kind = KindText;
        Figure(2, CardPoint(0.7, 0.7), 30, 30);
        doc.SelObj = 1;
        if (button == Qt::RightButton) // the right press opens the object menu, closed unchosen
            modal.popup(QStringLiteral("PopupMenu1"), [](QMenu *) { return nullptr; });
        QTest::mouseDClick(Surface(), button, Qt::NoModifier, p + QPoint(10, 10));
        // The click lands on slot 2. If the earlier presses had left anything pending, this press
        // would not select it.
        Click(CardPoint(0.7, 0.7) + QPoint(5, 5));
        EXPECT_EQ(doc.SelObj, 2);
    }
}

TEST_F(EditorFixture, TheMagnifierZoomsAroundThePointAndStopsAtItsLimits)
{
    Control<QAction>(tab.get(), "SpeedZoom")->trigger();
    const QPoint at = CardPoint(0.5, 0.5);
    const int32_t unitsX = int32_t(std::trunc(at.x() * 208.0));
    Click(at);
    // One left click divides the divisor by 1.5, so 208 becomes about 138.67.
    EXPECT_NEAR(doc.ScreenDiv, 208 / 1.5, 1e-9);
    EXPECT_EQ(tab->Surface()->size(), doc.PasteboardPixels());
    // The pressed point sits in the middle of the view.
    const int expected = int(std::trunc(unitsX / doc.ScreenDiv)) - tab->ScrollView()->width() / 2;
    // The centred value is clamped to the scroll bar's range.
    EXPECT_EQ(Scroll().x(), std::clamp(expected, 0, tab->ScrollView()->horizontalScrollBar()->maximum()));
    // Seven left clicks in all, but the divisor stops after four steps, at 208 / 1.5^4, about
    // 41.09.
    for (int i = 0; i < 6; ++i) Click(CardPoint(0.5, 0.5));
    EXPECT_NEAR(doc.ScreenDiv, 208 / std::pow(1.5, 4), 1e-9);
    // From that limit, eight of the ten right clicks raise the divisor to 208 × 1.5^4, about 1053,
    // and the other two change nothing.
    for (int i = 0; i < 10; ++i) Click(CardPoint(0.5, 0.5), Qt::RightButton);
    EXPECT_NEAR(doc.ScreenDiv, 208 * std::pow(1.5, 4), 1e-9);
    // The magnifier only changes ScreenDiv and leaves Zoom at 1.0.
    EXPECT_EQ(doc.Zoom, 1.0);
}

TEST_F(EditorFixture, TheHandScrollsTheView)
{
    tab->resize(500, 400);
    QCoreApplication::processEvents();
    Control<QAction>(tab.get(), "SpeedHand")->trigger();
    const QPoint before = Scroll();
    // The pointer moves over the screen; the surface under it moves with the scrolling.
    auto at = [&](QPoint view) { return view + Scroll(); };
    const QPoint from(300, 200);
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, at(from));
    // Each target is worked out from the current scroll, because the surface shifts under a
    // pointer that stays still on the screen.
    QTest::mouseMove(Surface(), at(from - QPoint(15, 10)));
    QTest::mouseMove(Surface(), at(from - QPoint(30, 20)));
    // Moving the pointer 30 left and 20 up scrolls the view by +30 and +20, so the content follows
    // the hand.
    EXPECT_EQ(Scroll(), before + QPoint(30, 20));
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, at(from - QPoint(30, 20)));
    EXPECT_EQ(Scroll(), before + QPoint(30, 20));
    EXPECT_FALSE(tab->Scrolling());
    EXPECT_FALSE(tab->Dragging());
}

TEST_F(EditorFixture, CursorsFollowTheToolAndThePoint)
{
    const QPoint p = CardPoint(0.3, 0.3);
    Figure(1, p, 60, 40);
    doc.SelObj = 1;
    QTest::mouseMove(Surface(), p);
    // The object's top-left corner is a handle, so the pointer there shows the handle's cursor.
    EXPECT_EQ(tab->SurfaceCursor(), DragTopLeft);
    QTest::mouseMove(Surface(), p + QPoint(20, 20));
    EXPECT_EQ(tab->SurfaceCursor(), CursorGrab);
    QTest::mouseMove(Surface(), p + QPoint(200, 200));
    EXPECT_EQ(tab->SurfaceCursor(), CursorArrow);
    Control<QAction>(tab.get(), "SpeedZoom")->trigger();
    QTest::mouseMove(Surface(), p);
    EXPECT_EQ(tab->SurfaceCursor(), CursorMagnifier);
    Control<QAction>(tab.get(), "SpeedItem1")->trigger();
    // The point is moved by one pixel so that a mouse move really happens after the tool change.
    QTest::mouseMove(Surface(), p + QPoint(1, 1));
    EXPECT_EQ(tab->SurfaceCursor(), CursorInsert);
    Control<QAction>(tab.get(), "SpeedInhalt")->trigger();
    QTest::mouseMove(Surface(), p);
    // Under the SpeedInhalt tool, even the selected object's corner gives cursor 0 and no grab.
    EXPECT_EQ(tab->SurfaceCursor(), 0);
    EXPECT_EQ(tab->GrabUnderPointer(), DragNone);
}

} // namespace
