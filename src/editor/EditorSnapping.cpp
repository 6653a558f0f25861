// Snapping in the Editor tab: the lines a drag may snap to and the snap of each move, the grid
// dots and guide lines on the surface, guide lines pulled out of the rulers, and the choices
// kept in the program's settings. The search itself is editor/core/SnapSearch.
#include "editor/EditorTab.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "editor/core/EditorHit.h"
#include "widgets/ProductInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cstdlib>

namespace {

// Each call opens the settings store under the program's organisation and application names, so
// LoadSettings and SaveSettings always reach the same keys.
QSettings EditorSettings()
{
    return QSettings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
}

// The guide positions are stored as qlonglong values so that the 64-bit card units keep their full
// range in the settings.
QVariantList ToList(const std::vector<int64_t> &values)
{
    QVariantList list;
    for (const int64_t v : values) list.append(QVariant::fromValue<qlonglong>(v));
    return list;
}

// A missing key gives an empty variant whose list is empty, so a first run starts with no guide
// lines.
std::vector<int64_t> FromList(const QVariant &value)
{
    std::vector<int64_t> out;
    for (const QVariant &v : value.toList()) out.push_back(v.toLongLong());
    return out;
}

// How close (in screen pixels) an edge must come to a line to snap to it.
constexpr int kSnapPixels = 6;

} // namespace

// The order matters: the value is taken first, then the menu checks follow it, the settings are
// written, and the repaint shows or hides the grid dots.
void EditorTab::SetSnapping(const SnapOptions &options)
{
    snap_ = options;
    FollowSnapping();
    SaveSettings();
    Repaint();
}

// The spacing actions carry their millimetres as data and are compared exactly, so a loaded
// spacing that matches no action leaves each one unchecked.
void EditorTab::FollowSnapping()
{
    SnapGridItem->setChecked(snap_.grid);
    SnapCardItem->setChecked(snap_.card);
    SnapObjectsItem->setChecked(snap_.objects);
    for (QAction *a : gridSpacingGroup_->actions()) a->setChecked(a->data().toDouble() == snap_.gridMm);
}

// The vectors are taken by value and moved in; RulerMouse hands over copies in which only one list
// changed.
void EditorTab::SetGuides(std::vector<int64_t> xs, std::vector<int64_t> ys)
{
    guidesX_ = std::move(xs);
    guidesY_ = std::move(ys);
    SaveSettings();
    Repaint();
}

void EditorTab::LoadSettings()
{
    const QSettings s = EditorSettings();
    snap_.grid = s.value(QStringLiteral("Editor/SnapToGrid"), false).toBool();
    snap_.card = s.value(QStringLiteral("Editor/SnapToCard"), false).toBool();
    snap_.objects = s.value(QStringLiteral("Editor/SnapToObjects"), false).toBool();
    snap_.gridMm = s.value(QStringLiteral("Editor/GridMm"), 5.0).toDouble();
    // The negated test also catches NaN, so a zero, negative or non-numeric spacing from the
    // settings becomes 5 mm.
    if (!(snap_.gridMm > 0)) snap_.gridMm = 5.0;
    guidesX_ = FromList(s.value(QStringLiteral("Editor/GuidesX")));
    guidesY_ = FromList(s.value(QStringLiteral("Editor/GuidesY")));
}

void EditorTab::SaveSettings() const
{
    QSettings s = EditorSettings();
    s.setValue(QStringLiteral("Editor/SnapToGrid"), snap_.grid);
    s.setValue(QStringLiteral("Editor/SnapToCard"), snap_.card);
    s.setValue(QStringLiteral("Editor/SnapToObjects"), snap_.objects);
    s.setValue(QStringLiteral("Editor/GridMm"), snap_.gridMm);
    s.setValue(QStringLiteral("Editor/GuidesX"), ToList(guidesX_));
    s.setValue(QStringLiteral("Editor/GuidesY"), ToList(guidesY_));
}

// The targets are rebuilt from nothing for each drag, and any snap line from the previous drag is
// cleared. Finish runs only after the last line has been added.
void EditorTab::CollectSnapTargets()
{
    snapTargets_ = SnapTargets();
    snapLineX_.reset();
    snapLineY_.reset();
    if (snap_.card) snapTargets_.AddRect(CardRect());
    // The guides are counted from the card's corner, so they are shifted onto the pasteboard here;
    // with card.left at 1000, a guide at 250 becomes a target at 1250. The guides are added even
    // when no snap option is on.
    const UnitRect card = CardRect(); // guide lines count from the card's corner
    for (const int64_t x : guidesX_) snapTargets_.AddX(card.left + x);
    for (const int64_t y : guidesY_) snapTargets_.AddY(card.top + y);
    if (snap_.objects) {
        // The binary search needs dragSlots_ in ascending order. Leaving out the objects being
        // dragged keeps a drag from snapping to its own edges.
        for (auto [slot, o] : doc_.Face().Objects())
            if (!std::binary_search(dragSlots_.begin(), dragSlots_.end(), slot))
                snapTargets_.AddRect(EdgesOf({o.x1, o.y1, o.x2, o.y2}));
    }
    snapTargets_.Finish();
}

void EditorTab::SnapDrag()
{
    snapLineX_.reset();
    snapLineY_.reset();
    // Alt or a drag that has no start geometries leaves the geometry unsnapped and shows no snap
    // line, because the lines were cleared just above.
    if (snapFree_ || dragStart_.empty()) return;
    const UnitRect card = CardRect();
    // With the grid switched off the spacing passed is 0. The grid's origin is the card's top-left
    // corner, like the guides.
    const SnapGrid grid{snap_.grid ? MmToUnits(snap_.gridMm) : 0, card.left, card.top};
    // The six-pixel tolerance is turned into card units at the current zoom, so the snap distance
    // looks the same on screen at every zoom.
    const int64_t tolerance = View().ToUnits(kSnapPixels);
    if (DragMode == DragBody) {
        // The selection moves as one box: its bounds snap, every object follows.
        const size_t primary = size_t(std::find(dragSlots_.begin(), dragSlots_.end(), doc_.SelObj) - dragSlots_.begin());
        // If SelObj is not among the dragged slots, primary equals the size and the drag stays
        // unsnapped.
        if (primary >= dragStart_.size()) return;
        const int32_t dx = dragGeometry_.x1 - dragStart_[primary].x1;
        const int32_t dy = dragGeometry_.y1 - dragStart_[primary].y1;
        // For example, SelObj started at x1 100 and is now at 130, so dx is 30. Every start
        // geometry is moved by 30, and the box bounds the result.
        const UnitRect box = BoundsOf(Moved(dragStart_, dx, dy));
        // The box goes to the search as left, top, width and height.
        const ObjectGeometry boxGeometry{int32_t(box.left), int32_t(box.top), int32_t(box.right - box.left),
                                         int32_t(box.bottom - box.top)};
        const SnapResult snapped = SnapGeometry(boxGeometry, DragBody, snapTargets_, grid, tolerance);
        // Only the shift the snap gave the box is added. If the box's left edge snaps from 95 to
        // 100, SelObj's x1 gains 5.
        dragGeometry_.x1 += snapped.geometry.x1 - boxGeometry.x1;
        dragGeometry_.y1 += snapped.geometry.y1 - boxGeometry.y1;
        snapLineX_ = snapped.lineX;
        snapLineY_ = snapped.lineY;
        return;
    }
    // For a resize or a single grab, DragMode tells the search which edges are moving.
    const SnapResult snapped = SnapGeometry(dragGeometry_, DragMode, snapTargets_, grid, tolerance);
    dragGeometry_ = snapped.geometry;
    snapLineX_ = snapped.lineX;
    snapLineY_ = snapped.lineY;
}

void EditorTab::PaintGridAndGuides(QPainter &painter, const QRect &dirty) const
{
    // Converts card units on the pasteboard to surface pixels at the document's zoom.
    auto px = [this](int64_t units) { return UnitsToScreen(TruncToInt32(static_cast<long double>(units)), doc_.Zoom, doc_.ScreenDiv); };
    const UnitRect card = CardRect();
    if (snap_.grid) {
        const int32_t spacing = MmToUnits(snap_.gridMm);
        // Dots only while they stand apart on the screen.
        if (spacing > 0 && UnitsToScreen(spacing, doc_.Zoom, doc_.ScreenDiv) >= 4) {
            painter.save();
            painter.setPen(QColor(150, 150, 150));
            // Rows and columns run from the card's corner up to and including its far edges. A row
            // outside the dirty rectangle is skipped before its columns are walked.
            for (int64_t y = card.top; y <= card.bottom; y += spacing) {
                const int py = px(y);
                if (py < dirty.top() || py > dirty.bottom()) continue;
                for (int64_t x = card.left; x <= card.right; x += spacing) {
                    const int pxx = px(x);
                    if (pxx >= dirty.left() && pxx <= dirty.right()) painter.drawPoint(pxx, py);
                }
            }
            painter.restore();
        }
    }
    painter.save();
    painter.setPen(QPen(QColor(0, 140, 220), 1, Qt::DashLine));
    for (const int64_t x : guidesX_) painter.drawLine(px(card.left + x), 0, px(card.left + x), surface_->height());
    for (const int64_t y : guidesY_) painter.drawLine(0, px(card.top + y), surface_->width(), px(card.top + y));
    // The preview already holds surface pixels, so it is drawn without conversion.
    if (guideRuler_ && guidePreview_) {
        if (guideRuler_ == LRuler) painter.drawLine(*guidePreview_, 0, *guidePreview_, surface_->height());
        else painter.drawLine(0, *guidePreview_, surface_->width(), *guidePreview_);
    }
    painter.setPen(QPen(QColor(230, 0, 140), 1));
    // Snap lines are drawn only while objects are being dragged (MouseMode 1).
    if (MouseMode == 1 && snapLineX_) painter.drawLine(px(*snapLineX_), 0, px(*snapLineX_), surface_->height());
    if (MouseMode == 1 && snapLineY_) painter.drawLine(0, px(*snapLineY_), surface_->width(), px(*snapLineY_));
    painter.restore();
}

bool EditorTab::RulerMouse(QWidget *ruler, QEvent *event)
{
    // A left press only records the ruler. The line appears with the first move over the surface.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) return false;
        guideRuler_ = ruler;
        return true;
    }
    // Moves and releases that do not belong to the ruler a line came out of go unhandled, so the
    // ruler keeps its default behaviour.
    if (guideRuler_ != ruler || (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseMove))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The event's position is relative to the ruler. It is mapped through global coordinates onto
    // the surface.
    const QPoint onSurface = surface_->mapFromGlobal(mouse->globalPosition().toPoint());
    const bool vertical = ruler == LRuler; // out of the left ruler comes a vertical line
    if (event->type() == QEvent::MouseMove) {
        // The line follows the pointer while it is over the surface.
        guidePreview_.reset();
        if (VisibleSurface().contains(onSurface)) guidePreview_ = vertical ? onSurface.x() : onSurface.y();
        surface_->update();
        return true;
    }
    // The drag state is cleared before any branch, so every way out of a release ends the drag.
    guideRuler_ = nullptr;
    guidePreview_.reset();
    // Both lists are copied so SetGuides can take them together, even though only the one across
    // the pointer changes.
    std::vector<int64_t> xs = guidesX_, ys = guidesY_;
    std::vector<int64_t> &lines = vertical ? xs : ys;
    const int pixel = vertical ? onSurface.x() : onSurface.y();
    const int64_t origin = vertical ? CardRect().left : CardRect().top;
    if (ruler->rect().contains(mouse->position().toPoint())) {
        // Dropped back on the ruler: the line nearest to the pointer goes.
        if (lines.empty()) return true;
        // The pointer's position across the line is taken on the surface and measured from the
        // card's corner. With lines at 100 and 400 and the pointer at 350, the line at 400 goes;
        // on a tie, the earlier line in the list goes.
        const int64_t at = View().ToUnits(pixel) - origin;
        const auto nearest = std::min_element(lines.begin(), lines.end(),
                                              [at](int64_t a, int64_t b) { return std::llabs(a - at) < std::llabs(b - at); });
        lines.erase(nearest);
    } else if (VisibleSurface().contains(onSurface)) {
        // The new line is placed where the pointer is, in card units from the card's corner, and
        // is appended at the end.
        lines.push_back(View().ToUnits(pixel) - origin);
    } else {
        surface_->update(); // dropped elsewhere: nothing changes
        return true;
    }
    SetGuides(std::move(xs), std::move(ys));
    return true;
}

