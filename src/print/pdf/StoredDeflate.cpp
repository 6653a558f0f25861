// Storing instead of compressing while card pages are drawn for the assembly.
//
// deflateInit_ is where every zlib compression begins (Qt's PDF writer calls it through its
// procedure linkage table). The definition here takes its place for the whole process: the
// programs export it, and the dynamic linker binds the name to the first definition it meets,
// the program's own. It hands each call on to zlib's, with the level set to storing while a
// StoredDeflate lives on the calling thread. A test fails if the binding ever stops holding.
#include "print/pdf/StoredDeflate.h"

#include <dlfcn.h>
#include <zlib.h>

namespace {
thread_local bool storing = false;
}

extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char *version,
                                                                   int streamSize)
{
    using Init = int (*)(z_streamp, int, const char *, int);
    static const Init zlibInit = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibInit) return Z_VERSION_ERROR;
    return zlibInit(stream, storing ? Z_NO_COMPRESSION : level, version, streamSize);
}

StoredDeflate::StoredDeflate() : before_(storing) { storing = true; }

StoredDeflate::~StoredDeflate() { storing = before_; }

bool DeflateBeginsStored(QByteArrayView zlib)
{
    if (zlib.size() < 3) return false;
    const auto byte = [&](int i) { return int(uchar(zlib[i])); };
    const bool header = (byte(0) & 0x0F) == 8 && ((byte(0) << 8) | byte(1)) % 31 == 0 && !(byte(1) & 0x20);
    return header && ((byte(2) >> 1) & 3) == 0; // block type 0: stored
}

QByteArray CompressedStoredStream(int number, QByteArrayView object, const QtPdfObjects &file)
{
    if (PdfDictionaryValue(object, "/Filter").trimmed() != QByteArrayView("/FlateDecode")) return {};
    const QByteArrayView data = PdfStreamDataOf(object, file);
    if (!DeflateBeginsStored(data)) return {};
    const QByteArray plain = PdfInflated(data, data.size());
    if (plain.isEmpty()) return {};
    const QByteArray deflated = qCompress(plain, 6).sliced(4); // zlib data without Qt's length prefix
    QByteArray out = QByteArray::number(number) + " 0 obj\n<<\n";
    for (const auto &[key, value] : PdfDictionaryEntries(object))
        if (key != QByteArrayView("/Length"))
            out += QByteArray(key.data(), key.size()) + ' ' + QByteArray(value.data(), value.size()).trimmed() + '\n';
    out += "/Length " + QByteArray::number(deflated.size()) + "\n>>\nstream\n" + deflated + "\nendstream\nendobj\n";
    return out;
}
