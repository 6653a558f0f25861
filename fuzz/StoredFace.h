// Whether two faces store the same: background and, slot by slot, the fields a card file keeps.
#pragma once

#include "document/core/CardFace.h"
#include "document/core/CardFile.h"

inline bool SameStoredFace(const CardFace &a, const CardFace &b)
{
    if (a.BkMode != b.BkMode || a.BkFile != b.BkFile) return false;
    for (int slot = 1; slot <= kMaxObjects; ++slot) {
        const bool used = a.Obj(slot).Kind > 0;
        if (used != (b.Obj(slot).Kind > 0)) return false;
        if (used && !(StoredFields(a.Obj(slot), slot) == StoredFields(b.Obj(slot), slot))) return false;
    }
    return true;
}
