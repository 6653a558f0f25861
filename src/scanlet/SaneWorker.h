// The library's one worker thread: every SANE call runs there, one job after the other, so
// the user interface never waits for a scanner and SANE is never entered twice at once.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace scanlet {

// Queues a job for the worker thread (started on first use, stopped when the library is
// unloaded, after the queued jobs have run).
void RunOnSaneWorker(std::function<void()> job);

// Opens SANE for a job (sane_init on first use) and closes it (sane_exit) when the last user
// lets go. Worker thread only.
class SaneUse {
public:
    SaneUse();
    ~SaneUse();
    SaneUse(const SaneUse &) = delete;
    SaneUse &operator=(const SaneUse &) = delete;
    int status() const { return status_; } // SANE_STATUS_GOOD when SANE is ready
private:
    int status_;
};

// The way back from the worker to a dialog: calls are queued to the receiver's thread and
// dropped once the receiver has closed the channel (before it is destroyed).
class ReplyChannel {
public:
    explicit ReplyChannel(QObject *receiver) : receiver_(receiver) {}
    void Close()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        receiver_ = nullptr;
    }
    void Post(std::function<void()> call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (receiver_) QMetaObject::invokeMethod(receiver_, std::move(call), Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    QObject *receiver_;
};

using ReplyChannelPtr = std::shared_ptr<ReplyChannel>;

} // namespace scanlet
