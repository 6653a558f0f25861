// The kinds of card objects, one row each. A new kind gets its row here; every room that acts
// per kind (drawing, the property panel's sheets) keeps its own table in the same order, and
// CoversEveryKind() makes the build fail until that table has a row for the new kind too.
#pragma once

#include "document/core/Tobs.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct ObjectKindInfo {
    TobsKind Kind;
    const char *Name;     // the tool button's and the property sheet's caption
    bool PictureFile;     // Data names a picture file: it is loaded with the card, travels with a
                          // copied object, and a quarter turn turns the picture and swaps the box
    bool AddressText;     // Data is text whose placeholders are filled from the current address
    int InsertSidePixels; // a new object's width and height on screen; 0: the picture's own size
};

inline constexpr std::array<ObjectKindInfo, 4> kObjectKinds{{
    {KindFigure, "Figur", false, false, 50},
    {KindText, "Text", false, true, 50},
    {KindImage, "Bild", true, false, 0},
    {KindQrCode, "QR-Code", false, true, 80},
}};
inline constexpr size_t kObjectKindCount = kObjectKinds.size();

// The row of a kind; null for a free slot and for a kind this program does not know (such an
// object is kept as it was read and saved again, but drawn as nothing and never pasted).
constexpr const ObjectKindInfo *KindInfo(int32_t kind)
{
    for (const ObjectKindInfo &row : kObjectKinds)
        if (row.Kind == kind) return &row;
    return nullptr;
}
constexpr bool IsKnownKind(int32_t kind) { return KindInfo(kind) != nullptr; }
constexpr bool HasPictureFile(int32_t kind) { return IsKnownKind(kind) && KindInfo(kind)->PictureFile; }
// Place of a known kind in kObjectKinds and in every per-kind table.
constexpr size_t KindIndex(int32_t kind) { return size_t(KindInfo(kind) - kObjectKinds.data()); }
// One bit per kind, for sets of kinds (which kinds a menu entry is offered for).
constexpr unsigned KindBit(int32_t kind) { return 1u << KindIndex(kind); }

// Whether a room's per-kind table (rows with a `Kind` member) has one row per kind, in order.
template <class Row, size_t N>
constexpr bool CoversEveryKind(const std::array<Row, N> &rows)
{
    if (N != kObjectKindCount) return false;
    for (size_t i = 0; i < N; ++i)
        if (rows[i].Kind != kObjectKinds[i].Kind) return false;
    return true;
}
