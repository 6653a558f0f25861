// The QR codes' block of a card file from any bytes: never a crash, a hang or a write outside
// the object table. Entries that are accepted go onto a card with a code in every slot they
// name, which is written whole and reads back with the same codes.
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
    const std::optional<std::vector<QrCodeEntry>> entries = DecodeQrBlock(bytes);
    if (!entries) return 0;
    CardFileContent content;
    content.Back = CardFaceContent{};
    for (const QrCodeEntry &e : *entries) {
        if (e.Side > 1 || e.Slot < 1 || e.Slot > kMaxObjects) __builtin_trap();
        CardObject code;
        code.Slot = e.Slot;
        code.Kind = KindQrCode;
        code.x2 = code.y2 = 1000;
        code.Data = QStringLiteral("Ä");
        (e.Side == 1 ? content.Back->Objects : content.Objects).push_back(code);
    }
    ApplyQrEntries(content, *entries);
    ApplyCard(first, content);
    CardFileContent again;
    if (DecodeCard(EncodeCard(first), again) != CardReadStatus::Ok) __builtin_trap();
    ApplyCard(second, again);
    if (!SameStoredFace(first.Face(CardSide::Front), second.Face(CardSide::Front))) __builtin_trap();
    if (!SameStoredFace(first.Face(CardSide::Back), second.Face(CardSide::Back))) __builtin_trap();
    return 0;
}
