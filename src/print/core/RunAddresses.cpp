// Addresses of a print run packed into blocks of UTF-8.
#include "print/core/RunAddresses.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Blocks are reserved at one mebibyte, and larger only for an address that does not fit in that.
constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

void AppendNumber(QByteArray &to, quint32 value)
{
    char bytes[4];
    // Lengths are stored as four little-endian bytes, read back by NumberAt.
    qToLittleEndian(value, bytes);
    to.append(bytes, 4);
}

void Append(QByteArray &packed, int field, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The field number takes one byte: values use 0..kAddressFieldCount-1 and labels the next
    // kAddressFieldCount numbers.
    packed.append(char(field));
    AppendNumber(packed, quint32(utf8.size()));
    packed.append(utf8);
}

quint32 NumberAt(const char *at) { return qFromLittleEndian<quint32>(at); }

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
    // The first address added sets the shared labels that later addresses are compared against.
    if (starts_.empty()) labels_ = address.labels;
    // The four leading bytes are a placeholder for the entry length, which is written once the
    // entries are appended.
    QByteArray packed(4, '\0');
    for (int i = 0; i < kAddressFieldCount; ++i)
        if (!address.values[size_t(i)].isEmpty()) Append(packed, i, address.values[size_t(i)]);
    for (int i = 0; i < kAddressFieldCount; ++i)
        if (address.labels[size_t(i)] != labels_[size_t(i)])
            Append(packed, kAddressFieldCount + i, address.labels[size_t(i)]);
    qToLittleEndian(quint32(packed.size()), packed.data());
    // A new block is started whenever the entry would exceed the current block's capacity, so an
    // existing block never reallocates and the offsets in starts_ stay valid.
    if (blocks_.empty() || blocks_.back().size() + packed.size() > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockBytes, packed.size()));
    }
    QByteArray &block = blocks_.back();
    // Block index in the high 32 bits, byte offset in the low 32 bits; operator[] splits it back
    // the same way.
    starts_.push_back(quint64(blocks_.size() - 1) << 32 | quint64(block.size()));
    block.append(packed);
}

void RunAddresses::Truncate(size_t count)
{
    // Only the index is shortened; the bytes of dropped addresses stay in their blocks.
    if (count < starts_.size()) starts_.resize(count);
}

AddressFields RunAddresses::operator[](size_t index) const
{
    AddressFields address;
    address.labels = labels_;
    const QByteArray &block = blocks_[size_t(starts_[index] >> 32)];
    const char *packed = block.constData() + (starts_[index] & 0xFFFFFFFFu);
    const qsizetype size = NumberAt(packed);
    // Entries begin after the four length bytes, and reading goes on while a five-byte entry
    // header still fits within the recorded length.
    for (qsizetype at = 4; at + 5 <= size;) {
        const int field = uchar(packed[at]);
        const qsizetype length = NumberAt(packed + at + 1);
        const QString text = QString::fromUtf8(packed + at + 5, length);
        // Numbers below kAddressFieldCount are values; the rest overwrite the copied shared
        // labels.
        if (field < kAddressFieldCount) address.values[size_t(field)] = text;
        else address.labels[size_t(field - kAddressFieldCount)] = text;
        at += 5 + length;
    }
    return address;
}
