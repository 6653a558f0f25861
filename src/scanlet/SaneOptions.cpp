// Reading and setting SANE options by name (see SaneOptions.h).
#include "SaneOptions.h"

#include <algorithm>
#include <cstring>

namespace scanlet {

namespace {

// A value buffer the size the option declares, at least one word.
std::vector<SANE_Word> ValueBuffer(const SaneOption &option)
{
    // The extra word covers the remainder of the division: a size of 6 gives 6/4 = 1 word plus 1,
    // i.e. 8 bytes. A size of 4 gives 2 words, and a size of 0 is raised to one word, giving 2.
    const size_t words = size_t(std::max<SANE_Int>(option.desc->size, SANE_Int(sizeof(SANE_Word)))) / sizeof(SANE_Word);
    return std::vector<SANE_Word>(words + 1, 0);
}

} // namespace

// A null descriptor is not usable; the option must be both active and settable by software.
bool SaneOption::usable() const { return desc && SANE_OPTION_IS_ACTIVE(desc->cap) && SANE_OPTION_IS_SETTABLE(desc->cap); }

bool SaneOption::isNumber() const
{
    // The one-word size rule leaves out number arrays such as tables.
    return desc && (desc->type == SANE_TYPE_INT || desc->type == SANE_TYPE_FIXED) &&
           desc->size == SANE_Int(sizeof(SANE_Word));
}

SaneOption FindOption(SANE_Handle handle, const char *name)
{
    // Option 0 holds the number of options.
    SANE_Int count = 0;
    // If the count cannot be read, an empty option is returned. The search starts at 1 because 0
    // is the count itself.
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return {};
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle, i);
        // The first match wins; descriptors without a name are skipped.
        if (d && d->name && std::strcmp(d->name, name) == 0) return {i, d};
    }
    return {};
}

std::vector<QByteArray> StringChoices(const SaneOption &option)
{
    std::vector<QByteArray> out;
    if (!option || option.desc->type != SANE_TYPE_STRING ||
        option.desc->constraint_type != SANE_CONSTRAINT_STRING_LIST || !option.desc->constraint.string_list)
        return out;
    // The string list ends with a null entry.
    for (const SANE_String_Const *s = option.desc->constraint.string_list; *s; ++s) out.emplace_back(*s);
    return out;
}

std::vector<SANE_Word> WordChoices(const SaneOption &option)
{
    std::vector<SANE_Word> out;
    if (!option || option.desc->constraint_type != SANE_CONSTRAINT_WORD_LIST || !option.desc->constraint.word_list)
        return out;
    // The first word is the number of words that follow.
    const SANE_Word *list = option.desc->constraint.word_list;
    // The valid entries are list[1] to list[list[0]]; a count of 0 gives an empty result.
    for (SANE_Word i = 1; i <= list[0]; ++i) out.push_back(list[i]);
    return out;
}

bool NumberAllowed(const SaneOption &option, SANE_Word value)
{
    if (!option) return false;
    switch (option.desc->constraint_type) {
    case SANE_CONSTRAINT_WORD_LIST: {
        const std::vector<SANE_Word> words = WordChoices(option);
        return std::find(words.begin(), words.end(), value) != words.end();
    }
    case SANE_CONSTRAINT_RANGE: {
        const SANE_Range *r = option.desc->constraint.range;
        // A range constraint with a null range pointer rejects every value.
        if (!r || value < r->min || value > r->max) return false;
        // A quant of 0 or less allows any step. The 64-bit subtraction keeps value - min from
        // overflowing when min is negative.
        return r->quant <= 0 || (int64_t(value) - r->min) % r->quant == 0;
    }
    default:
        // Any other constraint type, including none, accepts every number.
        return true;
    }
}

SANE_Status GetNumber(SANE_Handle handle, const SaneOption &option, SANE_Word &value)
{
    std::vector<SANE_Word> buffer = ValueBuffer(option);
    const SANE_Status status = sane_control_option(handle, option.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    // Only the first word is kept; on failure, value is left untouched.
    if (status == SANE_STATUS_GOOD) value = buffer[0];
    return status;
}

SANE_Status SetNumber(SANE_Handle handle, const SaneOption &option, SANE_Word value)
{
    std::vector<SANE_Word> buffer = ValueBuffer(option);
    buffer[0] = value;
    SANE_Int info = 0;
    return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
}

SANE_Status SetString(SANE_Handle handle, const SaneOption &option, const QByteArray &value)
{
    const size_t size = size_t(std::max<SANE_Int>(option.desc->size, 1));
    // The option's size must leave room for the terminating zero: with size 8, at most 7
    // characters fit, and longer values return INVAL without calling SANE. The zero-filled buffer
    // supplies the terminator.
    if (size_t(value.size()) >= size) return SANE_STATUS_INVAL;
    std::vector<char> buffer(size, 0);
    std::memcpy(buffer.data(), value.constData(), size_t(value.size()));
    SANE_Int info = 0;
    return sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
}

double NumberValue(const SaneOption &option, SANE_Word word)
{
    // Only SANE_TYPE_FIXED options are unfixed, so SANE_FIX(300) gives 300.0; integers pass
    // through as they are.
    return option.desc && option.desc->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

} // namespace scanlet
