// ".vis" card files from any bytes: never a crash, a hang or a write outside the object table.
// A file that is accepted is put into a document, written again, and reads back to the same
// document.
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "StoredFace.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

bool SameStoredCard(const CardDocument &a, const CardDocument &b)
{
    return a.EttType == b.EttType && a.CardW == b.CardW && a.CardH == b.CardH && a.Zoom == b.Zoom
        && a.ScreenDiv == b.ScreenDiv && SameStoredFace(a.Face(CardSide::Front), b.Face(CardSide::Front))
        && SameStoredFace(a.Face(CardSide::Back), b.Face(CardSide::Back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The documents are made once: 10001 objects each.
    static CardDocument first;
    static CardDocument second;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    CardFileContent content;
    if (DecodeCard(bytes, content) != CardReadStatus::Ok) return 0;
    for (const CardObject &o : content.Objects)
        if (o.Slot < 1 || o.Slot > kMaxObjects) __builtin_trap();
    if (content.Back)
        for (const CardObject &o : content.Back->Objects)
            if (o.Slot < 1 || o.Slot > kMaxObjects) __builtin_trap();
    // Pictures are not loaded here: names from the input must not reach the file system.
    ApplyCard(first, content);
    // The type name is stored limited to 50 characters; what was read is compared as stored.
    first.EttType.Name = LimitEttName(first.EttType.Name);
    CardFileContent again;
    if (DecodeCard(EncodeCard(first), again) != CardReadStatus::Ok) __builtin_trap();
    ApplyCard(second, again);
    if (!SameStoredCard(first, second)) __builtin_trap();
    return 0;
}
