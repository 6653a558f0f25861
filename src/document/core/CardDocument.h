// The one card being edited: its format, the pasteboard size, zoom, background and the table
// of 10001 pre-created design objects (slots 1..10000 hold the card; slot order is paint
// order; slot 10001 exists but is never used).
#pragma once

#include "Pictora.h"
#include "document/core/CardFormat.h"
#include "document/core/Tobs.h"

#include <QSize>
#include <QString>

#include <array>
#include <memory>

inline constexpr int kMaxObjects = 10000;
inline constexpr int kObjectSlots = 10001;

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
    // obs[1..10001]; obs[0] is unused. Entries are exchanged ("to front"/"to back") but never
    // created or destroyed while the document lives.
    std::array<std::unique_ptr<Tobs>, kObjectSlots + 1> obs;
    int32_t BkMode = -1; // -1 = no background
    DibRecord BkDib{};
    QString BkFile;
    QString CurFileName;

    Tobs &Obj(int slot) { return *obs[size_t(slot)]; }
    const Tobs &Obj(int slot) const { return *obs[size_t(slot)]; }

    // Empties the document: every slot free (pictures released, shadow offsets 5), no
    // selection, no background, no file name. Format, sizes and zoom stay.
    void clearall();
    // No slot 1..10000 holds an object.
    bool IsEmpty() const;
    // Lowest free slot, 0 when all 10000 are used.
    int FreeSlot() const;
    // CardW, CardH from the format (three times the card, truncated).
    void ComputeCardSize();
    // The editor surface in screen pixels at the current zoom.
    QSize PasteboardPixels() const;
    void ReleaseBackground();
};
