// The mouse tools on the editing surface: selecting, moving and resizing with a frame,
// inserting figures, texts and pictures, the magnifier and the hand.
#include "editor/EditorTab.h"

#include "widgets/Modal.h"
#include "document/core/CardDocument.h"
#include "document/core/ObjectKinds.h"
#include "editor/EditorSurface.h"
#include "editor/core/CardHistory.h"
#include "editor/core/EditorHit.h"
#include "document/core/Mapping.h"
#include "render/core/Colors.h"
#include "render/core/QrCode.h"
#include "picture/DibView.h"
#include "picture/Pictures.h"
#include "editor/dialogs/TBMPOpenForm.h"
#include "editor/dialogs/TTxtForm.h"

#include <QAction>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The pointer position rounded to whole surface pixels.
QPoint At(const QMouseEvent *event) { return event->position().toPoint(); }

// Packs the font's style into the same bits that ChooseFont stores.
uint8_t StyleBits(const QFont &font)
{
    return uint8_t((font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) |
                   (font.underline() ? FontUnderline : 0) | (font.strikeOut() ? FontStrikeOut : 0));
}

} // namespace

// Decides what a press at (px, py) would do and sets the cursor to match. With a tool other than
// the pointer, or without a valid selection, DragMode stays DragNone. Otherwise GrabAt decides
// between the body and a handle of the primary object's box.
void EditorTab::setdragmod(int px, int py)
{
    DragMode = DragNone;
    DragX = 0;
    DragY = 0;
    if (!SpeedZeiger->isChecked()) {
        if (SpeedInhalt->isChecked()) SetSurfaceCursor(0);
        else if (SpeedZoom->isChecked()) SetSurfaceCursor(CursorMagnifier);
        else if (SpeedHand->isChecked()) SetSurfaceCursor(CursorGrab);
        else SetSurfaceCursor(CursorInsert);
        return;
    }
    if (doc_.SelObj <= 0 || doc_.SelObj > kMaxObjects) {
        SetSurfaceCursor(CursorArrow);
        return;
    }
    const PixelBox primary = ScreenBox(doc_, doc_.Obj(doc_.SelObj));
    DragGrab grab = GrabAt(primary, px, py);
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.size() > 1) {
        // Several selected: no handles; a press on any of them moves them all, the grab
        // offsets taken from SelObj so that it follows the pointer as one alone does.
        grab = DragGrab{};
        for (const int slot : chosen) {
            const PixelBox b = ScreenBox(doc_, doc_.Obj(slot));
            // The box is normalised first because its width or height can be negative.
            if (HitRect(px, py, std::min(b.X, b.X + b.W), std::min(b.Y, b.Y + b.H), std::max(b.X, b.X + b.W),
                        std::max(b.Y, b.Y + b.H))) {
                grab = DragGrab{DragBody, px - primary.X, py - primary.Y};
                break;
            }
        }
    }
    DragMode = grab.DragMode;
    DragX = grab.DragX;
    DragY = grab.DragY;
    SetSurfaceCursor(CursorForDragMode(DragMode));
}

void EditorTab::dragit(int px, int py)
{
    if (doc_.SelObj <= 0 || doc_.SelObj > kMaxObjects) return;
    // Only dragGeometry_ changes, worked out from the pointer, the grab offsets, the view scale
    // and the surface size; the document is not touched until the release. Snapping is applied
    // after that.
    DragIt(dragGeometry_, DragMode, px, py, DragX, DragY, View(), surface_->size());
    SnapDrag();
    // A code stays square; its own side wins over a snapped edge.
    if (doc_.Obj(doc_.SelObj).Kind == KindQrCode) KeepSquare(dragGeometry_, DragMode);
}

void EditorTab::Drag2Hand(int px, int py)
{
    QScrollBar *h = scrollView_->horizontalScrollBar();
    QScrollBar *v = scrollView_->verticalScrollBar();
    // Scrolls by the pointer's travel since the press stored in HandX and HandY.
    const QPoint to = HandScroll({h->value(), v->value()}, {HandX, HandY}, {px, py}, surface_->size());
    h->setValue(to.x());
    v->setValue(to.y());
}

void EditorTab::ZoomIn(int px, int py) { ZoomAround(px, py, ZoomInStep(doc_.ScreenDiv)); }
void EditorTab::ZoomOut(int px, int py) { ZoomAround(px, py, ZoomOutStep(doc_.ScreenDiv)); }

// Changes ScreenDiv and resizes the surface, then sets the scroll bars so that the point under the
// pointer stays in place. NoPaint keeps paints out while the surface and the scroll bars are out
// of step, and one repaint follows at the end.
void EditorTab::ZoomAround(int px, int py, double screenDiv)
{
    const ViewScale before = View();
    doc_.ScreenDiv = screenDiv;
    NoPaint = true;
    SizeSurface();
    const QPoint to = RecentredScroll({px, py}, before, View(), scrollView_->size(), surface_->size());
    scrollView_->horizontalScrollBar()->setValue(to.x());
    scrollView_->verticalScrollBar()->setValue(to.y());
    NoPaint = false;
    Repaint();
}

void EditorTab::SurfacePress(QMouseEvent *event)
{
    // Key presses go to KeyEdit after any click on the surface.
    KeyEdit->setFocus(Qt::MouseFocusReason);
    ++nudgeRun_;
    const QPoint p = At(event);
    if (event->button() == Qt::LeftButton) {
        if (SpeedHand->isChecked()) {
            HandX = p.x();
            HandY = p.y();
            // MouseMode 2 is the hand, 1 a drag of the selection, 3 a selection frame and 0 no
            // gesture.
            MouseMode = 2;
        } else if (SpeedZoom->isChecked()) {
            ZoomIn(p.x(), p.y());
        } else if (SpeedZeiger->isChecked()) {
            if (DblClicked) {
                DblClicked = false; // the press that belongs to a double-click
                return;
            }
            // Alt at the press turns snapping off for this drag.
            snapFree_ = event->modifiers() & Qt::AltModifier;
            if (event->modifiers() & Qt::ShiftModifier) {
                // Shift: the object under the pointer joins or leaves the selection; from empty
                // space a frame adds what it catches.
                if (const int slot = TopmostObjectAt(doc_, p.x(), p.y())) {
                    ToggleSelected(slot);
                } else {
                    MouseMode = 3;
                    frameFrom_ = frameTo_ = p;
                    frameAdds_ = true;
                }
                return;
            }
            setdragmod(p.x(), p.y());
            // Starts a drag. It takes snapshots of the primary object's geometry, the grab mode,
            // the press point, the selected slots and their geometries, and collects the snap
            // targets once for the whole drag.
            if (DragMode > 0) {
                MouseMode = 1;
                const Tobs &o = doc_.Obj(doc_.SelObj);
                dragGeometry_ = {o.x1, o.y1, o.x2, o.y2};
                dragStartMode_ = DragMode;
                dragPressAt_ = p;
                dragSlots_ = SelectedSlots();
                dragStart_ = SelectedGeometries();
                CollectSnapTargets();
                surface_->update(DragRegion());
                return;
            }
            // A press that grabs nothing selects the topmost object under the pointer, or nothing.
            const int slot = TopmostObjectAt(doc_, p.x(), p.y());
            Select(slot);
            if (slot == 0) {
                // From empty space a frame selects what it wholly encloses.
                MouseMode = 3;
                frameFrom_ = frameTo_ = p;
                frameAdds_ = false;
            }
            Repaint();
        }
    } else if (event->button() == Qt::RightButton) {
        if (SpeedZoom->isChecked()) {
            ZoomOut(p.x(), p.y());
            return;
        }
        // setdragmod is used only to decide which menu to show, so the drag mode is put back
        // afterwards.
        const int32_t remembered = DragMode;
        setdragmod(p.x(), p.y());
        if (DragMode != DragNone) {
            PopItUp(p.x(), p.y());
        } else if (const int slot = TopmostObjectAt(doc_, p.x(), p.y())) {
            if (slot != doc_.SelObj) {
                Select(slot);
                Repaint();
            }
            PopItUp(p.x(), p.y());
        } else {
            // On empty space the selection is cleared and the surface menu opens instead.
            Select(0);
            Repaint();
            PopupMenu(PBoxPopup, surface_->mapToGlobal(p));
        }
        DragMode = remembered;
    }
}

void EditorTab::SurfaceMove(QMouseEvent *event)
{
    const QPoint p = At(event);
    if (MouseMode == 2) {
        Drag2Hand(p.x(), p.y());
    } else if (MouseMode == 1) {
        if (event->modifiers() & Qt::AltModifier) snapFree_ = true; // Alt once held: free to the end
        // Both the old and the new drag area are updated so that the old outline is erased.
        const QRegion before = DragRegion();
        dragit(p.x(), p.y());
        surface_->update(before | DragRegion());
    } else if (MouseMode == 3) {
        // The frame's rectangle is grown by a pixel or two to cover the outline drawn around it.
        const QRect before = QRect(frameFrom_, frameTo_).normalized().adjusted(-1, -1, 2, 2);
        frameTo_ = p;
        surface_->update(QRegion(before) | QRect(frameFrom_, frameTo_).normalized().adjusted(-1, -1, 2, 2));
    } else {
        // Without a gesture, a move only updates the cursor for whatever lies under the pointer.
        setdragmod(p.x(), p.y());
    }
}

void EditorTab::SurfaceRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = At(event);
    if (MouseMode == 2) {
        Drag2Hand(p.x(), p.y());
        MouseMode = 0;
    } else if (MouseMode == 3) {
        MouseMode = 0;
        frameTo_ = p;
        const ViewScale view = View();
        // The frame's corners are converted to card units before they are matched against the
        // objects.
        const UnitRect frame = RectOfCorners(view.ToUnits(frameFrom_.x()), view.ToUnits(frameFrom_.y()),
                                             view.ToUnits(frameTo_.x()), view.ToUnits(frameTo_.y()));
        std::vector<int> caught = SlotsInFrame(doc_.Face(), frame);
        if (frameAdds_) {
            const std::vector<int> had = SelectedSlots();
            caught.insert(caught.end(), had.begin(), had.end());
        }
        // A plain click in empty space keeps the empty selection made at the press.
        if (frameFrom_ != frameTo_ || frameAdds_) SelectSlots(caught);
        Repaint();
    } else if (MouseMode == 1) {
        // A click, or a drag back to where it began, leaves the objects exactly where they were
        // (a drag would round them to the screen's pixels).
        const bool moved = p != dragPressAt_;
        if (event->modifiers() & Qt::AltModifier) snapFree_ = true;
        if (moved) dragit(p.x(), p.y());
        MouseMode = 0;
        // Clearing the snap lines hides the guides of the finished drag.
        snapLineX_.reset();
        snapLineY_.reset();
        if (!moved) {
            Repaint();
            return;
        }
        if (doc_.SelObj <= 0 || doc_.SelObj > kMaxObjects) return;
        if (dragSlots_.size() > 1) {
            // Several objects: each goes by the distance SelObj went, as one step.
            const auto primary = std::find(dragSlots_.begin(), dragSlots_.end(), doc_.SelObj) - dragSlots_.begin();
            // The offset is measured on SelObj's start geometry; if it started at x1 500 and ended
            // at 620, every selected object moves 120 units to the right.
            const int32_t dx = dragGeometry_.x1 - dragStart_[size_t(primary)].x1;
            const int32_t dy = dragGeometry_.y1 - dragStart_[size_t(primary)].y1;
            MoveSelectedTo(Moved(dragStart_, dx, dy), QStringLiteral("Objekte verschieben"));
            Repaint();
            return;
        }
        // The document saw nothing of the drag: the release makes the one change.
        const QString text =
            dragStartMode_ == DragBody ? QStringLiteral("Objekt verschieben") : QStringLiteral("Objektgröße ändern");
        const CardObject before = StoredFields(doc_.Obj(doc_.SelObj), doc_.SelObj);
        CardObject after = before;
        after.x1 = dragGeometry_.x1;
        after.y1 = dragGeometry_.y1;
        after.x2 = dragGeometry_.x2;
        after.y2 = dragGeometry_.y2;
        // An unchanged result reaches the history too, but cardChanged is emitted only when
        // something differs.
        history_.Change(doc_.SelObj, before, after, text);
        Repaint();
        if (after != before) emit cardChanged();
    } else {
        // A release with no gesture running inserts an object; InsertAt returns at once when no
        // insert tool is checked.
        InsertAt(p.x(), p.y());
    }
}

void EditorTab::SurfaceDoubleClick(QMouseEvent *event)
{
    // Only the left button double-clicks; a quick pair of middle or right presses is two presses.
    if (event->button() != Qt::LeftButton) return;
    const Tobs *o = Selected();
    if (!SpeedZeiger->isChecked() || !o || o->Kind != KindText) return;
    // The flag makes SurfacePress ignore one press.
    DblClicked = true;
    EnterText();
}

void EditorTab::InsertAt(int px, int py)
{
    // The first checked insert tool decides the kind; none leaves KindFree.
    const TobsKind kind = SpeedFigur->isChecked()    ? KindFigure
                          : SpeedText->isChecked()  ? KindText
                          : SpeedBild->isChecked() ? KindImage
                          : SpeedQrCode->isChecked() ? KindQrCode
                                                     : KindFree;
    if (kind == KindFree) return;
    const ObjectKindInfo &info = *KindInfo(kind);
    // A full table is reported before any picture dialog opens.
    if (doc_.FreeSlot() == 0) {
        ShowFullTableMessage();
        return;
    }
    const ViewScale view = View();
    CardObject o;
    DibRecord dib{};
    if (info.PictureFile) {
        if (!imageChooser_) imageChooser_ = new TBMPOpenForm(context_.progPath, this);
        o.Data = ChoosePicture(Modal(), *imageChooser_);
        // An empty file name means the choice was cancelled.
        if (o.Data.isEmpty()) return;
        if (!LoadDIBit(dib, o.Data, context_.progPath)) {
            ShowMessage(this, QStringLiteral("Konnte Bild (%1) nicht Laden.").arg(o.Data), QString(),
                        QMessageBox::Critical);
            return;
        }
    }
    o.Kind = kind;
    o.KeepAspect = true;
    o.Shape = ShapeRectangle;
    // The press point becomes the first corner; x2 and y2 are set from a side length in pixels,
    // not from a second pointer position.
    o.x1 = view.ToUnits(px);
    o.y1 = view.ToUnits(py);
    if (info.InsertSidePixels == 0) {
        // A picture comes in at 10000 / dpi card units per pixel.
        const int dpi = context_.screenDpi > 0 ? context_.screenDpi : 96;
        const DibView pixels = DibView::Of(dib);
        auto side = [&](int pictureSide) {
            // With dpi 96 and Zoom equal to ScreenDiv, a 96-pixel side gives 10000 before the
            // conversion to card units.
            return TruncToInt32(10000.0L / dpi * pictureSide * doc_.Zoom / doc_.ScreenDiv);
        };
        o.x2 = view.ToUnits(side(pixels.width));
        o.y2 = view.ToUnits(side(pixels.height));
    } else {
        o.x2 = view.ToUnits(info.InsertSidePixels);
        o.y2 = view.ToUnits(info.InsertSidePixels);
    }
    o.Color = 0;
    if (kind == KindQrCode) {
        o.Data = DefaultQrContent();
        // For a code, the Shape field holds the level.
        o.Shape = kQrDefaultLevel;
        o.FillMode = 0; // with its quiet zone
    }
    // New objects take the font and colour last chosen in the font dialog.
    o.FontColor = RefFromColor(FontDialogColor);
    o.FontHeight = -TruncToInt32(std::lround(FontDialogFont.pointSizeF() * context_.screenDpi / 72.0));
    o.FontName = FontDialogFont.family();
    o.FontPitch = 0;
    o.FontStyle = StyleBits(FontDialogFont);
    o.FontSize = int32_t(FontDialogFont.pointSize());
    InsertObject(o, dib, QStringLiteral("Objekt einfügen"));
    // Every insert that gets this far switches back to the pointer tool.
    SpeedZeiger->setChecked(true);
}
