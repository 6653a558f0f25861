// The back face's block of a card file from any bytes: never a crash, a hang or a write
// outside the object table. A face that is accepted goes onto the back of a card, which is
// written whole and reads back to the same face.
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "StoredFace.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CardDocument first;
    static CardDocument second;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<CardFaceContent> face = DecodeFaceBlock(bytes);
    if (!face) return 0;
    for (const CardObject &o : face->Objects)
        if (o.Slot < 1 || o.Slot > kMaxObjects) __builtin_trap();
    CardFileContent content;
    content.Back = std::move(face);
    ApplyCard(first, content);
    CardFileContent again;
    if (DecodeCard(EncodeCard(first), again) != CardReadStatus::Ok) __builtin_trap();
    // A back without objects and background is no back: the card is then written one-sided.
    if (again.Back.has_value() != first.HasBack()) __builtin_trap();
    ApplyCard(second, again);
    if (!SameStoredFace(first.Face(CardSide::Back), second.Face(CardSide::Back))) __builtin_trap();
    return 0;
}
