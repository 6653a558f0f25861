// The card file's block of QR code settings: level and quiet zone of each code, by face and slot.
#include "document/core/BinaryIO.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"

QByteArray EncodeQrBlock(const CardDocument &doc)
{
    BinaryWriter contents;
    // Tracks whether any code was found, so that a card without codes gets no block at all.
    bool any = false;
    for (CardSide side : {CardSide::Front, CardSide::Back}) {
        if (side == CardSide::Back && !doc.HasBack()) continue;
        for (auto [slot, obj] : doc.Face(side).Objects()) {
            if (obj.Kind != KindQrCode) continue;
            // Each entry is 1 + 4 + 4 + 4 = 13 bytes, matching kQrEntryBytes.
            contents.U8(side == CardSide::Back ? 1 : 0);
            contents.I32(slot);
            contents.I32(obj.Shape);
            contents.I32(obj.FillMode);
            any = true;
        }
    }
    if (!any) return {};
    BinaryWriter block;
    block.Raw(QByteArray(kQrBlockTag, 4));
    block.I32(int32_t(kQrBlockVersion));
    block.I32(int32_t(contents.Bytes().size()));
    block.Raw(contents.Bytes());
    return block.Bytes();
}

std::optional<std::vector<QrCodeEntry>> DecodeQrBlock(const QByteArray &contents)
{
    // The size is checked first: 26 bytes make two entries, 27 are refused.
    if (contents.size() % kQrEntryBytes != 0) return std::nullopt;
    BinaryReader r(contents);
    std::vector<QrCodeEntry> entries;
    entries.reserve(size_t(contents.size() / kQrEntryBytes));
    while (r.Left() > 0) {
        QrCodeEntry &e = entries.emplace_back();
        e.Side = r.U8();
        e.Slot = r.I32();
        e.Level = r.I32();
        e.QuietZone = r.I32();
        // A side above 1 or a slot outside 1..10000 rejects the whole block.
        if (!r.Ok() || e.Side > 1 || e.Slot < 1 || e.Slot > kMaxObjects) return std::nullopt;
    }
    return entries;
}

void ApplyQrEntries(CardFileContent &content, const std::vector<QrCodeEntry> &entries)
{
    for (const QrCodeEntry &e : entries) {
        std::vector<CardObject> *objects = &content.Objects;
        if (e.Side == 1) {
            // An entry for the back is dropped when the content has no back.
            if (!content.Back) continue;
            objects = &content.Back->Objects;
        }
        // A slot may have more than one record; the last one is what the card holds.
        for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
            if (it->Slot != e.Slot) continue;
            // When the last record for the slot is not a code, the entry is ignored; break stops
            // either way, so earlier records for the slot are never changed.
            if (it->Kind == KindQrCode) {
                it->Shape = e.Level;
                it->FillMode = e.QuietZone;
            }
            break;
        }
    }
}
