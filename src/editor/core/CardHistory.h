// The card's undo history: every change of the card is one step on a QUndoStack beside the
// document. A step holds the slot numbers it touched and the stored fields before and after
// (CardObject). A step belongs to the face shown when it was made: its undo and redo change that
// face and show it. Pictures are never copied: a picture that leaves the document (a deleted
// object, a replaced background) is held by the step until it comes back or the step is
// dropped.
#pragma once

#include "document/core/CardFile.h"

#include "Pictora.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <vector>

class CardDocument;
class Tobs;

// A picture owned while it is out of the document; released when the holder goes.
class PictureHold {
public:
    PictureHold() = default;
    explicit PictureHold(const DibRecord &picture) : picture_(picture) {}
    ~PictureHold();
    PictureHold(PictureHold &&other) noexcept;
    PictureHold &operator=(PictureHold &&other) noexcept;
    PictureHold(const PictureHold &) = delete;
    PictureHold &operator=(const PictureHold &) = delete;

    bool Empty() const { return !picture_.Bits && !picture_.Info; }
    const DibRecord &Picture() const { return picture_; }
    // Hands the picture over; the holder is empty afterwards.
    DibRecord Release();

private:
    DibRecord picture_{};
};

// Moves an object's picture out (the object keeps none) and back in (the object's previous
// picture is released first).
PictureHold TakePicture(Tobs &object);
void PutPicture(Tobs &object, PictureHold &picture);

// An image keyed automatically stores its picture's bottom-left pixel as the key colour; every
// step that gives an image a new picture, turns it or sets "automatic" records it this way.
// Other objects, and a picture the renderer cannot draw, keep what they store.
void FollowAutomaticKey(CardObject &fields, const DibRecord &picture);

// The background as a value: mode, file name and picture.
struct BackgroundState {
    int32_t BkMode = -1;
    QString BkFile;
    PictureHold Picture;
};

// Merge ids: consecutive steps with the same id on the same slot become one.
enum HistoryMerge : int { MergeNone = -1, MergePanel = 1, MergeNudge = 2, MergeQrContent = 3 };

// One object's stored fields before and after a change of several objects.
struct SlotChange {
    int slot = 0;
    CardObject before;
    CardObject after;
};

class CardHistory : public QObject {
    Q_OBJECT
public:
    explicit CardHistory(CardDocument &doc, QObject *parent = nullptr);
    ~CardHistory() override;

    QUndoStack &Stack() { return stack_; }
    // Forgets every step (a card was opened or made new).
    void Clear() { stack_.clear(); }

    // A new object in a free slot, with its picture (taken over).
    void Insert(int slot, const CardObject &fields, PictureHold picture, const QString &text);
    // The fields of an object in use changed from before to after. Steps with the same merge id
    // on the same slot in a row become one (editing one value in the panel).
    void Change(int slot, const CardObject &before, const CardObject &after, const QString &text,
                int mergeId = MergeNone);
    void Delete(int slot, const QString &text);
    // The fields of several objects changed at once, as one step; undo and redo select
    // selected. Steps with the same merge id, run number, text and slots in a row become one
    // (the keys moving the selection).
    void ChangeMany(std::vector<SlotChange> changes, int selected, const QString &text, int mergeId = MergeNone,
                    int run = 0);
    // Every step pushed between the start and the end of a group is one step named text
    // (deleting, pasting or ordering several objects).
    void BeginGroup(const QString &text) { stack_.beginMacro(text); }
    void EndGroup() { stack_.endMacro(); }
    // Exchanges the contents of two slots ("Nach vorne", "Nach hinten").
    void Exchange(int a, int b, const QString &text);
    // A quarter turn of an object: an image's picture is turned, width and height exchanged
    // at the current zoom; every kind counts its Rotation on.
    void Rotate(int slot, bool left);
    // A new background (the picture taken over when it is not the one the card shows).
    void SetBackground(BackgroundState state, bool samePicture, const QString &text);
    void SetFormat(const TEttType &format, const QString &text);
    // Replaces the face shown (objects, pictures, background) and zoom and selection with the
    // face built in another document (a template, on its face shown), as one step; the built
    // face moves out of it (built keeps its objects' fields but no pictures). Format, file name
    // and the other face stay.
    void ReplaceCard(CardDocument &built, const QString &text);

signals:
    // The card changed through a step, its undo or its redo (which may have shown the other face).
    void cardChanged();

private:
    CardDocument &doc_;
    QUndoStack stack_;
};
