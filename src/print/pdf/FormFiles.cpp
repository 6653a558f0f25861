// Card pages drawn into PDF files of their own, part by part on worker threads.
#include "print/pdf/FormFiles.h"

#include <algorithm>

void FormFile::Open(size_t pages)
{
    // More than 16 pages go to the temporary file when it opens; otherwise, or when it cannot be
    // opened, the buffer is opened for reading and writing.
    constexpr size_t kPagesInMemory = 16;
    device = &memory;
    if (pages > kPagesInMemory && file.open()) device = &file;
    else memory.open(QIODevice::ReadWrite);
}

void FormFile::DrawAnew(size_t pages)
{
    // The mapping is dropped before the file is closed, so it cannot outlive the file.
    Unread();
    checked = false;
    strokes.Forget();
    file.close();
    memory.close();
    memory.setData(QByteArray());
    Open(pages);
    // A reopened temporary file is truncated, so old bytes do not remain after the end of the new
    // drawing.
    if (device == &file) file.resize(0);
}

bool FormFile::Read(size_t pages)
{
    Unread();
    QByteArrayView bytes;
    if (device == &file) {
        // An empty file is not mapped; a failed mapping leaves the bytes empty, so Read returns
        // false.
        mapped_ = file.size() > 0 ? file.map(0, file.size()) : nullptr;
        if (mapped_) bytes = QByteArrayView(mapped_, file.size());
    } else {
        bytes = memory.data();
    }
    // False on no bytes, unreadable objects or a page count other than `pages`; a mapping stays
    // until Unread.
    return !bytes.isEmpty() && objects.Read(bytes) && objects.Pages().size() == pages;
}

void FormFile::Unread()
{
    objects = QtPdfObjects();
    // The objects are cleared before the unmap.
    if (mapped_) file.unmap(mapped_);
    mapped_ = nullptr;
}

PartDrawing::PartDrawing(int parts, int workers, DrawPart draw)
    : files_(size_t(std::max(parts, 0))), state_(size_t(std::max(parts, 0)), 0), draw_(std::move(draw))
{
    // No more threads than parts; zero or negative workers start none.
    for (int t = 0; t < std::min(workers, parts); ++t) workers_.emplace_back([this] { Work(); });
}

PartDrawing::~PartDrawing() { Stop(); }

void PartDrawing::Stop()
{
    stop_ = true;
    for (std::thread &worker : workers_)
        if (worker.joinable()) worker.join();
}

void PartDrawing::Draw(int part)
{
    auto file = std::make_unique<FormFile>();
    // Drawing runs outside the lock, so parts draw in parallel; only storing the file and its
    // state is locked.
    const bool drawn = draw_(part, *file);
    const std::lock_guard lock(mutex_);
    files_[size_t(part)] = std::move(file);
    state_[size_t(part)] = drawn ? 1 : -1;
    // notify_all, because several threads may be waiting for different parts.
    done_.notify_all();
}

void PartDrawing::Work()
{
    while (!stop_) {
        // The atomic increment hands each part index to one thread only; an index past the end
        // ends the worker.
        const int part = next_++;
        if (part >= int(files_.size())) return;
        Draw(part);
    }
}

FormFile *PartDrawing::Wait(int part)
{
    if (part < 0 || size_t(part) >= files_.size()) return nullptr;
    // Parts are taken in order; the one waited for is drawn here when it is the next.
    int expected = part;
    // When the part is the next one untaken, this thread claims it and draws it; otherwise it
    // waits for whoever takes it.
    if (next_.compare_exchange_strong(expected, part + 1)) Draw(part);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return state_[size_t(part)] != 0; });
    // Null also after Release, which empties the file but leaves the state at 1.
    return state_[size_t(part)] > 0 ? files_[size_t(part)].get() : nullptr;
}

void PartDrawing::Release(int part)
{
    std::unique_ptr<FormFile> gone;
    {
        const std::lock_guard lock(mutex_);
        if (part < 0 || size_t(part) >= files_.size()) return;
        // The file is moved out under the lock and destroyed when `gone` leaves scope after the
        // lock is freed, so closing it holds up no other thread.
        gone = std::move(files_[size_t(part)]);
    }
}
