#include "document/core/CardDocument.h"

#include "document/core/Mapping.h"

CardDocument::CardDocument() { ComputeCardSize(); }

CardDocument::~CardDocument() = default;

void CardDocument::clearall()
{
    front_.Clear();
    if (back_) back_->Clear();
    shown_ = CardSide::Front;
    SelObj = 0;
    CurFileName.clear();
}

void CardDocument::ShowSide(CardSide side)
{
    if (side == shown_) return;
    shown_ = side;
    SelObj = 0;
}

bool CardDocument::HasBack() const
{
    // A background file named while no background is shown is kept, as on the front.
    return back_ && (!back_->IsEmpty() || back_->BkMode != -1 || !back_->BkFile.isEmpty());
}

CardFace &CardDocument::Back()
{
    if (!back_) back_ = std::make_unique<CardFace>(this);
    return *back_;
}

const CardFace &CardDocument::Back() const
{
    // What a card without a back shows: no objects, no background. Nothing changes it.
    static const CardFace empty(nullptr);
    return back_ ? *back_ : empty;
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
