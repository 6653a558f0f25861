// The library's one worker thread (see SaneWorker.h).
#include "SaneWorker.h"

#include <sane/sane.h>

#include <condition_variable>
#include <deque>
#include <thread>

namespace scanlet {

namespace {

class Worker {
public:
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Jobs still queued run before the join returns, because Run stops only once the queue
            // is empty.
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Queue(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Jobs queued after stopping has begun are dropped without notice.
            if (stopping_) return; // the library is being unloaded
            jobs_.push_back(std::move(job));
            // The thread is started on the first job, under the lock, so two callers cannot both
            // start it.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The predicate guards against spurious wakeups.
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return; // stopping, and nothing left to do
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The job runs outside the lock, so other threads can queue jobs during a long scan.
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

Worker &TheWorker()
{
    static Worker worker;
    return worker;
}

// The counter is not locked; it stays consistent only because SaneUse is built and destroyed on
// the worker thread.
int gSaneUsers = 0; // worker thread only

} // namespace

void RunOnSaneWorker(std::function<void()> job) { TheWorker().Queue(std::move(job)); }

SaneUse::SaneUse()
{
    if (gSaneUsers == 0) {
        SANE_Int version = 0;
        // If sane_init fails, the counter is not raised, and the destructor then does nothing.
        status_ = sane_init(&version, nullptr);
        if (status_ != SANE_STATUS_GOOD) return;
    } else {
        status_ = SANE_STATUS_GOOD;
    }
    ++gSaneUsers;
}

SaneUse::~SaneUse()
{
    if (status_ != SANE_STATUS_GOOD) return;
    // Only users whose status was good count down, and the last one of them calls sane_exit.
    if (--gSaneUsers == 0) sane_exit();
}

} // namespace scanlet
