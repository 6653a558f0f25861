// Pasting: arbitrary clipboard bytes through the object reader.
#include "editor/core/ObjectClipboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CardObject object;
    QString path;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (DecodeClipObject(bytes, object, path)) {
        // What was read writes back to bytes that read the same.
        CardObject again;
        QString againPath;
        if (!DecodeClipObject(EncodeClipObject(object, path), again, againPath) || !(again == object) ||
            againPath != path)
            __builtin_trap();
    }
    return 0;
}
