// Placeholder until placeholder substitution is written.
#include "address/core/Placeholders.h"

const std::array<QString, kAddressFieldCount> AdrFieldNames = {};

QString GetRepStr(const QString &text, const AddressFields &) { return text; }
