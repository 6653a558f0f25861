// The card background as the background dialog hands it back: layout, file name, picture and who owns it.
#pragma once

#include "Pictora.h"

#include <QString>

#include <cstdint>

// The background layouts (BkMode): 0 fitted to the card, 1 centred smaller, 2 centred larger,
// 3 tiled; -1 no background.
inline constexpr int32_t kNoBackground = -1;
inline constexpr int32_t kBackgroundLayouts = 4;

// Whether two records are the same picture (the same pixels and header), not merely equal ones.
inline bool SameDibPicture(const DibRecord &a, const DibRecord &b) { return a.Bits == b.Bits && a.Info == b.Info; }

// What the background dialog works on and returns. The caller fills it from the document,
// lets the dialog change it and, when something changed, puts it back into the document as
// one step.
//
// Picture ownership:
// - Going in, the picture is the document's own, borrowed: the record is copied, the pixels are
//   shared. Neither the choice nor the dialog ever frees or writes a borrowed picture, not even
//   after "Keins" or when a new picture replaces it; the document's picture stays the caller's
//   to free, when (and only when) nothing uses it any more (an undo step may still want it).
// - Coming back, BkDib() is one of three things:
//     * the borrowed picture that went in (same Bits): OwnsPicture() is false;
//     * a picture the dialog loaded: OwnsPicture() is true and the choice frees it with deldib
//       in its destructor, unless the caller takes it with TakePicture() first;
//     * no picture (Bits null), with BkMode kNoBackground and an empty BkFile.
// - A picture the dialog loaded and then dropped (replaced by another, or "Keins") is freed by
//   the dialog at once; none escapes, none is freed twice.
// Putting a choice into the document without undo looks like this:
//     DibRecord old = doc.Face().BkDib;
//     doc.Face().BkMode = choice.BkMode;
//     doc.Face().BkFile = choice.BkFile;
//     doc.Face().BkDib = choice.OwnsPicture() ? choice.TakePicture() : choice.BkDib();
//     if (!SameDibPicture(old, doc.Face().BkDib)) deldib(&old);
// With undo, the step keeps old and new picture instead and frees them when it is dropped.
class CardBackgroundChoice {
public:
    CardBackgroundChoice() = default;
    // Starts from the document's background; the picture is borrowed.
    CardBackgroundChoice(int32_t bkMode, const QString &bkFile, const DibRecord &bkDib);
    ~CardBackgroundChoice();
    CardBackgroundChoice(const CardBackgroundChoice &) = delete;
    CardBackgroundChoice &operator=(const CardBackgroundChoice &) = delete;

    int32_t BkMode = kNoBackground;
    QString BkFile;

    const DibRecord &BkDib() const { return dib_; }
    bool OwnsPicture() const { return owned_; }

    // Replaces the picture by a borrowed one (an empty record for none) or by one the choice
    // is to own. A picture owned so far is freed first, unless it is the very same picture,
    // which is then kept (and stays owned).
    void BorrowPicture(const DibRecord &picture) { SetPicture(picture, false); }
    void AdoptPicture(const DibRecord &picture) { SetPicture(picture, true); }

    // Hands an owned picture to the caller, who from now on frees it with deldib. BkDib() still
    // shows the same record, now borrowed. Without an owned picture: BkDib() as it is.
    DibRecord TakePicture();

private:
    void SetPicture(const DibRecord &picture, bool owned);

    DibRecord dib_{};
    bool owned_ = false;
};
