// The Editor tab as a layout editor, in a shown window: several objects selected with a frame,
// shift+click and Ctrl+A, moved, deleted, copied and reordered together; "&Anordnen"; moving by
// Ctrl+arrows; snapping while dragging with its guide line; the zoom commands of "&Ansicht".
#include "EditorFixture.h"

#include "editor/core/ViewZoom.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSettings>
#include <QWheelEvent>
#include <QWindow>

namespace {

class EditorLayout : public EditorFixture {
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        // Snapping and guide lines are remembered: the next test starts without them.
        QSettings().remove(QStringLiteral("Editor"));
        QSettings(QStringLiteral("Kartensetzer"), QStringLiteral("Kartensetzer")).remove(QStringLiteral("Editor"));
    }
    QAction *Command(const char *name) { return Control<QAction>(tab.get(), name); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(tab->windowHandle(), key, modifiers);
    }
    std::vector<int> Slots() const { return tab->SelectedSlots(); }
    // The centre of a figure on the surface.
    QPoint Centre(int slot) const
    {
        const Tobs &o = doc.Obj(slot);
        return {UnitsToScreen(o.x1 + o.x2 / 2, 1.0, 208), UnitsToScreen(o.y1 + o.y2 / 2, 1.0, 208)};
    }
};

TEST_F(EditorLayout, AFrameSelectsThreeObjectsWhichAlignAsOneStepAndUndoTogether)
{
    const QPoint p = CardPoint(0.1, 0.1);
    Figure(1, p + QPoint(10, 10), 30, 20);
    Figure(2, p + QPoint(70, 40), 20, 20);
    Figure(3, p + QPoint(40, 90), 50, 10);
    Figure(4, p + QPoint(200, 10), 20, 20); // outside the frame
    Figure(5, p + QPoint(100, 60), 40, 40); // only partly inside: not caught
    tab->Repaint();
    const QByteArray before = EncodeCard(doc);
    Drag(p, p + QPoint(120, 110));
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc.SelObj, 3); // the frontmost is the single selection panel and menu work on
    EXPECT_FALSE(tab->Dragging());

    Command("LinksAusrichten1")->trigger();
    ASSERT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Links ausrichten"));
    for (int slot : {1, 2, 3}) EXPECT_EQ(doc.Obj(slot).x1, (p.x() + 10) * 208) << slot;
    EXPECT_EQ(doc.Obj(4).x1, (p.x() + 200) * 208);
    EXPECT_EQ(doc.Obj(2).y1, (p.y() + 40) * 208); // down stays
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3})); // still selected for the next command

    Command("UntenAusrichten1")->trigger();
    for (int slot : {1, 2, 3}) EXPECT_EQ(doc.Obj(slot).y1 + doc.Obj(slot).y2, (p.y() + 100) * 208) << slot;
    history.Stack().undo();
    history.Stack().undo();
    EXPECT_EQ(EncodeCard(doc), before);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3}));

    // Distributing needs three; centring moves them as one group onto the card.
    Command("VertikalVerteilen1")->trigger();
    EXPECT_EQ(doc.Obj(2).y1 - (doc.Obj(1).y1 + doc.Obj(1).y2), doc.Obj(3).y1 - (doc.Obj(2).y1 + doc.Obj(2).y2));
    Command("AufKarteZentrieren1")->trigger();
    const UnitRect card = tab->CardRect();
    const UnitRect group = BoundsOf({{doc.Obj(1).x1, doc.Obj(1).y1, doc.Obj(1).x2, doc.Obj(1).y2},
                                     {doc.Obj(2).x1, doc.Obj(2).y1, doc.Obj(2).x2, doc.Obj(2).y2},
                                     {doc.Obj(3).x1, doc.Obj(3).y1, doc.Obj(3).x2, doc.Obj(3).y2}});
    EXPECT_LE(std::abs(group.CentreX() - card.CentreX()), 1);
    EXPECT_LE(std::abs(group.CentreY() - card.CentreY()), 1);
    EXPECT_EQ(history.Stack().count(), 2);

    // One object aligns to the card.
    Click(Centre(4));
    ASSERT_EQ(Slots(), (std::vector<int>{4}));
    Command("RechtsAusrichten1")->trigger();
    EXPECT_EQ(doc.Obj(4).x1 + doc.Obj(4).x2, card.right);
}

TEST_F(EditorLayout, TheObjectMenuOffersAnordnenAndKeepsTheSelection)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Figure(1, p, 30, 30);
    Figure(2, p + QPoint(50, 20), 30, 30);
    Tobs &text = Figure(3, p + QPoint(100, 40), 60, 20);
    text.Kind = KindText;
    tab->SelectSlots({1, 2, 3});
    bool offered = false;
    modal.popup(QStringLiteral("PopupMenu1"), [&](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->menu() == tab->ArrangeMenu()) offered = a->isEnabled();
        return Control<QAction>(tab.get(), "ObenAusrichten1");
    });
    Click(Centre(2), Qt::RightButton);
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_TRUE(offered);
    for (int slot : {1, 2, 3}) EXPECT_EQ(doc.Obj(slot).y1, p.y() * 208) << slot;
    EXPECT_EQ(history.Stack().count(), 1);
}

TEST_F(EditorLayout, ShiftClickAndCtrlASelectAndTheObjectsMoveAndDeleteTogether)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Figure(1, p, 30, 30);
    Figure(2, p + QPoint(60, 0), 30, 30);
    Figure(3, p + QPoint(0, 60), 30, 30);
    tab->Repaint();
    Click(Centre(1));
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ShiftModifier, Centre(3));
    EXPECT_EQ(Slots(), (std::vector<int>{1, 3}));
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ShiftModifier, Centre(1));
    EXPECT_EQ(Slots(), (std::vector<int>{3}));
    EXPECT_EQ(doc.SelObj, 3);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3}));

    // Every selected object shows its frame, none its handles.
    QCoreApplication::processEvents();
    const QImage shown = Surface()->grab().toImage();
    for (int slot : {1, 2, 3}) {
        const Tobs &o = doc.Obj(slot);
        EXPECT_EQ(shown.pixel(UnitsToScreen(o.x1, 1.0, 208), UnitsToScreen(o.y1, 1.0, 208) + 15), qRgb(0, 0, 0)) << slot;
    }
    EXPECT_NE(shown.pixel(p.x() + 30 + 2, p.y() + 15), qRgb(0, 0, 0)); // where a side handle would be

    // A drag of one moves all by the same distance, as one step; handles grab nothing.
    const int32_t x3 = doc.Obj(3).x1;
    Drag(Centre(2), Centre(2) + QPoint(10, 20));
    ASSERT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Objekte verschieben"));
    EXPECT_EQ(doc.Obj(3).x1, x3 + 10 * 208);
    EXPECT_EQ(doc.Obj(1).y1, (p.y() + 20) * 208);
    EXPECT_EQ(doc.Obj(2).x2, 30 * 208);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 3}));

    // One question deletes them all, as one step.
    modal.message(QStringLiteral("Wollen Sie die 3 Elemente löschen?"), QStringLiteral("Elemente löschen"),
                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    Key(Qt::Key_Delete);
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_TRUE(doc.IsEmpty());
    ASSERT_EQ(history.Stack().count(), 2);
    history.Stack().undo();
    for (int slot : {1, 2, 3}) EXPECT_EQ(doc.Obj(slot).Kind, KindFigure) << slot;
}

TEST_F(EditorLayout, SeveralObjectsCopyPasteDuplicateAndReorderTogether)
{
    const QPoint p = CardPoint(0.2, 0.2);
    Figure(2, p, 30, 30).Color = 0x0000ff;
    Figure(4, p + QPoint(100, 0), 30, 30).Color = 0x00ff00;
    Figure(6, p + QPoint(50, 50), 30, 30); // not selected
    tab->SelectSlots({2, 4});
    tab->CopySelected();
    tab->PasteObject();
    ASSERT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Einfügen"));
    // Into the free slots 1 and 3, in their order, 2 mm right and down, both selected.
    EXPECT_EQ(doc.Obj(1).Color, 0x0000ffu);
    EXPECT_EQ(doc.Obj(3).Color, 0x00ff00u);
    EXPECT_EQ(doc.Obj(3).x1, doc.Obj(4).x1 + MmToUnits(2));
    EXPECT_EQ(Slots(), (std::vector<int>{1, 3}));
    history.Stack().undo();
    EXPECT_EQ(doc.Obj(1).Kind, KindFree);
    EXPECT_EQ(doc.Obj(3).Kind, KindFree);

    tab->SelectSlots({2, 4});
    tab->DuplicateSelected();
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Duplizieren"));
    EXPECT_EQ(Slots(), (std::vector<int>{1, 3}));
    history.Stack().undo();

    // To the front: the last slots, their order kept; to the back: the first ones.
    tab->SelectSlots({2, 4});
    tab->ToFront();
    EXPECT_EQ(doc.Obj(kMaxObjects - 1).Color, 0x0000ffu);
    EXPECT_EQ(doc.Obj(kMaxObjects).Color, 0x00ff00u);
    EXPECT_EQ(Slots(), (std::vector<int>{kMaxObjects - 1, kMaxObjects}));
    tab->ToBack();
    EXPECT_EQ(doc.Obj(1).Color, 0x0000ffu);
    EXPECT_EQ(doc.Obj(2).Color, 0x00ff00u);
    EXPECT_EQ(doc.Obj(6).Kind, KindFigure);
    history.Stack().undo();
    history.Stack().undo();
    EXPECT_EQ(doc.Obj(2).Color, 0x0000ffu);
    EXPECT_EQ(doc.Obj(4).Color, 0x00ff00u);

    // A colour for both, as one step.
    tab->SelectSlots({2, 4});
    const int steps = history.Stack().index();
    modal.color([](QColor &colour) {
        colour = QColor(10, 20, 30);
        return true;
    });
    tab->ChooseColor(false);
    EXPECT_EQ(history.Stack().index(), steps + 1);
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Farbe ändern"));
    EXPECT_EQ(doc.Obj(2).Color, doc.Obj(4).Color);
    EXPECT_NE(doc.Obj(6).Color, doc.Obj(4).Color);
}

TEST_F(EditorLayout, CtrlArrowsMoveByMillimetresOneStepPerRunOfKeys)
{
    const QPoint p = CardPoint(0.3, 0.3);
    Figure(1, p, 40, 40);
    Figure(2, p + QPoint(80, 0), 40, 40);
    const int32_t x1 = doc.Obj(1).x1;
    const int32_t y1 = doc.Obj(1).y1;
    Click(Centre(1));
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc.Obj(1).x1, x1 + 3 * MmToUnits(1));
    EXPECT_EQ(doc.Obj(1).y1, y1 + 2 * MmToUnits(0.1));
    EXPECT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(doc.SelObj, 1);

    // Clicks end the run: the next keys make a step of their own. A click on the object, now off
    // the screen's pixels by 0.2 mm, leaves it where it is.
    Click(CardPoint(0.9, 0.9));
    Click(Centre(1));
    EXPECT_EQ(doc.Obj(1).x1, x1 + 3 * MmToUnits(1));
    EXPECT_EQ(doc.Obj(1).y1, y1 + 2 * MmToUnits(0.1));
    EXPECT_EQ(history.Stack().count(), 1);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(history.Stack().count(), 2);
    history.Stack().undo();
    history.Stack().undo();
    EXPECT_EQ(doc.Obj(1).x1, x1);
    EXPECT_EQ(doc.Obj(1).y1, y1);

    // Up and Down alone still step through the objects; Ctrl+A and the keys move all.
    Click(Centre(1));
    Key(Qt::Key_Down);
    EXPECT_EQ(doc.SelObj, 2);
    Key(Qt::Key_A, Qt::ControlModifier);
    const int32_t x2 = doc.Obj(2).x1;
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(doc.Obj(1).y1, y1 - MmToUnits(1));
    EXPECT_EQ(doc.Obj(2).y1, y1 - MmToUnits(1));
    EXPECT_EQ(doc.Obj(2).x1, x2);
}

TEST_F(EditorLayout, ADragSnapsToAnotherObjectsEdgeShowingTheGuideAndAltDragsFree)
{
    const QPoint p = CardPoint(0.1, 0.2);
    Figure(1, p, 60, 40);
    Figure(2, p + QPoint(150, 80), 40, 40);
    Command("AnObjektenFangen1")->trigger();
    EXPECT_TRUE(tab->Snapping().objects);
    const int32_t rightEdge = doc.Obj(1).x1 + doc.Obj(1).x2;
    const int32_t top2 = doc.Obj(2).y1;

    // Object 2's left edge is taken to 3 pixels right of object 1's right edge.
    const QPoint from = Centre(2);
    const QPoint to = from + QPoint(-87, 0);
    Click(from); // selects it
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Surface(), (from + to) / 2);
    QTest::mouseMove(Surface(), to);
    ASSERT_TRUE(tab->Dragging());
    ASSERT_TRUE(tab->SnapLineX().has_value());
    EXPECT_EQ(*tab->SnapLineX(), rightEdge);
    // The guide line shows above both objects, where nothing else is drawn.
    const QImage shown = Surface()->grab().toImage();
    EXPECT_EQ(shown.pixel(UnitsToScreen(rightEdge, 1.0, 208), p.y() - 20), qRgb(230, 0, 140));
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(doc.Obj(2).x1, rightEdge);
    EXPECT_EQ(doc.Obj(2).y1, top2);
    EXPECT_FALSE(tab->SnapLineX().has_value());
    QCoreApplication::processEvents();
    EXPECT_NE(Surface()->grab().toImage().pixel(UnitsToScreen(rightEdge, 1.0, 208), p.y() - 20), qRgb(230, 0, 140));

    // With Alt the same drag goes where the pointer takes it.
    history.Stack().undo();
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseMove(Surface(), to);
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::AltModifier, to);
    EXPECT_EQ(doc.Obj(2).x1, rightEdge + 3 * 208);

    // Switched off, nothing snaps; the choice is remembered for the next editor.
    history.Stack().undo();
    Command("AnObjektenFangen1")->trigger();
    Drag(from, to);
    EXPECT_EQ(doc.Obj(2).x1, rightEdge + 3 * 208);
    Command("AmRasterFangen1")->trigger();
    Command("Raster25mm")->trigger();
    EditorTab again(doc, history, EditorContext{});
    EXPECT_TRUE(again.Snapping().grid);
    EXPECT_FALSE(again.Snapping().objects);
    EXPECT_EQ(again.Snapping().gridMm, 2.5);
}

TEST_F(EditorLayout, AResizeSnapsTheDraggedEdgeToTheCardAndGuideLinesComeFromTheRulers)
{
    Command("AnKarteFangen1")->trigger();
    const UnitRect card = tab->CardRect();
    const QPoint p = CardPoint(0.5, 0.5);
    Figure(1, p, 40, 30);
    doc.SelObj = 1;
    const int32_t x1 = doc.Obj(1).x1;
    // The bottom-right handle to 4 pixels short of the card's right edge.
    const int cardRight = UnitsToScreen(int32_t(card.right), 1.0, 208);
    Drag(p + QPoint(40, 30), QPoint(cardRight - 4, p.y() + 30));
    EXPECT_EQ(doc.Obj(1).x1, x1);
    EXPECT_EQ(doc.Obj(1).x1 + doc.Obj(1).x2, card.right);

    // A guide line pulled out of the left ruler onto the surface; objects snap to it.
    QWidget *ruler = Control<QWidget>(tab.get(), "LRuler");
    const QPoint onSurface = CardPoint(0.3, 0.9);
    const QPoint release = ruler->mapFromGlobal(Surface()->mapToGlobal(onSurface));
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 40));
    QTest::mouseMove(ruler, release);
    EXPECT_TRUE(tab->GuidesX().empty()); // only shown while it is dragged
    const QImage dragging = Surface()->grab().toImage();
    int lineDots = 0;
    for (int y = onSurface.y() - 10; y < onSurface.y() + 10; ++y) lineDots += dragging.pixel(onSurface.x(), y) == qRgb(0, 140, 220);
    EXPECT_GT(lineDots, 5);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, release);
    ASSERT_EQ(tab->GuidesX().size(), 1u);
    EXPECT_EQ(tab->GuidesX().front(), onSurface.x() * 208 - card.left);
    EditorTab again(doc, history, EditorContext{});
    EXPECT_EQ(again.GuidesX(), tab->GuidesX());
    // The figure's left edge taken to 2 pixels right of the line snaps onto it.
    const QPoint grab = Centre(1);
    Drag(grab, grab + QPoint(onSurface.x() + 2 - p.x(), 0));
    EXPECT_EQ(doc.Obj(1).x1, card.left + tab->GuidesX().front());
    QCoreApplication::processEvents();
    EXPECT_NE(Surface()->grab().toImage().pixel(onSurface.x(), onSurface.y() + 20), qRgb(255, 255, 255));

    // Pulled back onto its ruler, the line goes.
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 40));
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 41));
    EXPECT_TRUE(tab->GuidesX().empty());
}

TEST_F(EditorLayout, TheGridShowsAsDotsOnTheCardAndADragSnapsToIt)
{
    Command("AmRasterFangen1")->trigger();
    Command("Raster50mm")->trigger(); // 5 mm
    tab->Repaint();
    QCoreApplication::processEvents();
    const UnitRect card = tab->CardRect();
    const int32_t spacing = MmToUnits(5);
    auto px = [](int64_t units) { return UnitsToScreen(int32_t(units), 1.0, 208); };
    const QImage shown = Surface()->grab().toImage();
    const QPoint dot(px(card.left + 3 * spacing), px(card.top + 2 * spacing));
    EXPECT_EQ(shown.pixel(dot), qRgb(150, 150, 150));
    EXPECT_EQ(shown.pixel(dot + QPoint(5, 0)), qRgb(255, 255, 255));

    // A figure dragged near grid lines lands with an edge or its centre on one each way.
    const QPoint p = dot + QPoint(8, 9);
    const Tobs &o = Figure(1, p, 30, 30);
    Click(p + QPoint(15, 15));
    Drag(p + QPoint(15, 15), p + QPoint(13, 16));
    auto onGrid = [&](int64_t nearEdge, int64_t extent, int64_t origin) {
        for (const int64_t at : {nearEdge, nearEdge + extent / 2, nearEdge + extent})
            if ((at - origin) % spacing == 0) return true;
        return false;
    };
    EXPECT_TRUE(onGrid(o.x1, o.x2, card.left)) << o.x1;
    EXPECT_TRUE(onGrid(o.y1, o.y2, card.top)) << o.y1;
    EXPECT_LE(std::abs(o.x1 - (p.x() - 2) * 208), spacing / 2);
    EXPECT_LE(std::abs(o.y1 - (p.y() + 1) * 208), spacing / 2);
}

TEST_F(EditorLayout, GanzeKarteFillsTheViewHundredPercentIsRealSizeAndCtrlWheelZoomsAroundThePointer)
{
    Command("GanzeKarte1")->trigger();
    const QSize viewport = tab->ScrollView()->viewport()->size();
    const int cardW = UnitsToScreen(doc.CardW / 3, doc.Zoom, doc.ScreenDiv);
    const int cardH = UnitsToScreen(doc.CardH / 3, doc.Zoom, doc.ScreenDiv);
    EXPECT_LE(cardW, viewport.width());
    EXPECT_LE(cardH, viewport.height());
    EXPECT_TRUE(cardW >= viewport.width() * 0.85 || cardH >= viewport.height() * 0.85);
    // The card in the middle of the view.
    const QPoint scroll = Scroll();
    EXPECT_NEAR(scroll.x() + viewport.width() / 2, tab->Surface()->width() / 2, 2);

    Command("Originalgroesse1")->trigger();
    EXPECT_EQ(doc.ScreenDiv, 208); // 96 pixels per inch
    EXPECT_EQ(doc.Zoom, 1.0);

    // Ctrl+wheel: the card point under the pointer stays under it.
    const QPoint pointer(120, 90);
    const QPoint before = Scroll() + pointer;
    QWidget *viewportWidget = tab->ScrollView()->viewport();
    QWheelEvent up(pointer, viewportWidget->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewportWidget, &up);
    EXPECT_DOUBLE_EQ(doc.ScreenDiv, 208 / 1.5);
    EXPECT_NEAR(Scroll().x() + pointer.x(), before.x() * 1.5, 2);
    EXPECT_NEAR(Scroll().y() + pointer.y(), before.y() * 1.5, 2);
    // Without Ctrl the wheel scrolls and the zoom stays.
    QWheelEvent plain(pointer, viewportWidget->mapToGlobal(pointer), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewportWidget, &plain);
    EXPECT_DOUBLE_EQ(doc.ScreenDiv, 208 / 1.5);
    // Never beyond the magnifier's limits.
    for (int i = 0; i < 20; ++i) QApplication::sendEvent(viewportWidget, &up);
    EXPECT_GE(doc.ScreenDiv, kMinScreenDiv);
}

} // namespace
