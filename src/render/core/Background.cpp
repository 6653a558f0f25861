// Ownership of the picture a background choice carries.
#include "render/core/Background.h"

// owned_ keeps its default of false, so the picture passed in is borrowed.
CardBackgroundChoice::CardBackgroundChoice(int32_t bkMode, const QString &bkFile, const DibRecord &bkDib)
    : BkMode(bkMode), BkFile(bkFile), dib_(bkDib)
{
}

CardBackgroundChoice::~CardBackgroundChoice()
{
    // Only an owned picture is freed here.
    if (owned_) deldib(&dib_);
}

void CardBackgroundChoice::SetPicture(const DibRecord &picture, bool owned)
{
    if (SameDibPicture(picture, dib_)) {
        // The very same picture is never freed. Adopting a borrowed copy of it turns ownership on.
        owned_ = owned_ || owned;
        return;
    }
    if (owned_) deldib(&dib_);
    dib_ = picture;
    owned_ = owned;
}

DibRecord CardBackgroundChoice::TakePicture()
{
    // Only the flag is cleared, and dib_ keeps the record.
    owned_ = false;
    return dib_;
}
