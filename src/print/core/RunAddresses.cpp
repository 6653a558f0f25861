// Addresses of a print run packed one string each.
#include "print/core/RunAddresses.h"

namespace {

void Append(QString &packed, int field, const QString &text)
{
    const auto length = quint32(text.size());
    packed += QChar(char16_t(field));
    packed += QChar(char16_t(length >> 16));
    packed += QChar(char16_t(length & 0xFFFF));
    packed += text;
}

} // namespace

RunAddresses::RunAddresses(const std::vector<AddressFields> &addresses)
{
    Reserve(addresses.size());
    for (const AddressFields &address : addresses) Add(address);
}

RunAddresses::RunAddresses(std::initializer_list<AddressFields> addresses)
{
    Reserve(addresses.size());
    for (const AddressFields &address : addresses) Add(address);
}

void RunAddresses::Add(const AddressFields &address)
{
    if (packed_.empty()) labels_ = address.labels;
    qsizetype length = 0;
    for (int i = 0; i < kAddressFieldCount; ++i) {
        length += address.values[size_t(i)].size() + 3;
        if (address.labels[size_t(i)] != labels_[size_t(i)]) length += address.labels[size_t(i)].size() + 3;
    }
    QString packed;
    packed.reserve(length);
    for (int i = 0; i < kAddressFieldCount; ++i)
        if (!address.values[size_t(i)].isEmpty()) Append(packed, i, address.values[size_t(i)]);
    for (int i = 0; i < kAddressFieldCount; ++i)
        if (address.labels[size_t(i)] != labels_[size_t(i)])
            Append(packed, kAddressFieldCount + i, address.labels[size_t(i)]);
    packed.squeeze();
    packed_.push_back(std::move(packed));
}

void RunAddresses::Truncate(size_t count)
{
    if (count < packed_.size()) packed_.resize(count);
}

AddressFields RunAddresses::operator[](size_t index) const
{
    AddressFields address;
    address.labels = labels_;
    const QString &packed = packed_[index];
    for (qsizetype at = 0; at + 3 <= packed.size();) {
        const int field = packed[at].unicode();
        const qsizetype length = qsizetype(quint32(packed[at + 1].unicode()) << 16 | packed[at + 2].unicode());
        const QString text = packed.mid(at + 3, length);
        if (field < kAddressFieldCount) address.values[size_t(field)] = text;
        else address.labels[size_t(field - kAddressFieldCount)] = text;
        at += 3 + length;
    }
    return address;
}
