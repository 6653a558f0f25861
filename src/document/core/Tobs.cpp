#include "document/core/Tobs.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

Tobs::~Tobs() { ReleasePicture(); }

void Tobs::ReleasePicture()
{
    if (Dib.Bits || Dib.Info) deldib(&Dib);
    Dib.Bits = nullptr;
}

int32_t Tobs::Map(int32_t v) const
{
    if (DrawMode == 1) return TruncToInt32(static_cast<long double>(v) * owner_->PrintRatio);
    return UnitsToScreen(v, owner_->Zoom, owner_->ScreenDiv);
}

int32_t Tobs::Unmap(int32_t p) const
{
    if (owner_->Zoom == 0) return 0;
    return TruncToInt32(static_cast<long double>(p) / owner_->Zoom * owner_->ScreenDiv);
}
