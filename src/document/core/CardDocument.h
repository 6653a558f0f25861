// The one card being edited: its format, the pasteboard size, zoom and its face (the objects
// in paint order and the background).
#pragma once

#include "Pictora.h"
#include "document/core/CardFormat.h"
#include "document/core/CardFace.h"

#include <QSize>
#include <QString>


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

    // The face being edited, drawn and saved.
    CardFace &Face() { return front_; }
    const CardFace &Face() const { return front_; }
    // Short for Face().Obj(slot), Face().IsEmpty(), Face().FreeSlot().
    Tobs &Obj(int slot) { return front_.Obj(slot); }
    const Tobs &Obj(int slot) const { return front_.Obj(slot); }
    bool IsEmpty() const { return front_.IsEmpty(); }
    int FreeSlot() const { return front_.FreeSlot(); }

    // Empties the document: every slot free (pictures released, shadow offsets 5), no
    // selection, no background, no file name. Format, sizes and zoom stay.
    void clearall();
    // CardW, CardH from the format (three times the card, truncated).
    void ComputeCardSize();
    // The editor surface in screen pixels at the current zoom.
    QSize PasteboardPixels() const;

private:
    CardFace front_{this};
};
