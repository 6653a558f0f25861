// Scanned pictures waiting to be fetched, the notification callback and the C entry points
// that deal with them.
#include "PictureStore.h"

#include "Scanlet.h"

#include <map>
#include <mutex>

namespace scanlet {

// Move assignment frees any picture this already holds before taking over the other's record, and
// empties the source so only one owner ever hands the record to deldib. The self-check stops a
// self-move from freeing the very picture it would then keep.
OwnedDib &OwnedDib::operator=(OwnedDib &&other) noexcept
{
    if (this != &other) {
        Reset();
        rec_ = other.rec_;
        other.rec_ = DibRecord{};
    }
    return *this;
}

void OwnedDib::Reset()
{
    // A record with either pointer set counts as held, so a half-filled record is still handed to
    // deldib, although empty() looks only at Bits.
    if (rec_.Bits || rec_.Info) deldib(&rec_);
    rec_ = DibRecord{};
}

// The record is forgotten here, so the destructor no longer frees it and the caller becomes its
// owner.
DibRecord OwnedDib::Release()
{
    DibRecord out = rec_;
    rec_ = DibRecord{};
    return out;
}

namespace {

// Pictures waiting for GetScanedDib, keyed by the values KeepPicture hands out. lastValue only
// grows, so a value already fetched is not handed out again.
struct KeptPictures {
    std::mutex mutex;
    std::map<intptr_t, OwnedDib> pictures;
    intptr_t lastValue = 0;
};

KeptPictures &Kept()
{
    // A function-local static, built on first use from whichever thread gets here first.
    static KeptPictures kept;
    return kept;
}

struct Notification {
    std::mutex mutex;
    ScanletNotifyFn fn = nullptr;
    void *context = nullptr;
};

Notification &TheNotification()
{
    static Notification notification;
    return notification;
}

} // namespace

intptr_t KeepPicture(OwnedDib picture)
{
    KeptPictures &kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Pre-incrementing from 0 makes the first value 1 and each later one larger by one, so 0 never
    // names a picture.
    const intptr_t value = ++kept.lastValue;
    kept.pictures.emplace(value, std::move(picture));
    return value;
}

bool TakeKeptPicture(intptr_t value, DibRecord &out)
{
    // out is cleared first, so a miss leaves the caller an empty record. A found picture is
    // released and then erased, so fetching the same value again fails.
    out = DibRecord{};
    KeptPictures &kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    auto it = kept.pictures.find(value);
    if (it == kept.pictures.end()) return false;
    out = it->second.Release();
    kept.pictures.erase(it);
    return true;
}

void NotifyCaller(int message, intptr_t value)
{
    // Held during the call, so that unregistering waits for a running notification.
    Notification &n = TheNotification();
    std::lock_guard<std::mutex> lock(n.mutex);
    // The callback runs with the lock held, so it must not call Scanlet_SetNotify itself: the
    // mutex is not recursive.
    if (n.fn) n.fn(n.context, message, value);
}

} // namespace scanlet

extern "C" {

// A null fn unregisters. Because NotifyCaller holds the same lock, no earlier callback is still
// running once this returns.
SCANLET_API void Scanlet_SetNotify(ScanletNotifyFn fn, void *context)
{
    scanlet::Notification &n = scanlet::TheNotification();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.fn = fn;
    n.context = context;
}

SCANLET_API int GetScanedDib(DibRecord *rec, intptr_t value)
{
    // A null rec returns 0 without touching the store, so the picture stays waiting; otherwise the
    // result is 1 exactly when value named a waiting picture.
    if (!rec) return 0;
    return scanlet::TakeKeptPicture(value, *rec) ? 1 : 0;
}

} // extern "C"
