// Object commands of the Editor tab: the object menu, the property panel, the keys, the dialogs
// of the selected object, the background, undo and the clipboard. Every change of the card is
// one step of the card's history.
#include "editor/EditorTab.h"

#include "document/core/ObjectKinds.h"
#include "widgets/Modal.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "editor/ObjectMenu.h"
#include "editor/PropertyPanel.h"
#include "base/ProgramPaths.h"
#include "editor/core/CardHistory.h"
#include "editor/core/EditorHit.h"
#include "editor/core/ObjectClipboard.h"
#include "render/core/Background.h"
#include "render/core/CardRenderer.h"
#include "render/core/Colors.h"
#include "picture/Pictures.h"
#include "editor/dialogs/TBMPOpenForm.h"
#include "editor/dialogs/TEffektForm.h"
#include "editor/dialogs/TTransForm.h"
#include "editor/dialogs/TTxtForm.h"
#include "editor/dialogs/Tbkgndform.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// Slots are numbered from 1 to kMaxObjects, and 0 stands for no object. A slot counts as in use
// only when its kind is above KindFree, so a freed slot is skipped even though its record stays in
// the table.
bool InUse(const CardDocument &doc, int slot)
{
    return slot >= 1 && slot <= kMaxObjects && doc.Obj(slot).Kind > KindFree;
}

} // namespace

// Returns the primary selected object only when SelObj names a slot in use, otherwise nullptr. The
// commands below start from this and do nothing on nullptr, so a stale SelObj never reaches the
// history.
const Tobs *EditorTab::Selected() const { return InUse(doc_, doc_.SelObj) ? &doc_.Obj(doc_.SelObj) : nullptr; }

// Connects the object menu, the property panel and the Edit actions to the commands of this file,
// and keeps Undo and Redo following the history's QUndoStack. The menu, the actions and the undo
// state exist only after this has run.
void EditorTab::BuildCommands()
{
    ObjectPopup = new ObjectMenu(this);
    connect(ObjectPopup->DeleteItem, &QAction::triggered, this, &EditorTab::DeleteSelected);
    connect(ObjectPopup->CutItem, &QAction::triggered, this, &EditorTab::CutSelected);
    connect(ObjectPopup->CopyItem, &QAction::triggered, this, &EditorTab::CopySelected);
    connect(ObjectPopup->PasteItem, &QAction::triggered, this, &EditorTab::PasteObject);
    connect(ObjectPopup->DuplicateItem, &QAction::triggered, this, &EditorTab::DuplicateSelected);
    connect(ObjectPopup->FrontItem, &QAction::triggered, this, &EditorTab::ToFront);
    connect(ObjectPopup->BackItem, &QAction::triggered, this, &EditorTab::ToBack);
    connect(ObjectPopup->FarbeM, &QAction::triggered, this, [this] { ChooseColor(false); });
    connect(ObjectPopup->SchriftartM, &QAction::triggered, this, &EditorTab::ChooseFont);
    connect(ObjectPopup->EffectsItem, &QAction::triggered, this, &EditorTab::EditEffects);
    // Menu entry i passes its own index, 0 to 2, straight on as the alignment value.
    for (int i = 0; i < 3; ++i)
        connect(ObjectPopup->AlignItems[size_t(i)], &QAction::triggered, this, [this, i] { SetAlign(i); });
    connect(ObjectPopup->TransparencyItem, &QAction::triggered, this, &EditorTab::EditTransparencyOfSelected);
    // The entry flips the current flag of the selected object rather than setting a fixed value.
    connect(ObjectPopup->KeepAspectItem, &QAction::triggered, this, [this] {
        if (const Tobs *o = Selected()) SetKeepAspect(!o->KeepAspect);
    });
    connect(ObjectPopup->RotLeftItem, &QAction::triggered, this, [this] { Rotate(true); });
    connect(ObjectPopup->RotRightItem, &QAction::triggered, this, [this] { Rotate(false); });
    // The ten shape entries pass their index as the shape number, so their order must match the
    // shape numbering.
    for (int i = 0; i < 10; ++i)
        connect(ObjectPopup->ShapeItems[size_t(i)], &QAction::triggered, this, [this, i] { SetShape(i); });

    PropertyPanel *p = Panel;
    connect(p, &PropertyPanel::shapeChosen, this, &EditorTab::SetShape);
    connect(p, &PropertyPanel::fillModeChosen, this, &EditorTab::SetFillMode);
    connect(p, &PropertyPanel::lineWidthChosen, this, &EditorTab::SetLineWidth);
    connect(p, &PropertyPanel::alignChosen, this, &EditorTab::SetAlign);
    connect(p, &PropertyPanel::keepAspectChosen, this, &EditorTab::SetKeepAspect);
    connect(p, &PropertyPanel::qrContentChosen, this, &EditorTab::SetQrContent);
    connect(p, &PropertyPanel::qrLevelChosen, this, &EditorTab::SetQrLevel);
    connect(p, &PropertyPanel::qrQuietZoneChosen, this, &EditorTab::SetQrQuietZone);
    connect(p, &PropertyPanel::colorRequested, this, &EditorTab::ChooseColor);
    connect(p, &PropertyPanel::textRequested, this, &EditorTab::EnterText);
    connect(p, &PropertyPanel::fontRequested, this, &EditorTab::ChooseFont);
    connect(p, &PropertyPanel::effectsRequested, this, &EditorTab::EditEffects);
    connect(p, &PropertyPanel::transparencyRequested, this, &EditorTab::EditTransparencyOfSelected);
    connect(p, &PropertyPanel::rotateRequested, this, &EditorTab::Rotate);
    connect(p, &PropertyPanel::deleteRequested, this, &EditorTab::DeleteSelected);
    connect(p, &PropertyPanel::toFrontRequested, this, &EditorTab::ToFront);
    connect(p, &PropertyPanel::toBackRequested, this, &EditorTab::ToBack);

    // Each Edit action is parented to the tab and gets its object name, caption, shortcut and
    // status tip here.
    auto editAction = [this](const char *name, const char *caption, QKeySequence keys, const char *hint) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setStatusTip(QString::fromUtf8(hint));
        return a;
    };
    UndoItem = editAction("Rueckgaengig1", "&Rückgängig", QKeySequence::Undo, "Macht die letzte Änderung rückgängig");
    RedoItem = editAction("Wiederholen1", "&Wiederholen", QKeySequence(Qt::CTRL | Qt::Key_Y),
                          "Wiederholt die rückgängig gemachte Änderung");
    CutItem = editAction("Ausschneiden1", "&Ausschneiden", QKeySequence::Cut,
                         "Schneidet das Objekt aus und legt es in die Zwischenablage");
    CopyItem = editAction("Kopieren1", "&Kopieren", QKeySequence::Copy, "Kopiert das Objekt in die Zwischenablage");
    PasteItem = editAction("Einfuegen1", "&Einfügen", QKeySequence::Paste, "Fügt das Objekt aus der Zwischenablage ein");
    // An empty key sequence gives Duplicate no shortcut; it is reached only through the menus.
    DuplicateItem = editAction("Duplizieren1", "&Duplizieren", QKeySequence(), "Legt eine Kopie des Objekts daneben");
    connect(CutItem, &QAction::triggered, this, &EditorTab::CutSelected);
    connect(CopyItem, &QAction::triggered, this, &EditorTab::CopySelected);
    connect(PasteItem, &QAction::triggered, this, &EditorTab::PasteObject);
    connect(DuplicateItem, &QAction::triggered, this, &EditorTab::DuplicateSelected);
    // Undo and Redo drive the history's stack directly; the history's cardChanged then reports the
    // result.
    QUndoStack &stack = history_.Stack();
    connect(UndoItem, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(RedoItem, &QAction::triggered, &stack, &QUndoStack::redo);
    // Enables Undo and Redo from the stack's state and names the step each would undo or redo in
    // its status tip, or says there is nothing to do.
    auto follow = [this, &stack] {
        UndoItem->setEnabled(stack.canUndo());
        RedoItem->setEnabled(stack.canRedo());
        const QString undo = stack.undoText();
        const QString redo = stack.redoText();
        UndoItem->setStatusTip(undo.isEmpty() ? QStringLiteral("Nichts rückgängig zu machen")
                                              : QStringLiteral("Rückgängig: ") + undo);
        RedoItem->setStatusTip(redo.isEmpty() ? QStringLiteral("Nichts zu wiederholen")
                                              : QStringLiteral("Wiederholen: ") + redo);
    };
    // Both index and clean changes refresh the actions; the direct call sets them right before any
    // step exists.
    connect(&stack, &QUndoStack::indexChanged, this, follow);
    connect(&stack, &QUndoStack::cleanChanged, this, follow);
    follow();
    connect(&history_, &CardHistory::cardChanged, this, [this] {
        // An undo or redo shows the face its step changed.
        FollowShownSide();
        // While a mouse gesture is running (MouseMode not 0), the repaint and selectionChanged are
        // skipped for now.
        if (MouseMode != 0) return;
        Repaint();
        emit selectionChanged();
    });
}

// Opens the object menu only when an object is selected. Paste is enabled from the clipboard each
// time, and the surface point is mapped to screen coordinates.
void EditorTab::PopItUp(int x, int y)
{
    const Tobs *o = Selected();
    if (!o) return;
    ObjectPopup->PrepareFor(*o);
    ObjectPopup->PasteItem->setEnabled(CanPaste());
    PopupMenu(ObjectPopup, surface_->mapToGlobal(QPoint(x, y)));
}

// Every popup goes through Modal().
void EditorTab::PopupMenu(QMenu *menu, const QPoint &globalPos) { Modal().popupMenu(menu, globalPos); }

// Copies the stored fields of the selected object, lets change edit the copy and compares the two.
// When nothing differs, no step is recorded and cardChanged is not emitted. mergeId is passed on
// to history_.Change unchanged.
void EditorTab::ChangeSelected(const QString &text, const std::function<void(CardObject &)> &change, int mergeId)
{
    const Tobs *o = Selected();
    if (!o) return;
    const CardObject before = StoredFields(*o, doc_.SelObj);
    CardObject after = before;
    change(after);
    if (after == before) return;
    history_.Change(doc_.SelObj, before, after, text, mergeId);
    emit cardChanged();
}

bool EditorTab::InsertObject(CardObject fields, DibRecord picture, const QString &text)
{
    // FreeSlot gives 0 when the table is full.
    const int slot = doc_.FreeSlot();
    if (slot == 0) {
        // A picture that has no slot to go into is released here, since it never reaches the
        // history.
        if (picture.Bits || picture.Info) deldib(&picture);
        ShowFullTableMessage();
        return false;
    }
    // The fields carry their own slot number before they go into the history.
    fields.Slot = slot;
    FollowAutomaticKey(fields, picture); // a picture keyed automatically comes in with its key
    history_.Insert(slot, fields, PictureHold(picture), text);
    // The new object becomes the selection.
    Select(slot);
    Repaint();
    emit cardChanged();
    return true;
}

void EditorTab::ShowFullTableMessage()
{
    ShowMessage(this, QStringLiteral("Es wurden zuviele Objekte erstellt!"), QStringLiteral("Fehler: Kein freies Objekt mehr"),
                QMessageBox::Information);
}

// Asks for confirmation first, naming the count when several are selected; any answer other than
// Yes cancels.
void EditorTab::DeleteSelected()
{
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty()) return;
    const bool several = chosen.size() > 1;
    if (ShowMessage(this,
                    several ? QStringLiteral("Wollen Sie die %1 Elemente löschen?").arg(chosen.size())
                            : QStringLiteral("Wollen Sie das Element löschen?"),
                    several ? QStringLiteral("Elemente löschen") : QStringLiteral("Element löschen"),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    DeleteSlots(chosen, several ? QStringLiteral("Objekte löschen") : QStringLiteral("Objekt löschen"));
}

// One object is one step. Several are wrapped in BeginGroup and EndGroup so that a single undo
// brings them all back. The selection is cleared afterwards because the slots are now empty.
void EditorTab::DeleteSlots(const std::vector<int> &chosen, const QString &text)
{
    if (chosen.size() == 1) {
        history_.Delete(chosen.front(), text);
    } else {
        history_.BeginGroup(text);
        for (const int slot : chosen) history_.Delete(slot, text);
        history_.EndGroup();
    }
    Select(0);
    Repaint();
    emit cardChanged();
}

void EditorTab::ToFront()
{
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty()) return;
    if (chosen.size() == 1) {
        // Slot kMaxObjects is the last one painted, so swapping into it puts the object in front.
        history_.Exchange(doc_.SelObj, kMaxObjects, QStringLiteral("Nach vorne"));
        emit cardChanged();
        return;
    }
    // The frontmost goes to the last slot, the next below it, and so on: their order stays.
    std::vector<int> moved;
    history_.BeginGroup(QStringLiteral("Nach vorne"));
    int target = kMaxObjects;
    // Walks the chosen slots from the back; with slots 3 and 7 chosen, 7 goes to kMaxObjects and 3
    // to kMaxObjects−1.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it, --target) {
        history_.Exchange(*it, target, QStringLiteral("Nach vorne"));
        moved.push_back(target);
    }
    history_.EndGroup();
    // The selection follows the objects to their new slots.
    SelectSlots(moved);
    emit cardChanged();
}

void EditorTab::ToBack()
{
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty()) return;
    if (chosen.size() == 1) {
        history_.Exchange(doc_.SelObj, 1, QStringLiteral("Nach hinten"));
        emit cardChanged();
        return;
    }
    std::vector<int> moved;
    history_.BeginGroup(QStringLiteral("Nach hinten"));
    int target = 1;
    // Fills slots from 1 upwards in the order of the chosen slots; with 4 and 9 chosen, 4 goes to
    // slot 1 and 9 to slot 2.
    for (const int slot : chosen) {
        history_.Exchange(slot, target, QStringLiteral("Nach hinten"));
        moved.push_back(target++);
    }
    history_.EndGroup();
    SelectSlots(moved);
    emit cardChanged();
}

void EditorTab::SetShape(int shape)
{
    ChangeSelected(QStringLiteral("Form ändern"), [shape](CardObject &o) { o.Shape = shape; });
}

void EditorTab::SetFillMode(int fillMode)
{
    ChangeSelected(QStringLiteral("Füllung ändern"), [fillMode](CardObject &o) { o.FillMode = fillMode; });
}

void EditorTab::SetLineWidth(int width)
{
    // The only setter here that passes MergePanel as the merge id to the history.
    ChangeSelected(QStringLiteral("Linienstärke ändern"), [width](CardObject &o) { o.LineWidth = width; }, MergePanel);
}

void EditorTab::SetAlign(int align)
{
    ChangeSelected(QStringLiteral("Ausrichtung ändern"), [align](CardObject &o) { o.Align = align; });
}

void EditorTab::SetKeepAspect(bool keep)
{
    ChangeSelected(QStringLiteral("Seitenverhältnis ändern"), [keep](CardObject &o) { o.KeepAspect = keep; });
}

// outline picks Color2, otherwise Color. The dialog opens on the primary object's colour, and
// cancelling changes nothing.
void EditorTab::ChooseColor(bool outline)
{
    const Tobs *o = Selected();
    if (!o) return;
    QColor colour = ColorFromRef(outline ? o->Color2 : o->Color);
    if (!Modal().chooseColor(this, colour)) return;
    const uint32_t ref = RefFromColor(colour);
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.size() > 1) {
        // Several objects take the colour together, as one step.
        std::vector<SlotChange> changes;
        // Each slot keeps its own before and after, with only the chosen colour field changed.
        for (const int slot : chosen) {
            SlotChange c{slot, StoredFields(doc_.Obj(slot), slot), {}};
            c.after = c.before;
            (outline ? c.after.Color2 : c.after.Color) = ref;
            changes.push_back(std::move(c));
        }
        history_.ChangeMany(std::move(changes), doc_.SelObj,
                            outline ? QStringLiteral("Umrandungsfarbe ändern") : QStringLiteral("Farbe ändern"));
        // Restores the multiple selection after the combined step.
        multi_.Assign(chosen);
        Repaint();
        emit cardChanged();
        return;
    }
    ChangeSelected(outline ? QStringLiteral("Umrandungsfarbe ändern") : QStringLiteral("Farbe ändern"),
                   [outline, ref](CardObject &f) { (outline ? f.Color2 : f.Color) = ref; });
}

void EditorTab::ChooseFont()
{
    const Tobs *o = Selected();
    if (!o) return;
    // An object without a font name opens the dialog on the family of the last font chosen.
    QFont font(o->FontName.isEmpty() ? FontDialogFont.family() : o->FontName);
    // The size wins over the height.
    if (o->FontSize > 0) font.setPointSize(o->FontSize);
    else if (o->FontHeight != 0) font.setPixelSize(std::abs(o->FontHeight));
    // The style bits of the object become the dialog's bold, italic, underline and strike-out.
    font.setBold(o->FontStyle & FontBold);
    font.setItalic(o->FontStyle & FontItalic);
    font.setUnderline(o->FontStyle & FontUnderline);
    font.setStrikeOut(o->FontStyle & FontStrikeOut);
    if (!Modal().chooseFont(this, font)) return;
    // The chosen font is remembered; InsertAt gives new objects this font.
    FontDialogFont = font;
    // Falls back to 96 dpi when the screen gives none.
    const int dpi = context_.screenDpi > 0 ? context_.screenDpi : 96;
    ChangeSelected(QStringLiteral("Schriftart ändern"), [&font, dpi](CardObject &f) {
        f.FontName = font.family();
        // Keeps the point size when the dialog has one; a 16-pixel font at 96 dpi becomes 16 × 72
        // / 96 = 12 pt.
        f.FontSize = font.pointSize() > 0 ? font.pointSize() : TruncToInt32(font.pixelSize() * 72.0 / dpi);
        // The height is the size back in pixels, stored negative: 12 pt at 96 dpi gives −16.
        f.FontHeight = -TruncToInt32(std::lround(double(f.FontSize) * dpi / 72.0));
        f.FontStyle = uint8_t((font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) |
                              (font.underline() ? FontUnderline : 0) | (font.strikeOut() ? FontStrikeOut : 0));
    });
}

void EditorTab::EditEffects()
{
    const Tobs *o = Selected();
    if (!o) return;
    CardObject fields = StoredFields(*o, doc_.SelObj);
    // The dialog edits a copy of all stored fields, and the whole record replaces the old one. A
    // dialog that changed nothing leaves ChangeSelected nothing to record.
    if (!EditTextEffects(Modal(), this, fields)) return;
    ChangeSelected(QStringLiteral("Texteffekte ändern"), [&fields](CardObject &f) { f = fields; });
}

void EditorTab::EditTransparencyOfSelected()
{
    const Tobs *o = Selected();
    if (!o) return;
    CardObject fields = StoredFields(*o, doc_.SelObj);
    if (!EditTransparency(Modal(), this, fields)) return;
    FollowAutomaticKey(fields, o->Dib()); // "automatic" records the key in the same step
    ChangeSelected(QStringLiteral("Transparenz ändern"), [&fields](CardObject &f) { f = fields; });
}

void EditorTab::EnterText()
{
    const Tobs *o = Selected();
    // Only text objects have text to edit here.
    if (!o || o->Kind != KindText) return;
    QString text = o->Data;
    if (!EditTextNow(Modal(), this, text)) return;
    ChangeSelected(QStringLiteral("Text ändern"), [&text](CardObject &f) { f.Data = text; });
}

void EditorTab::Rotate(bool left)
{
    if (!Selected()) return;
    // Rotation goes straight to the history without the equality check of ChangeSelected, so
    // cardChanged is always emitted.
    history_.Rotate(doc_.SelObj, left);
    emit cardChanged();
}

void EditorTab::ChooseBackgroundPicture()
{
    // The background form and the picture chooser are made on first use and then kept; InsertAt
    // shares the same chooser.
    if (!backgroundForm_) {
        if (!imageChooser_) imageChooser_ = new TBMPOpenForm(context_.progPath, this);
        backgroundForm_ = new Tbkgndform(context_.progPath, this, imageChooser_);
    }
    // The dialog starts from the mode, file and picture of the face now shown.
    CardBackgroundChoice choice(doc_.Face().BkMode, doc_.Face().BkFile, doc_.Face().BkDib);
    if (!ChooseBackground(Modal(), *backgroundForm_, choice)) return;
    // When the picture is unchanged, the new state carries no picture and the history is told so
    // through same.
    const bool same = SameDibPicture(choice.BkDib(), doc_.Face().BkDib);
    BackgroundState state;
    state.BkMode = choice.BkMode;
    state.BkFile = choice.BkFile;
    // A new picture is taken over only when the choice owns it.
    if (!same && choice.OwnsPicture()) state.Picture = PictureHold(choice.TakePicture());
    history_.SetBackground(std::move(state), same, QStringLiteral("Hintergrundbild ändern"));
    Repaint();
    emit cardChanged();
}

void EditorTab::FillEditMenu(QMenu *edit)
{
    edit->addAction(UndoItem);
    edit->addAction(RedoItem);
    edit->addSeparator();
    for (QAction *a : {CutItem, CopyItem, PasteItem, DuplicateItem}) edit->addAction(a);
    edit->addAction(SelectAllItem);
    edit->addSeparator();
    edit->addAction(SeiteWechseln);
    // Enabling is worked out each time the menu opens, since the selection and the clipboard
    // change in between.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const bool selected = Selected() != nullptr;
        CutItem->setEnabled(selected);
        CopyItem->setEnabled(selected);
        DuplicateItem->setEnabled(selected);
        PasteItem->setEnabled(CanPaste());
    });
}

// Returns true for a key it has handled, false to leave the key to the caller.
bool EditorTab::EditorKeyPress(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl) {
        // Ctrl+arrows move the selection by 1 mm, with Shift by 0.1 mm.
        const int32_t step = NudgeStep(event->modifiers() & Qt::ShiftModifier);
        switch (event->key()) {
        case Qt::Key_Left: NudgeSelected(-step, 0); return true;
        case Qt::Key_Right: NudgeSelected(step, 0); return true;
        case Qt::Key_Up: NudgeSelected(0, -step); return true;
        case Qt::Key_Down: NudgeSelected(0, step); return true;
        default: break;
        }
    }
    // Every key except a bare Control or Shift bumps nudgeRun_; the Ctrl+arrow nudges return
    // before this line. SurfacePress bumps it as well.
    if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Shift) ++nudgeRun_;
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        DeleteSelected();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Without a selection the keys are consumed and nothing happens.
        if (doc_.SelObj <= 0) return true;
        // Back to front in paint order, cycling, up to the next slot in use.
        const int start = doc_.SelObj;
        int slot = start;
        do {
            // Steps to the next slot, from kMaxObjects back to 1. If no other slot is in use, the
            // loop comes back to start and the same object stays selected. Up and Down take the
            // same step.
            slot = slot % kMaxObjects + 1;
        } while (slot != start && !InUse(doc_, slot));
        Select(slot);
        Repaint();
        return true;
    }
    default:
        return false;
    }
}
