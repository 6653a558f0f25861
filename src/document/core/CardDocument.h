// The one card being edited: its format, the pasteboard size, zoom and its two faces (each
// with its objects in paint order and its background). The back is optional: while it holds
// no object and no background the card has none, and its file is written as a one-sided card.
#pragma once

#include "Pictora.h"
#include "document/core/CardFormat.h"
#include "document/core/CardFace.h"

#include <QSize>
#include <QString>

#include <memory>


enum class CardSide { Front, Back };

class CardDocument {
public:
    CardDocument();
    ~CardDocument();
    CardDocument(const CardDocument &) = delete;
    CardDocument &operator=(const CardDocument &) = delete;

    TEttType EttType = DefaultEttType();
    int32_t CardW = 0; // pasteboard width, card units (three times the card)
    int32_t CardH = 0;
    double Zoom = 1.0;
    double ScreenDiv = 208; // card units per screen pixel at zoom 1
    int32_t SelObj = 0;
    QString CurFileName;

    // The face shown in the editor: what its tools, commands and history work on.
    CardFace &Face() { return Face(shown_); }
    const CardFace &Face() const { return Face(shown_); }
    // The back's slots are made when the back is first asked for to be changed; until then
    // reading it sees an empty face.
    CardFace &Face(CardSide side) { return side == CardSide::Back ? Back() : front_; }
    const CardFace &Face(CardSide side) const { return side == CardSide::Back ? Back() : front_; }
    CardSide ShownSide() const { return shown_; }
    // Shows the other face; the selection goes (its slot belongs to the face left).
    void ShowSide(CardSide side);
    // Whether the back holds an object or a background, or names a background file.
    bool HasBack() const;
    // Short for Face().Obj(slot), Face().IsEmpty(), Face().FreeSlot() of the face shown.
    Tobs &Obj(int slot) { return Face().Obj(slot); }
    const Tobs &Obj(int slot) const { return Face().Obj(slot); }
    bool IsEmpty() const { return Face().IsEmpty(); }
    int FreeSlot() const { return Face().FreeSlot(); }

    // Empties the document: both faces without objects and background (pictures released,
    // shadow offsets 5), the front shown, no selection, no file name. Format, sizes and zoom
    // stay.
    void clearall();
    // CardW, CardH from the format (three times the card, truncated).
    void ComputeCardSize();
    // The editor surface in screen pixels at the current zoom.
    QSize PasteboardPixels() const;

private:
    CardFace &Back();
    const CardFace &Back() const;

    CardFace front_{this};
    std::unique_ptr<CardFace> back_;
    CardSide shown_ = CardSide::Front;
};
