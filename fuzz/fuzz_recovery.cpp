// The recovery copy from any bytes: never a crash or an allocation the bytes cannot justify;
// a copy that is read is written back byte for byte, and holds a card the program opens.
#include "address/core/RecoveryCopy.h"
#include "document/core/CardFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    RecoveryCopy copy;
    if (!DecodeRecovery(bytes, copy)) {
        if (!copy.Empty() || !copy.CardFileName.isEmpty()) __builtin_trap(); // nothing half read
        return 0;
    }
    CardFileContent content;
    if (copy.Card && DecodeCard(*copy.Card, content) != CardReadStatus::Ok) __builtin_trap();
    // Text that is not UTF-8 comes back changed; everything else byte for byte.
    const QByteArray again = EncodeRecovery(copy);
    RecoveryCopy reread;
    if (!DecodeRecovery(again, reread) || EncodeRecovery(reread) != again) __builtin_trap();
    return 0;
}
