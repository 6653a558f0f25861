// One face of the card: object slots and background.
#include "document/core/CardFace.h"

#include <utility>

CardFace::CardFace(const CardDocument *owner)
{
    // Slot 10001 gets an object too, so every index from 1 through kObjectSlots can be
    // dereferenced; index 0 stays empty.
    for (int i = 1; i <= kObjectSlots; ++i) obs_[size_t(i)] = std::make_unique<Tobs>(owner);
}

CardFace::~CardFace() { ReleaseBackground(); }

void CardFace::SwapSlots(int a, int b) { std::swap(obs_[size_t(a)], obs_[size_t(b)]); }

void CardFace::Clear()
{
    // Only slots 1..kMaxObjects are reset; slot 10001 keeps whatever it holds.
    for (int i = 1; i <= kMaxObjects; ++i) {
        Tobs &o = Obj(i);
        o.Kind = KindFree;
        o.ReleasePicture();
        o.ShadowDX = 5;
        o.ShadowDY = 5;
    }
    BkMode = -1;
    ReleaseBackground();
    BkFile.clear();
}

// The walk skips every slot whose Kind is KindFree or lower, so begin meets end only when no slot
// is in use.
bool CardFace::IsEmpty() const { return Objects().begin() == Objects().end(); }

int CardFace::FreeSlot() const
{
    for (int i = 1; i <= kMaxObjects; ++i)
        if (Obj(i).Kind == KindFree) return i;
    return 0;
}

void CardFace::ReleaseBackground()
{
    // deldib runs only when something was allocated, and Bits is nulled afterwards, so Clear
    // followed by the destructor does not free the same bits twice.
    if (BkDib.Bits || BkDib.Info) deldib(&BkDib);
    BkDib.Bits = nullptr;
}
