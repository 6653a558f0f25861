#include "editor/core/CardHistory.h"

#include "document/core/ObjectKinds.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "picture/Pictures.h"
#include "picture/TransparentKey.h"

#include <QUndoCommand>

#include <utility>

PictureHold::~PictureHold()
{
    if (!Empty()) deldib(&picture_);
}

PictureHold::PictureHold(PictureHold &&other) noexcept : picture_(other.Release()) {}

PictureHold &PictureHold::operator=(PictureHold &&other) noexcept
{
    if (this != &other) {
        if (!Empty()) deldib(&picture_);
        picture_ = other.Release();
    }
    return *this;
}

DibRecord PictureHold::Release()
{
    const DibRecord out = picture_;
    picture_ = DibRecord{};
    return out;
}

PictureHold TakePicture(Tobs &object)
{
    PictureHold held(object.Dib);
    object.Dib = DibRecord{};
    return held;
}

void PutPicture(Tobs &object, PictureHold &picture)
{
    object.ReleasePicture();
    object.Dib = picture.Release();
}

namespace {

// The document's background moved out into a value, and a value moved in.
BackgroundState TakeBackground(CardDocument &doc)
{
    BackgroundState state;
    state.BkMode = doc.Face().BkMode;
    state.BkFile = doc.Face().BkFile;
    state.Picture = PictureHold(doc.Face().BkDib);
    doc.Face().BkDib = DibRecord{};
    return state;
}

void PutBackground(CardDocument &doc, BackgroundState &state)
{
    doc.Face().ReleaseBackground();
    doc.Face().BkMode = state.BkMode;
    doc.Face().BkFile = state.BkFile;
    doc.Face().BkDib = state.Picture.Release();
}

// Steps that only swap a held value with the document's: redo and undo are the same swap.
class SwapCommand : public QUndoCommand {
public:
    explicit SwapCommand(const QString &text) : QUndoCommand(text) {}
    void undo() override { Swap(); }
    void redo() override { Swap(); }

protected:
    virtual void Swap() = 0;
};

class InsertCommand : public QUndoCommand {
public:
    InsertCommand(CardDocument &doc, int slot, const CardObject &fields, PictureHold picture, const QString &text)
        : QUndoCommand(text), doc_(doc), slot_(slot), fields_(fields), picture_(std::move(picture))
    {
        fields_.Slot = slot;
    }
    void redo() override
    {
        Tobs &o = doc_.Obj(slot_);
        PutStoredFields(o, fields_);
        PutPicture(o, picture_);
        doc_.SelObj = slot_;
    }
    void undo() override
    {
        Tobs &o = doc_.Obj(slot_);
        picture_ = TakePicture(o);
        o.Kind = KindFree;
        if (doc_.SelObj == slot_) doc_.SelObj = 0;
    }

protected:
    CardDocument &doc_;
    int slot_;
    CardObject fields_;
    PictureHold picture_;
};

// Deleting is inserting backwards.
class DeleteCommand : public InsertCommand {
public:
    DeleteCommand(CardDocument &doc, int slot, const QString &text)
        : InsertCommand(doc, slot, StoredFields(doc.Obj(slot), slot), PictureHold(), text)
    {
    }
    void redo() override { InsertCommand::undo(); }
    void undo() override { InsertCommand::redo(); }
};

class ChangeCommand : public QUndoCommand {
public:
    ChangeCommand(CardDocument &doc, int slot, const CardObject &before, const CardObject &after, const QString &text,
                  int mergeId)
        : QUndoCommand(text), doc_(doc), slot_(slot), before_(before), after_(after), mergeId_(mergeId)
    {
    }
    void redo() override { Put(after_); }
    void undo() override { Put(before_); }
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const ChangeCommand *>(other);
        if (!next || next->slot_ != slot_ || next->text() != text()) return false;
        after_ = next->after_;
        return true;
    }

private:
    void Put(const CardObject &fields)
    {
        PutStoredFields(doc_.Obj(slot_), fields);
        doc_.SelObj = slot_;
    }
    CardDocument &doc_;
    int slot_;
    CardObject before_;
    CardObject after_;
    int mergeId_;
};

class ExchangeCommand : public SwapCommand {
public:
    ExchangeCommand(CardDocument &doc, int a, int b, const QString &text)
        : SwapCommand(text), doc_(doc), a_(a), b_(b)
    {
    }

private:
    void Swap() override
    {
        doc_.Face().SwapSlots(a_, b_);
        if (doc_.SelObj == a_) doc_.SelObj = b_;
        else if (doc_.SelObj == b_) doc_.SelObj = a_;
    }
    CardDocument &doc_;
    int a_;
    int b_;
};

class RotateCommand : public QUndoCommand {
public:
    RotateCommand(CardDocument &doc, int slot, bool left)
        : QUndoCommand(left ? QStringLiteral("Nach links rotieren") : QStringLiteral("Nach rechts rotieren")),
          doc_(doc), slot_(slot), left_(left), before_(StoredFields(doc.Obj(slot), slot))
    {
        // The turned geometry at the zoom in force now: width from the old height in view
        // pixels and the other way round, each back into card units.
        after_ = before_;
        if (HasPictureFile(before_.Kind) && doc.Zoom != 0) {
            const int32_t width = UnitsToScreen(before_.x2, doc.Zoom, doc.ScreenDiv);
            const int32_t height = UnitsToScreen(before_.y2, doc.Zoom, doc.ScreenDiv);
            after_.x2 = TruncToInt32(static_cast<long double>(height) / doc.Zoom * doc.ScreenDiv);
            after_.y2 = TruncToInt32(static_cast<long double>(width) / doc.Zoom * doc.ScreenDiv);
        }
        // Below 0 becomes 3, above 3 becomes 0 (a stored value out of range counts on from there).
        after_.Rotation = left ? before_.Rotation - 1 : before_.Rotation + 1;
        if (after_.Rotation < 0) after_.Rotation = 3;
        if (after_.Rotation > 3) after_.Rotation = 0;
    }
    void redo() override { Turn(left_, after_); }
    void undo() override { Turn(!left_, before_); }

private:
    void Turn(bool left, CardObject &fields)
    {
        Tobs &o = doc_.Obj(slot_);
        if (HasPictureFile(o.Kind)) {
            if (left) RotLeft(o.Dib);
            else RotRight(o.Dib);
            // A turned picture has another bottom-left pixel: the automatic key follows it.
            if (&fields == &after_) FollowAutomaticKey(fields, o.Dib);
        }
        PutStoredFields(o, fields);
        doc_.SelObj = slot_;
    }
    CardDocument &doc_;
    int slot_;
    bool left_;
    CardObject before_;
    CardObject after_;
};

class BackgroundCommand : public SwapCommand {
public:
    BackgroundCommand(CardDocument &doc, BackgroundState state, bool samePicture, const QString &text)
        : SwapCommand(text), doc_(doc), other_(std::move(state)), samePicture_(samePicture)
    {
    }

private:
    void Swap() override
    {
        if (samePicture_) {
            // Only mode and name change: the picture stays in the document.
            std::swap(doc_.Face().BkMode, other_.BkMode);
            std::swap(doc_.Face().BkFile, other_.BkFile);
            return;
        }
        BackgroundState current = TakeBackground(doc_);
        PutBackground(doc_, other_);
        other_ = std::move(current);
    }
    CardDocument &doc_;
    BackgroundState other_;
    bool samePicture_;
};

class FormatCommand : public SwapCommand {
public:
    FormatCommand(CardDocument &doc, const TEttType &format, const QString &text)
        : SwapCommand(text), doc_(doc), other_(format)
    {
    }

private:
    void Swap() override
    {
        std::swap(doc_.EttType, other_);
        doc_.ComputeCardSize();
    }
    CardDocument &doc_;
    TEttType other_;
};

// The whole card: what applying a template replaces.
struct CardSnapshot {
    std::vector<CardObject> Objects; // the used slots
    std::vector<PictureHold> Pictures; // parallel to Objects
    BackgroundState Background;
    double Zoom = 1.0;
    double ScreenDiv = 208;
    int32_t SelObj = 0;
};

// Moves the whole card out of a document into a snapshot (the document keeps its objects'
// fields but no pictures).
CardSnapshot TakeSnapshot(CardDocument &doc)
{
    CardSnapshot s;
    for (auto [slot, o] : doc.Face().Objects()) {
        s.Objects.push_back(StoredFields(o, slot));
        s.Pictures.push_back(TakePicture(o));
    }
    s.Background = TakeBackground(doc);
    s.Zoom = doc.Zoom;
    s.ScreenDiv = doc.ScreenDiv;
    s.SelObj = doc.SelObj;
    return s;
}

void PutSnapshot(CardDocument &doc, CardSnapshot &snapshot)
{
    for (auto [slot, o] : doc.Face().Objects()) {
        o.ReleasePicture();
        o.Kind = KindFree;
    }
    for (size_t i = 0; i < snapshot.Objects.size(); ++i) {
        Tobs &o = doc.Obj(snapshot.Objects[i].Slot);
        PutStoredFields(o, snapshot.Objects[i]);
        PutPicture(o, snapshot.Pictures[i]);
    }
    PutBackground(doc, snapshot.Background);
    doc.Zoom = snapshot.Zoom;
    doc.ScreenDiv = snapshot.ScreenDiv;
    doc.SelObj = snapshot.SelObj;
}

// Holds the card that is not in the document: the new one until the first redo, then the old.
class ReplaceCommand : public SwapCommand {
public:
    ReplaceCommand(CardDocument &doc, CardSnapshot replacement, const QString &text)
        : SwapCommand(text), doc_(doc), other_(std::move(replacement))
    {
    }

private:
    void Swap() override
    {
        CardSnapshot current = TakeSnapshot(doc_);
        PutSnapshot(doc_, other_);
        other_ = std::move(current);
    }
    CardDocument &doc_;
    CardSnapshot other_;
};

} // namespace

void FollowAutomaticKey(CardObject &fields, const DibRecord &picture)
{
    if (fields.Kind == KindImage && fields.AutoTransp)
        fields.LineWidth = AutoTransparentKey(picture).value_or(fields.LineWidth);
}

CardHistory::CardHistory(CardDocument &doc, QObject *parent) : QObject(parent), doc_(doc)
{
    stack_.setUndoLimit(200);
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
    if (before == after) return;
    stack_.push(new ChangeCommand(doc_, slot, before, after, text, mergeId));
}

void CardHistory::Delete(int slot, const QString &text) { stack_.push(new DeleteCommand(doc_, slot, text)); }

void CardHistory::Exchange(int a, int b, const QString &text)
{
    if (a == b) return;
    stack_.push(new ExchangeCommand(doc_, a, b, text));
}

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
    stack_.push(new ReplaceCommand(doc_, TakeSnapshot(built), text));
}
