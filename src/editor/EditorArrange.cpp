// Several objects at once in the Editor tab: the selection set, "&Anordnen" (align, distribute,
// centre), moving by keys, and the menus "&Anordnen" and "An&sicht" with the zoom commands.
// Snapping is EditorSnapping.cpp; the arithmetic lives in editor/core (LayoutArrange, ViewZoom).
#include "editor/EditorTab.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "editor/ObjectMenu.h"
#include "editor/core/CardHistory.h"
#include "editor/core/EditorHit.h"
#include "editor/core/ViewZoom.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Slots count from 1 to kMaxObjects, and a slot is in use only while its object's Kind is above
// KindFree, so deleted objects still in the set are filtered out.
bool InUse(const CardDocument &doc, int slot)
{
    return slot >= 1 && slot <= kMaxObjects && doc.Obj(slot).Kind > KindFree;
}

} // namespace

// The primary object doc_.SelObj decides. With nothing selected the result is empty. When the set
// does not hold the primary, the set is out of date and only the primary counts. Otherwise the
// result is the set's slots, in the set's own order, that still hold an object; the geometries
// built from it are paired back to slots by this order.
std::vector<int> EditorTab::SelectedSlots() const
{
    if (!Selected()) return {};
    if (!multi_.Contains(doc_.SelObj)) return {doc_.SelObj};
    std::vector<int> chosen;
    for (const int slot : multi_.Slots())
        if (InUse(doc_, slot)) chosen.push_back(slot);
    return chosen;
}

void EditorTab::SelectSlots(const std::vector<int> &chosen)
{
    multi_.Assign(chosen);
    // The last slot of the set becomes the primary, or 0 on an empty set; for example, assigning
    // {4, 7} makes 7 the primary.
    const int primary = multi_.Empty() ? 0 : multi_.Slots().back();
    if (doc_.SelObj != primary) doc_.SelObj = primary;
    emit selectionChanged();
    Repaint();
}

void EditorTab::ToggleSelected(int slot)
{
    // Starts from the selection as SelectedSlots sees it, so an out-of-date set is dropped first.
    // If the old primary survives the toggle, it stays primary. Otherwise an added slot becomes
    // primary, and when the primary itself was toggled off, the last slot SelectSlots chose stays.
    // For example, {3, 5} with primary 5, toggling 5, leaves {3} with primary 3.
    std::vector<int> chosen = SelectedSlots();
    SelectionSet set;
    set.Assign(chosen);
    set.Toggle(slot);
    const bool keepPrimary = set.Contains(doc_.SelObj);
    const int primary = doc_.SelObj;
    SelectSlots(set.Slots());
    if (keepPrimary) doc_.SelObj = primary;
    else if (set.Contains(slot)) doc_.SelObj = slot;
}

void EditorTab::SelectAll()
{
    std::vector<int> all;
    // Only the objects of the face shown; the last one listed becomes the primary.
    for (auto [slot, o] : doc_.Face().Objects()) all.push_back(slot);
    SelectSlots(all);
}

std::vector<ObjectGeometry> EditorTab::SelectedGeometries() const
{
    // The corners come in SelectedSlots order, which MoveSelectedTo relies on when it pairs them
    // back up.
    std::vector<ObjectGeometry> out;
    for (const int slot : SelectedSlots()) {
        const Tobs &o = doc_.Obj(slot);
        out.push_back({o.x1, o.y1, o.x2, o.y2});
    }
    return out;
}

void EditorTab::MoveSelectedTo(const std::vector<ObjectGeometry> &geometries, const QString &text, int mergeId)
{
    const std::vector<int> chosen = SelectedSlots();
    // geometries must hold one entry per selected slot, in SelectedSlots order; a different count
    // leaves the card untouched. Each change keeps every stored field except the four corners.
    if (chosen.empty() || chosen.size() != geometries.size()) return;
    std::vector<SlotChange> changes;
    for (size_t i = 0; i < chosen.size(); ++i) {
        SlotChange c{chosen[i], StoredFields(doc_.Obj(chosen[i]), chosen[i]), {}};
        c.after = c.before;
        c.after.x1 = geometries[i].x1;
        c.after.y1 = geometries[i].y1;
        c.after.x2 = geometries[i].x2;
        c.after.y2 = geometries[i].y2;
        changes.push_back(std::move(c));
    }
    // The selection and primary are taken before the history step and set again after it, so the
    // moved objects stay selected with the same primary.
    const int primary = doc_.SelObj;
    const std::vector<int> keep = chosen;
    history_.ChangeMany(std::move(changes), primary, text, mergeId, nudgeRun_);
    multi_.Assign(keep);
    doc_.SelObj = primary;
    Repaint();
    emit cardChanged();
}

UnitRect EditorTab::CardRect() const
{
    // The card as the middle third of CardW by CardH in each direction; for example, CardW 9000
    // gives x from 3000 to 6000. The width is widened to 64 bits before doubling so 2 * CardW
    // cannot overflow an int.
    return {doc_.CardW / 3, doc_.CardH / 3, 2 * int64_t(doc_.CardW) / 3, 2 * int64_t(doc_.CardH) / 3};
}

void EditorTab::AlignSelected(AlignEdge edge)
{
    const std::vector<ObjectGeometry> now = SelectedGeometries();
    if (now.empty()) return;
    // Indexed by int(edge), so the order must follow AlignEdge: Left, Centre, Right, Top, Middle,
    // Bottom. The chosen name becomes the text of the history step.
    static const char *const names[] = {"Links ausrichten", "Horizontal zentrieren", "Rechts ausrichten",
                                        "Oben ausrichten", "Vertikal zentrieren", "Unten ausrichten"};
    // A single object is aligned to the card, several to the box around all of them.
    const UnitRect reference = now.size() == 1 ? CardRect() : BoundsOf(now);
    MoveSelectedTo(Aligned(now, edge, reference), QString::fromUtf8(names[int(edge)]));
}

void EditorTab::DistributeSelected(bool horizontal)
{
    const std::vector<ObjectGeometry> now = SelectedGeometries();
    // Fewer than three objects are left alone, matching the menu, which enables distributing only
    // from three on.
    if (now.size() < 3) return;
    MoveSelectedTo(Distributed(now, horizontal), horizontal ? QStringLiteral("Horizontal verteilen")
                                                            : QStringLiteral("Vertikal verteilen"));
}

void EditorTab::CentreSelectedOnCard()
{
    const std::vector<ObjectGeometry> now = SelectedGeometries();
    if (now.empty()) return;
    MoveSelectedTo(CentredOn(now, CardRect()), QStringLiteral("Auf der Karte zentrieren"));
}

void EditorTab::NudgeSelected(int32_t dx, int32_t dy)
{
    const std::vector<ObjectGeometry> now = SelectedGeometries();
    if (now.empty()) return;
    // While nudging_ is set, the indexChanged handler does not advance nudgeRun_, so consecutive
    // key moves share one run and the MergeNudge id.
    nudging_ = true;
    MoveSelectedTo(Moved(now, dx, dy), QStringLiteral("Objekt verschieben"), MergeNudge);
    nudging_ = false;
}

void EditorTab::ZoomToCard()
{
    // A third of CardW and CardH is fitted into the viewport at the current zoom. The surface is
    // resized before centring so the scroll ranges already match the new scale.
    doc_.ScreenDiv = FitScreenDiv(doc_.CardW / 3, doc_.CardH / 3, scrollView_->viewport()->size(), doc_.Zoom);
    SizeSurface();
    CenterView();
    Repaint();
}

void EditorTab::ZoomRealSize()
{
    const QSize viewport = scrollView_->viewport()->size();
    // Zooms around the viewport's centre in surface coordinates (scroll position plus half the
    // viewport) to the division that shows the card at real size for context_.screenDpi.
    ZoomAround(scrollView_->horizontalScrollBar()->value() + viewport.width() / 2,
               scrollView_->verticalScrollBar()->value() + viewport.height() / 2,
               RealSizeScreenDiv(context_.screenDpi, doc_.Zoom));
}

void EditorTab::ZoomWheel(QPoint viewportPoint, int angleDelta)
{
    const double next = WheelScreenDiv(doc_.ScreenDiv, angleDelta);
    if (next == doc_.ScreenDiv) return;
    // Scale and scroll are captured before ScreenDiv changes; ScrollKeepingPoint combines them
    // with the new scale so the spot under viewportPoint stays under it.
    const ViewScale before = View();
    const QPoint scroll(scrollView_->horizontalScrollBar()->value(), scrollView_->verticalScrollBar()->value());
    doc_.ScreenDiv = next;
    // NoPaint holds off drawing while the surface is resized and both scroll bars move, so no
    // frame shows the new scale at the old scroll position.
    NoPaint = true;
    SizeSurface();
    const QPoint to = ScrollKeepingPoint(viewportPoint, scroll, before, View(), surface_->size());
    scrollView_->horizontalScrollBar()->setValue(to.x());
    scrollView_->verticalScrollBar()->setValue(to.y());
    NoPaint = false;
    Repaint();
}

void EditorTab::BuildArrangeCommands()
{
    auto action = [this](QMenu *menu, const char *name, const char *caption, const char *hint) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(QString::fromUtf8(hint));
        return a;
    };
    SelectAllItem = new QAction(QStringLiteral("Alles &auswählen"), this);
    SelectAllItem->setObjectName(QStringLiteral("AllesAuswaehlen1"));
    SelectAllItem->setShortcut(QKeySequence::SelectAll);
    // The action is added to the tab itself, so Ctrl+A fires only while the focus is in the tab or
    // one of its children.
    SelectAllItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    SelectAllItem->setStatusTip(QStringLiteral("Wählt alle Objekte der Karte aus"));
    addAction(SelectAllItem);
    connect(SelectAllItem, &QAction::triggered, this, &EditorTab::SelectAll);

    arrangeMenu_ = new QMenu(QStringLiteral("&Anordnen"), this);
    arrangeMenu_->setObjectName(QStringLiteral("Anordnen1"));
    struct AlignEntry {
        const char *name;
        const char *caption;
        AlignEdge edge;
    };
    static const AlignEntry aligns[] = {
        {"LinksAusrichten1", "&Links ausrichten", AlignEdge::Left},
        {"HorizontalZentrieren1", "Hori&zontal zentrieren", AlignEdge::Centre},
        {"RechtsAusrichten1", "&Rechts ausrichten", AlignEdge::Right},
        {"ObenAusrichten1", "&Oben ausrichten", AlignEdge::Top},
        {"VertikalZentrieren1", "&Vertikal zentrieren", AlignEdge::Middle},
        {"UntenAusrichten1", "&Unten ausrichten", AlignEdge::Bottom},
    };
    for (const AlignEntry &e : aligns) {
        // A separator before Top splits the horizontal alignments from the vertical ones.
        if (e.edge == AlignEdge::Top) arrangeMenu_->addSeparator();
        QAction *a = action(arrangeMenu_, e.name, e.caption,
                            "Richtet die Objekte aneinander aus, ein einzelnes Objekt an der Karte");
        connect(a, &QAction::triggered, this, [this, edge = e.edge] { AlignSelected(edge); });
    }
    arrangeMenu_->addSeparator();
    connect(action(arrangeMenu_, "HorizontalVerteilen1", "&Horizontal verteilen",
                   "Verteilt die Objekte mit gleichen Abständen nebeneinander"),
            &QAction::triggered, this, [this] { DistributeSelected(true); });
    connect(action(arrangeMenu_, "VertikalVerteilen1", "Ver&tikal verteilen",
                   "Verteilt die Objekte mit gleichen Abständen untereinander"),
            &QAction::triggered, this, [this] { DistributeSelected(false); });
    arrangeMenu_->addSeparator();
    connect(action(arrangeMenu_, "AufKarteZentrieren1", "Auf der &Karte zentrieren",
                   "Setzt die Objekte zusammen in die Mitte der Karte"),
            &QAction::triggered, this, &EditorTab::CentreSelectedOnCard);
    // The object menu offers the same entries.
    ObjectPopup->addSeparator();
    QAction *arrangeEntry = ObjectPopup->addMenu(arrangeMenu_);
    arrangeEntry->setObjectName(QStringLiteral("Anordnen2"));
    arrangeEntry->setProperty("kinds", ~0u); // for every kind of object
    // Enabling is worked out each time the menu opens, from the count of SelectedSlots: every
    // entry needs one object, distributing needs three. findChild finds the two distribute entries
    // by the object names given above, so those names must stay as they are.
    connect(arrangeMenu_, &QMenu::aboutToShow, this, [this] {
        const size_t n = SelectedSlots().size();
        for (QAction *a : arrangeMenu_->actions()) a->setEnabled(n > 0);
        findChild<QAction *>(QStringLiteral("HorizontalVerteilen1"))->setEnabled(n >= 3);
        findChild<QAction *>(QStringLiteral("VertikalVerteilen1"))->setEnabled(n >= 3);
    });

    viewMenu_ = new QMenu(QStringLiteral("An&sicht"), this);
    viewMenu_->setObjectName(QStringLiteral("Ansicht1"));
    QAction *fit = action(viewMenu_, "GanzeKarte1", "&Ganze Karte", "Zeigt die ganze Karte im Fenster");
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(fit, &QAction::triggered, this, &EditorTab::ZoomToCard);
    QAction *real = action(viewMenu_, "Originalgroesse1", "&100 %", "Zeigt die Karte in wirklicher Größe");
    real->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(real, &QAction::triggered, this, &EditorTab::ZoomRealSize);
    viewMenu_->addSeparator();
    // field points at one bool of SnapOptions; the new check state goes into a copy of snap_,
    // which SetSnapping applies, so grid, card and object snapping share one handler.
    auto toggle = [&](const char *name, const char *caption, const char *hint, bool SnapOptions::*field) {
        QAction *a = action(viewMenu_, name, caption, hint);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, field](bool on) {
            SnapOptions next = snap_;
            next.*field = on;
            SetSnapping(next);
        });
        return a;
    };
    SnapGridItem = toggle("AmRasterFangen1", "Am &Raster fangen", "Objekte rasten beim Ziehen am Raster ein",
                          &SnapOptions::grid);
    QMenu *spacing = viewMenu_->addMenu(QStringLiteral("Raster&abstand"));
    spacing->setObjectName(QStringLiteral("Rasterabstand1"));
    gridSpacingGroup_ = new QActionGroup(this);
    // Each spacing is shown in German notation, so 2.5 reads "2,5 mm", and is named in tenths of a
    // millimetre, so 2.5 gives Raster25mm and 10 gives Raster100mm. The group is exclusive, so one
    // spacing is checked at a time.
    for (const double mm : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        QAction *a = spacing->addAction(QLocale(QLocale::German).toString(mm) + QStringLiteral(" mm"));
        a->setObjectName(QStringLiteral("Raster%1mm").arg(int(mm * 10)));
        a->setCheckable(true);
        a->setData(mm);
        gridSpacingGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, mm] {
            SnapOptions next = snap_;
            next.gridMm = mm;
            SetSnapping(next);
        });
    }
    SnapCardItem = toggle("AnKarteFangen1", "An der &Karte fangen",
                          "Objekte rasten beim Ziehen an Rändern und Mittellinien der Karte ein", &SnapOptions::card);
    SnapObjectsItem = toggle("AnObjektenFangen1", "An &Objekten fangen",
                             "Objekte rasten beim Ziehen an Kanten und Mitten der anderen Objekte ein",
                             &SnapOptions::objects);
    viewMenu_->addSeparator();
    connect(action(viewMenu_, "HilfslinienEntfernen1", "&Hilfslinien entfernen", "Entfernt alle Hilfslinien"),
            &QAction::triggered, this, [this] { SetGuides({}, {}); });
    for (QWidget *ruler : {static_cast<QWidget *>(TRuler), static_cast<QWidget *>(LRuler)}) ruler->installEventFilter(this);
    scrollView_->viewport()->installEventFilter(this);
    // Any step that is not a key move ends the run of keys.
    connect(&history_.Stack(), &QUndoStack::indexChanged, this, [this] {
        // indexChanged also fires on undo and redo, so those too start a new run.
        if (!nudging_) ++nudgeRun_;
    });
    LoadSettings();
    FollowSnapping();
}
