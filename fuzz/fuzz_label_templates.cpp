// Template files of label sheets from any bytes: never a crash, a hang or a card type the card
// type editor and the catalogue record could not hold.
#include "document/core/CardFormat.h"
#include "document/core/LabelTemplates.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<TEttType> types = ReadLabelTemplates(bytes);
    std::vector<TEttType> catalogue;
    for (const TEttType &t : types) {
        const double longSide = std::max(t.Br, t.Ho), shortSide = std::min(t.Br, t.Ho);
        if (longSide < kCardLongSideMin || longSide > kCardLongSideMax || shortSide < kCardShortSideMin
            || shortSide > kCardShortSideMax)
            __builtin_trap();
        if (t.AnzH < 1 || t.AnzH > 50 || t.AnzV < 1 || t.AnzV > 50) __builtin_trap();
        if (t.AH < t.Br || t.AV < t.Ho || t.RL < 0 || t.RO < 0 || t.RL > 10000 || t.RO > 10000) __builtin_trap();
        if (t.Name.isEmpty() || t.Name != LimitEttName(t.Name)) __builtin_trap();
        // The catalogue record keeps it as it is.
        if (DecodeEttType(EncodeEttType(t).constData()) != t) __builtin_trap();
        if (!HasEttType(catalogue, t)) catalogue.push_back(t);
        if (!HasEttType(catalogue, t)) __builtin_trap();
    }
    return 0;
}
