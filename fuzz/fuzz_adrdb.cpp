// "AdrDB.dat" from any bytes: never a crash, a hang or an allocation the bytes cannot justify;
// whatever is read whole is written back and reads the same again, stray bytes after it or not;
// read in turn (as a merge reads it), the same bytes give the same addresses and labels or are
// refused alike.
#include "address/core/AddressFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    AddressDatabase db;
    const bool whole = ReadAddressBytes(bytes, db);
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    std::vector<std::array<QString, 30>> inTurn;
    std::array<QString, 30> labels;
    const bool wholeInTurn = ReadAddressesInTurn(
        file, [&](std::array<QString, 30> &address) { inTurn.push_back(address); }, labels);
    if (wholeInTurn != whole) __builtin_trap();
    if (!whole) {
        if (!db.Adrs.empty()) __builtin_trap(); // a refused file leaves nothing half read
        return 0;
    }
    if (inTurn != db.Adrs || labels != db.Labels) __builtin_trap();
    db.Labels[29].clear(); // entry 30 is always written empty
    // Written back, and written back with a stray line end after it: the same database.
    for (const QByteArray &tail : {QByteArray(), QByteArray("\n")}) {
        AddressDatabase again;
        qsizetype extra = -1;
        if (!ReadAddressBytes(AddressBytes(db) + tail, again, &extra) || extra != tail.size()) __builtin_trap();
        if (again.Adrs != db.Adrs || again.Labels != db.Labels || again.StdAdr != db.StdAdr) __builtin_trap();
    }
    const int standard = StandardAddressIndex(db);
    if (db.Adrs.empty() ? standard != -1 : (standard < 0 || size_t(standard) >= db.Adrs.size())) __builtin_trap();
    const AddressFields fields = FieldsOf(db, 0);
    (void)GetRepStr(QStringLiteral("<Vorname> [Vorname] [Name] [Ort]"), fields);
    return 0;
}
