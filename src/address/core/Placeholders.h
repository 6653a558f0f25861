// Address fields in card texts: "[Vorname]" stands for a field's value, "<Vorname>" for its
// label (only when the value is not empty).
#pragma once

#include <QString>

#include <array>

inline constexpr int kAddressFieldCount = 29;

// The 29 field names, "Titel" to "Firmenslogan", in table order.
extern const std::array<QString, kAddressFieldCount> AdrFieldNames;

// What the placeholders are filled from: the values of the current address and the labels,
// both in field order.
struct AddressFields {
    std::array<QString, kAddressFieldCount> values;
    std::array<QString, kAddressFieldCount> labels;
};

// Longest text that insertions may make (a guard against values that multiply each other).
inline constexpr qsizetype kMaxRepStrLength = qsizetype(1) << 20;

// The text with every placeholder of the 29 fields replaced (fields in table order, label
// forms before value forms, a blank after an empty insertion dropped). Each search starts at
// the beginning of the text, so inserted text is searched for the placeholders of later
// fields; for the same placeholder the search goes on after the inserted text, so a value
// that holds its own placeholder is inserted once and kept as it is. Insertions that would
// make the text longer than kMaxRepStrLength characters are not made.
QString GetRepStr(const QString &text, const AddressFields &fields);
