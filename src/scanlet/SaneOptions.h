// Reading and setting SANE options by name, whatever their type: integer or fixed point,
// word lists, ranges and string lists. Worker thread only.
#pragma once

#include <QByteArray>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <vector>

namespace scanlet {

struct SaneOption {
    SANE_Int index = -1;
    const SANE_Option_Descriptor *desc = nullptr;
    explicit operator bool() const { return desc != nullptr; }
    // Active and settable by software.
    bool usable() const;
    // A single integer or fixed-point number.
    bool isNumber() const;
};

// The option called `name` (SANE's own names: "mode", "depth", "resolution"); empty when the
// device has none.
SaneOption FindOption(SANE_Handle handle, const char *name);

// The values of a string-list constraint (empty when the option has none).
std::vector<QByteArray> StringChoices(const SaneOption &option);
// Whether a number is allowed by the option's constraint (a word list or a range with step).
bool NumberAllowed(const SaneOption &option, SANE_Word value);
// The values of a word-list constraint (empty when the option has none).
std::vector<SANE_Word> WordChoices(const SaneOption &option);

SANE_Status GetNumber(SANE_Handle handle, const SaneOption &option, SANE_Word &value);
SANE_Status SetNumber(SANE_Handle handle, const SaneOption &option, SANE_Word value);
SANE_Status SetString(SANE_Handle handle, const SaneOption &option, const QByteArray &value);

// A number of the option as a plain value (fixed point unfixed).
double NumberValue(const SaneOption &option, SANE_Word word);

} // namespace scanlet
