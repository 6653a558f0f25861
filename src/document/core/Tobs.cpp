#include "document/core/Tobs.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

Tobs::~Tobs() { ReleasePicture(); }

void Tobs::ReleasePicture()
{
    if (Dib.Bits || Dib.Info) deldib(&Dib);
    Dib.Bits = nullptr;
}

int32_t Tobs::Unmap(int32_t p) const { return ScreenToUnits(p, owner_->Zoom, owner_->ScreenDiv); }
