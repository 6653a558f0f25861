/*
 * An object's picture record is created on demand and released through deldib on release or
 * destruction; screen pixels are unmapped at the owning document's zoom.
 */
#include "document/core/Tobs.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

Tobs::~Tobs() { ReleasePicture(); }

void Tobs::ReleasePicture()
{
    if (!dib_) return;
    // deldib is called only when there is something to release; Bits is cleared afterwards so that
    // HasPicture reports false.
    if (dib_->Bits || dib_->Info) deldib(dib_.get());
    dib_->Bits = nullptr;
}

DibRecord &Tobs::Dib()
{
    if (!dib_) dib_ = std::make_unique<DibRecord>();
    return *dib_;
}

const DibRecord &Tobs::Dib() const
{
    // Const readers without a record share this empty one, so reading never allocates.
    static const DibRecord none{};
    return dib_ ? *dib_ : none;
}

int32_t Tobs::Unmap(int32_t p) const { return ScreenToUnits(p, owner_->Zoom, owner_->ScreenDiv); }
