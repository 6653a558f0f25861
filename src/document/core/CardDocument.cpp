#include "document/core/CardDocument.h"

#include "document/core/Mapping.h"

CardDocument::CardDocument()
{
    for (int i = 1; i <= kObjectSlots; ++i) obs[size_t(i)] = std::make_unique<Tobs>(this);
    ComputeCardSize();
}

CardDocument::~CardDocument() { ReleaseBackground(); }

void CardDocument::clearall()
{
    for (int i = 1; i <= kMaxObjects; ++i) {
        Tobs &o = Obj(i);
        o.Kind = KindFree;
        o.ReleasePicture();
        o.ShadowDX = 5;
        o.ShadowDY = 5;
    }
    SelObj = 0;
    BkMode = -1;
    ReleaseBackground();
    BkFile.clear();
    CurFileName.clear();
}

bool CardDocument::IsEmpty() const
{
    for (int i = 1; i <= kMaxObjects; ++i)
        if (Obj(i).Kind > 0) return false;
    return true;
}

int CardDocument::FreeSlot() const
{
    for (int i = 1; i <= kMaxObjects; ++i)
        if (Obj(i).Kind == KindFree) return i;
    return 0;
}

void CardDocument::ComputeCardSize()
{
    CardW = MmToUnits(EttType.Br, 3.0);
    CardH = MmToUnits(EttType.Ho, 3.0);
}

QSize CardDocument::PasteboardPixels() const
{
    return QSize(UnitsToScreen(CardW, Zoom, ScreenDiv), UnitsToScreen(CardH, Zoom, ScreenDiv));
}

void CardDocument::ReleaseBackground()
{
    if (BkDib.Bits || BkDib.Info) deldib(&BkDib);
    BkDib.Bits = nullptr;
}
