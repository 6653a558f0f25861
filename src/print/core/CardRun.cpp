// The cards of a print run and their addresses.
#include "print/core/CardRun.h"

#include <algorithm>
#include <climits>

int CardRun::AddressIndexAt(int index) const
{
    if (addresses.empty()) return -1;
    // A single address serves every position, whatever the index.
    if (addresses.size() == 1) return 0;
    // Positions before Used count as card 0. Example: Used 3, copiesEach 2, index 8 gives card 5,
    // which is address 2.
    const int64_t card = std::max<int64_t>(0, int64_t(index) - std::max(fields.Used, 0));
    const int64_t each = std::max(copiesEach, 1);
    // Indices past the last card stay on the last address rather than running off the list.
    return int(std::min<int64_t>(card / each, int64_t(addresses.size()) - 1));
}

std::optional<AddressFields> CardRun::AddressAt(int index) const
{
    const int i = AddressIndexAt(index);
    if (i < 0) return std::nullopt;
    return addresses[size_t(i)];
}

CardRun SingleAddressRun(const RunFields &fields, const AddressFields *address)
{
    CardRun run;
    run.fields = fields;
    run.copiesEach = std::max(fields.Copies, 1);
    if (address) run.addresses.Add(*address);
    return run;
}

CardRun MergeRun(const RunFields &fields, RunAddresses addresses)
{
    CardRun run;
    run.fields = fields;
    run.copiesEach = std::max(fields.Copies, 1);
    // Room keeps Used + Copies within int range as well as under kMaxRunCards.
    const int64_t room = std::min<int64_t>(kMaxRunCards, int64_t(INT_MAX) - std::max(fields.Used, 0));
    const int64_t cards = std::min<int64_t>(int64_t(addresses.size()) * run.copiesEach, room);
    run.fields.Copies = int(cards);
    // Addresses whose cards were cut off are not part of the run.
    addresses.Truncate(size_t(std::min<int64_t>(int64_t(addresses.size()), (cards + run.copiesEach - 1) / run.copiesEach)));
    run.addresses = std::move(addresses);
    return run;
}

QString AddressLabel(const AddressFields &address)
{
    return address.values[1] + QLatin1Char(' ') + address.values[2];
}
