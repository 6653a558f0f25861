// The addresses of a print run, kept small: a merge of a hundred thousand addresses holds each
// one's non-empty values as UTF-8, one after the other in blocks of a megabyte, and the field
// labels once for all of them.
#pragma once

#include "address/core/Placeholders.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <vector>

class RunAddresses {
public:
    RunAddresses() = default;
    RunAddresses(const std::vector<AddressFields> &addresses);
    RunAddresses(std::initializer_list<AddressFields> addresses);

    // Appends one address (its values and labels as they are).
    void Add(const AddressFields &address);
    // The labels of every address added so far with the labels of the first (an address book
    // read in turn has its labels after the addresses: they are added without, then set here).
    void SetLabels(const std::array<QString, kAddressFieldCount> &labels) { labels_ = labels; }
    // Keeps the first `count` addresses.
    void Truncate(size_t count);
    void Reserve(size_t count) { starts_.reserve(count); }

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The address at `index` (< size()), values and labels as they were added.
    AddressFields operator[](size_t index) const;

private:
    // Labels of the first address; an address with other labels keeps its own in its string.
    std::array<QString, kAddressFieldCount> labels_;
    // Per address: its length in four bytes, then for each non-empty value (and each label that
    // differs from labels_) one byte naming the field (label fields after the value fields), four
    // bytes of length and the text in UTF-8. A block is never grown past its first size, so
    // adding never copies what is there.
    std::vector<QByteArray> blocks_;
    // Per address: its block (high 32 bits) and where it begins there.
    std::vector<quint64> starts_;
};
