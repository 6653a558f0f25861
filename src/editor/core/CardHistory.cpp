/*
 * Keeps the card's undo history as a QUndoStack of steps, each of which moves a piece of the card
 * between the document and a value the step holds. Pictures out of the document are owned by a
 * PictureHold, which frees them with deldib unless it has handed them on; TakePicture and
 * PutPicture move them between objects and holds. Each face step remembers the face shown when it
 * was made and shows that face before changing it. CardHistory's methods only build steps and push
 * them; QUndoStack::push runs the step's redo at once, so the change happens through the step.
 */
#include "editor/core/CardHistory.h"

#include "document/core/ObjectKinds.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "picture/Pictures.h"
#include "picture/TransparentKey.h"

#include <QUndoCommand>

#include <utility>

// Frees the picture only while the hold still owns one; after Release it holds a default record
// and frees nothing.
PictureHold::~PictureHold()
{
    if (!Empty()) deldib(&picture_);
}

// The other hold gives up its picture, so exactly one of the two frees it.
PictureHold::PictureHold(PictureHold &&other) noexcept : picture_(other.Release()) {}

PictureHold &PictureHold::operator=(PictureHold &&other) noexcept
{
    // Without this check a self-move would free its own picture and then take the freed record
    // back.
    if (this != &other) {
        if (!Empty()) deldib(&picture_);
        picture_ = other.Release();
    }
    return *this;
}

// Hands ownership to the caller and leaves a default record behind.
DibRecord PictureHold::Release()
{
    const DibRecord out = picture_;
    picture_ = DibRecord{};
    return out;
}

PictureHold TakePicture(Tobs &object)
{
    // The object's record is cleared right after, so the picture has one owner, the hold.
    PictureHold held(object.Dib());
    object.Dib() = DibRecord{};
    return held;
}

void PutPicture(Tobs &object, PictureHold &picture)
{
    // The object's current picture is freed first; the hold is left empty.
    object.ReleasePicture();
    object.Dib() = picture.Release();
}

namespace {

// A face's background moved out into a value, and a value moved in.
BackgroundState TakeBackground(CardFace &face)
{
    // Mode and file name are copied; only the picture is moved out.
    BackgroundState state;
    state.BkMode = face.BkMode;
    state.BkFile = face.BkFile;
    state.Picture = PictureHold(face.BkDib);
    face.BkDib = DibRecord{};
    return state;
}

void PutBackground(CardFace &face, BackgroundState &state)
{
    // The face's present background is freed before the held one takes its place.
    face.ReleaseBackground();
    face.BkMode = state.BkMode;
    face.BkFile = state.BkFile;
    face.BkDib = state.Picture.Release();
}

// A step on one face of the card: it remembers the face shown when it was made and changes
// that face on undo and redo, showing it first, so the user sees what changed even when the
// other face was shown meanwhile (showing a face drops the selection).
class FaceCommand : public QUndoCommand {
public:
    // The face is fixed here, at construction, not at the first redo.
    FaceCommand(CardDocument &doc, const QString &text) : QUndoCommand(text), doc_(doc), side_(doc.ShownSide()) {}

protected:
    // The step's face, shown.
    CardFace &Face()
    {
        doc_.ShowSide(side_);
        return doc_.Face(side_);
    }
    CardDocument &doc_;
    const CardSide side_;
};

// Steps that only swap a held value with the document's: redo and undo are the same swap.
class SwapCommand : public FaceCommand {
public:
    SwapCommand(CardDocument &doc, const QString &text) : FaceCommand(doc, text) {}
    // The first swap happens on push: the held value goes into the document and the document's
    // value into the step.
    void undo() override { Swap(); }
    void redo() override { Swap(); }

protected:
    virtual void Swap() = 0;
};

class InsertCommand : public FaceCommand {
public:
    InsertCommand(CardDocument &doc, int slot, const CardObject &fields, PictureHold picture, const QString &text)
        : FaceCommand(doc, text), slot_(slot), fields_(fields), picture_(std::move(picture))
    {
        // The stored fields carry the slot they are put back into.
        fields_.Slot = slot;
    }
    void redo() override
    {
        Tobs &o = Face().Obj(slot_);
        PutStoredFields(o, fields_);
        PutPicture(o, picture_);
        // A redone insert selects the inserted object.
        doc_.SelObj = slot_;
    }
    void undo() override
    {
        Tobs &o = Face().Obj(slot_);
        // The picture goes back into the step, so a later redo can put the same picture in again;
        // the selection is dropped only if it was this slot.
        picture_ = TakePicture(o);
        o.Kind = KindFree;
        if (doc_.SelObj == slot_) doc_.SelObj = 0;
    }

protected:
    int slot_;
    CardObject fields_;
    PictureHold picture_;
};

// Deleting is inserting backwards.
class DeleteCommand : public InsertCommand {
public:
    // The fields are copied now with an empty hold; the first redo, which is InsertCommand::undo,
    // takes the picture into the hold, and undo puts both back.
    DeleteCommand(CardDocument &doc, int slot, const QString &text)
        : InsertCommand(doc, slot, StoredFields(doc.Obj(slot), slot), PictureHold(), text)
    {
    }
    void redo() override { InsertCommand::undo(); }
    void undo() override { InsertCommand::redo(); }
};

class ChangeCommand : public FaceCommand {
public:
    ChangeCommand(CardDocument &doc, int slot, const CardObject &before, const CardObject &after, const QString &text,
                  int mergeId)
        : FaceCommand(doc, text), slot_(slot), before_(before), after_(after), mergeId_(mergeId)
    {
    }
    void redo() override { Put(after_); }
    void undo() override { Put(before_); }
    // QUndoStack tries mergeWith only on consecutive steps with the same id; an id of -1 never
    // merges.
    int id() const override { return mergeId_; }
    // The merged step keeps its own before_ and takes the newer after_: three consecutive changes
    // of slot 4 with the same id and text become one step whose undo returns slot 4 to how it was
    // before the first.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const ChangeCommand *>(other);
        if (!next || next->side_ != side_ || next->slot_ != slot_ || next->text() != text()) return false;
        after_ = next->after_;
        return true;
    }

private:
    void Put(const CardObject &fields)
    {
        PutStoredFields(Face().Obj(slot_), fields);
        doc_.SelObj = slot_;
    }
    int slot_;
    CardObject before_;
    CardObject after_;
    int mergeId_;
};

class ChangeManyCommand : public FaceCommand {
public:
    ChangeManyCommand(CardDocument &doc, std::vector<SlotChange> changes, int selected, const QString &text,
                      int mergeId, int run)
        : FaceCommand(doc, text), changes_(std::move(changes)), selected_(selected), mergeId_(mergeId), run_(run)
    {
    }
    void redo() override { Put(true); }
    void undo() override { Put(false); }
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const ChangeManyCommand *>(other);
        // Besides side, text and run, both steps must change the same slots in the same order,
        // because after values are copied by position.
        if (!next || next->side_ != side_ || next->run_ != run_ || next->text() != text() ||
            next->changes_.size() != changes_.size())
            return false;
        for (size_t i = 0; i < changes_.size(); ++i)
            if (next->changes_[i].slot != changes_[i].slot) return false;
        for (size_t i = 0; i < changes_.size(); ++i) changes_[i].after = next->changes_[i].after;
        return true;
    }

private:
    void Put(bool after)
    {
        CardFace &face = Face();
        for (const SlotChange &c : changes_) PutStoredFields(face.Obj(c.slot), after ? c.after : c.before);
        // Redo and undo both set the same selection.
        doc_.SelObj = selected_;
    }
    std::vector<SlotChange> changes_;
    int selected_;
    int mergeId_;
    int run_;
};

class ExchangeCommand : public SwapCommand {
public:
    ExchangeCommand(CardDocument &doc, int a, int b, const QString &text) : SwapCommand(doc, text), a_(a), b_(b) {}

private:
    void Swap() override
    {
        Face().SwapSlots(a_, b_);
        // The selection follows the object that moved.
        if (doc_.SelObj == a_) doc_.SelObj = b_;
        else if (doc_.SelObj == b_) doc_.SelObj = a_;
    }
    int a_;
    int b_;
};

class RotateCommand : public FaceCommand {
public:
    RotateCommand(CardDocument &doc, int slot, bool left)
        : FaceCommand(doc, left ? QStringLiteral("Nach links rotieren") : QStringLiteral("Nach rechts rotieren")),
          slot_(slot), left_(left), before_(StoredFields(doc.Obj(slot), slot))
    {
        // The turned geometry at the zoom in force now: width from the old height in view
        // pixels and the other way round, each back into card units.
        after_ = before_;
        // Only picture kinds are resized, and only with a zoom to divide by: a picture 100 view
        // pixels wide and 50 high at Zoom 2 and ScreenDiv 208 gets x2 = 50 / 2 * 208 = 5200 and y2
        // = 100 / 2 * 208 = 10400.
        if (HasPictureFile(before_.Kind) && doc.Zoom != 0) {
            const int32_t width = UnitsToScreen(before_.x2, doc.Zoom, doc.ScreenDiv);
            const int32_t height = UnitsToScreen(before_.y2, doc.Zoom, doc.ScreenDiv);
            after_.x2 = TruncToInt32(static_cast<long double>(height) / doc.Zoom * doc.ScreenDiv);
            after_.y2 = TruncToInt32(static_cast<long double>(width) / doc.Zoom * doc.ScreenDiv);
        }
        // Below 0 becomes 3, above 3 becomes 0 (a stored value out of range counts on from there).
        after_.Rotation = left ? before_.Rotation - 1 : before_.Rotation + 1;
        // Turning 0 left gives -1, shown as 3; turning 3 right gives 4, shown as 0; a stored 7
        // turned right gives 8, shown as 0.
        if (after_.Rotation < 0) after_.Rotation = 3;
        if (after_.Rotation > 3) after_.Rotation = 0;
    }
    void redo() override { Turn(left_, after_); }
    void undo() override { Turn(!left_, before_); }

private:
    // Undo turns the picture back the other way and restores before_; only on redo is after_'s
    // automatic key taken from the turned picture again, overwriting after_ in place.
    void Turn(bool left, CardObject &fields)
    {
        Tobs &o = Face().Obj(slot_);
        if (HasPictureFile(o.Kind)) {
            if (left) RotLeft(o.Dib());
            else RotRight(o.Dib());
            // A turned picture has another bottom-left pixel: the automatic key follows it.
            if (&fields == &after_) FollowAutomaticKey(fields, o.Dib());
        }
        PutStoredFields(o, fields);
        doc_.SelObj = slot_;
    }
    int slot_;
    bool left_;
    CardObject before_;
    CardObject after_;
};

class BackgroundCommand : public SwapCommand {
public:
    BackgroundCommand(CardDocument &doc, BackgroundState state, bool samePicture, const QString &text)
        : SwapCommand(doc, text), other_(std::move(state)), samePicture_(samePicture)
    {
    }

private:
    void Swap() override
    {
        CardFace &face = Face();
        // With the same picture only mode and name are exchanged, so the picture is neither freed
        // nor moved.
        if (samePicture_) {
            // Only mode and name change: the picture stays in the document.
            std::swap(face.BkMode, other_.BkMode);
            std::swap(face.BkFile, other_.BkFile);
            return;
        }
        // The document's background is taken out before the held one goes in, then kept for the
        // next swap.
        BackgroundState current = TakeBackground(face);
        PutBackground(face, other_);
        other_ = std::move(current);
    }
    BackgroundState other_;
    bool samePicture_;
};

// The format belongs to the whole card: its step shows no face of its own.
class FormatCommand : public QUndoCommand {
public:
    FormatCommand(CardDocument &doc, const TEttType &format, const QString &text)
        : QUndoCommand(text), doc_(doc), other_(format)
    {
    }
    void undo() override { Swap(); }
    void redo() override { Swap(); }

private:
    void Swap()
    {
        // Swapping the format changes the card size, so it is computed anew on both undo and redo.
        std::swap(doc_.EttType, other_);
        doc_.ComputeCardSize();
    }
    CardDocument &doc_;
    TEttType other_;
};

// One face of the card: what applying a template replaces.
struct CardSnapshot {
    // Each entry carries its own slot, which PutSnapshot uses to put it back.
    std::vector<CardObject> Objects; // the used slots
    std::vector<PictureHold> Pictures; // parallel to Objects
    BackgroundState Background;
    double Zoom = 1.0;
    double ScreenDiv = 208;
    int32_t SelObj = 0;
};

// Moves a face out of a document into a snapshot (the face keeps its objects' fields but no
// pictures).
CardSnapshot TakeSnapshot(CardDocument &doc, CardFace &face)
{
    CardSnapshot s;
    // The face keeps its fields, but each object's picture moves into the snapshot alongside its
    // fields.
    for (auto [slot, o] : face.Objects()) {
        s.Objects.push_back(StoredFields(o, slot));
        s.Pictures.push_back(TakePicture(o));
    }
    s.Background = TakeBackground(face);
    s.Zoom = doc.Zoom;
    s.ScreenDiv = doc.ScreenDiv;
    s.SelObj = doc.SelObj;
    return s;
}

void PutSnapshot(CardDocument &doc, CardFace &face, CardSnapshot &snapshot)
{
    // Every used slot is emptied and its picture freed first, so slots the snapshot does not use
    // end up free.
    for (auto [slot, o] : face.Objects()) {
        o.ReleasePicture();
        o.Kind = KindFree;
    }
    for (size_t i = 0; i < snapshot.Objects.size(); ++i) {
        Tobs &o = face.Obj(snapshot.Objects[i].Slot);
        PutStoredFields(o, snapshot.Objects[i]);
        PutPicture(o, snapshot.Pictures[i]);
    }
    PutBackground(face, snapshot.Background);
    doc.Zoom = snapshot.Zoom;
    doc.ScreenDiv = snapshot.ScreenDiv;
    doc.SelObj = snapshot.SelObj;
}

// Holds the face that is not in the document: the new one until the first redo, then the old.
class ReplaceCommand : public SwapCommand {
public:
    ReplaceCommand(CardDocument &doc, CardSnapshot replacement, const QString &text)
        : SwapCommand(doc, text), other_(std::move(replacement))
    {
    }

private:
    void Swap() override
    {
        CardFace &face = Face();
        // The face in the document is taken out before the held one goes in, and is then held for
        // the next swap.
        CardSnapshot current = TakeSnapshot(doc_, face);
        PutSnapshot(doc_, face, other_);
        other_ = std::move(current);
    }
    CardSnapshot other_;
};

} // namespace

void FollowAutomaticKey(CardObject &fields, const DibRecord &picture)
{
    // Only images with automatic transparency follow; the key lives in LineWidth and stays as it
    // was when no key is found.
    if (fields.Kind == KindImage && fields.AutoTransp)
        fields.LineWidth = AutoTransparentKey(picture).value_or(fields.LineWidth);
}

CardHistory::CardHistory(CardDocument &doc, QObject *parent) : QObject(parent), doc_(doc)
{
    // Beyond 200 steps QUndoStack drops the oldest.
    stack_.setUndoLimit(200);
    // Every push, undo and redo moves the index, so each reports cardChanged.
    connect(&stack_, &QUndoStack::indexChanged, this, &CardHistory::cardChanged);
}

CardHistory::~CardHistory()
{
    // Steps hold pictures; they go before the document they point into, without telling anyone.
    stack_.blockSignals(true);
    stack_.clear();
}

void CardHistory::Insert(int slot, const CardObject &fields, PictureHold picture, const QString &text)
{
    stack_.push(new InsertCommand(doc_, slot, fields, std::move(picture), text));
}

void CardHistory::Change(int slot, const CardObject &before, const CardObject &after, const QString &text, int mergeId)
{
    // A change that changes nothing makes no step.
    if (before == after) return;
    stack_.push(new ChangeCommand(doc_, slot, before, after, text, mergeId));
}

void CardHistory::ChangeMany(std::vector<SlotChange> changes, int selected, const QString &text, int mergeId, int run)
{
    // Entries whose before and after are equal are dropped; when none are left, no step is made.
    std::erase_if(changes, [](const SlotChange &c) { return c.before == c.after; });
    if (changes.empty()) return;
    stack_.push(new ChangeManyCommand(doc_, std::move(changes), selected, text, mergeId, run));
}

void CardHistory::Delete(int slot, const QString &text) { stack_.push(new DeleteCommand(doc_, slot, text)); }

void CardHistory::Exchange(int a, int b, const QString &text)
{
    // Exchanging a slot with itself makes no step.
    if (a == b) return;
    stack_.push(new ExchangeCommand(doc_, a, b, text));
}

// The turned size is worked out now, at the zoom in force when the step is made.
void CardHistory::Rotate(int slot, bool left) { stack_.push(new RotateCommand(doc_, slot, left)); }

void CardHistory::SetBackground(BackgroundState state, bool samePicture, const QString &text)
{
    stack_.push(new BackgroundCommand(doc_, std::move(state), samePicture, text));
}

void CardHistory::SetFormat(const TEttType &format, const QString &text)
{
    stack_.push(new FormatCommand(doc_, format, text));
}

void CardHistory::ReplaceCard(CardDocument &built, const QString &text)
{
    // The built document's face is moved into the step, leaving it fields without pictures;
    // pushing puts it into this document's face that is shown now.
    stack_.push(new ReplaceCommand(doc_, TakeSnapshot(built, built.Face()), text));
}
