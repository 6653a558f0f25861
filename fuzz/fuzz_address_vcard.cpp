// vCards from any bytes: never a crash or a hang; every card taken has its photo slot, every
// photo kept is a picture, and the addresses and photos taken, written as vCard 4.0 and read
// again, are the same.
#include "address/core/LogoFiles.h"
#include "address/core/VCardAddresses.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)LooksLikeVCard(bytes);
    const AddressImport first = ReadVCards(bytes);
    if (first.photos.size() != first.addresses.size()) __builtin_trap();
    for (const QByteArray &photo : first.photos)
        if (!photo.isEmpty() && PictureSuffix(photo).isEmpty()) __builtin_trap();
    for (const ImportProblem &problem : first.problems)
        if (problem.line < 1) __builtin_trap();

    const AddressImport again = ReadVCards(VCardsFromAddresses(first.addresses, first.photos));
    if (again.addresses != first.addresses || again.photos != first.photos || !again.problems.empty()
        || again.skippedEmpty != 0)
        __builtin_trap();
    return 0;
}
