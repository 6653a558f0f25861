// Scanned pictures waiting to be fetched, and the caller's notification callback.
#pragma once

#include "Pictora.h"

#include <cstdint>

namespace scanlet {

// A picture that releases itself unless it is handed on.
class OwnedDib {
public:
    OwnedDib() = default;
    OwnedDib(OwnedDib &&other) noexcept : rec_(other.rec_) { other.rec_ = DibRecord{}; }
    OwnedDib &operator=(OwnedDib &&other) noexcept;
    OwnedDib(const OwnedDib &) = delete;
    OwnedDib &operator=(const OwnedDib &) = delete;
    ~OwnedDib() { Reset(); }

    DibRecord &get() { return rec_; }
    bool empty() const { return rec_.Bits == nullptr; }
    void Reset();
    // Hands the picture over; this becomes empty.
    DibRecord Release();

private:
    DibRecord rec_{};
};

// Keeps a picture until GetScanedDib fetches it; returns the value that names it (never 0).
intptr_t KeepPicture(OwnedDib picture);
// Hands picture `value` over once; false when the value names no waiting picture.
bool TakeKeptPicture(intptr_t value, DibRecord &out);

// Calls the registered callback, if any (any thread).
void NotifyCaller(int message, intptr_t value);

} // namespace scanlet
