// The scan itself: starting the device, reading every frame, reporting progress, cancelling.
#include "SaneDevice.h"

#include "ScanAssembler.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace scanlet {

namespace {

constexpr SANE_Int kReadSize = 32 * 1024;
// A three-pass scanner sends red, green and blue; a device that sends more is broken.
constexpr int kMaxFrames = 3;

Outcome Failure(const QString &what, int status)
{
    Outcome o;
    o.status = status;
    o.what = what;
    return o;
}

// A scan we end: the device is told to stop at once.
Outcome Failure(SANE_Handle handle, const QString &what, int status)
{
    sane_cancel(handle);
    return Failure(what, status);
}


// Reports whole percents once each, never 100 before the picture is complete.
class ProgressReporter {
public:
    explicit ProgressReporter(const std::function<void(int)> &sink) : sink_(sink) {}
    void Report(uint64_t done, uint64_t total)
    {
        if (total == 0) return;
        const int percent = int(std::min<uint64_t>(done * 100 / total, 99));
        if (percent > last_) {
            last_ = percent;
            if (sink_) sink_(percent);
        }
    }
    void Finish()
    {
        if (sink_) sink_(100);
    }

private:
    const std::function<void(int)> &sink_;
    int last_ = -1;
};

} // namespace

// A scan the device ended with an error is cancelled when the device closes (after the user has
// read the message), not at once: backends read in a thread of their own and stop it from outside
// at any point, and a reader stopped within moments of its start can leave the allocator locked
// and hang every later scan - which a device failing at its first read would risk each time.
Outcome DeviceSession::DeviceFailure(const QString &what, int status)
{
    endPending_ = true;
    return Failure(what, status);
}

Outcome DeviceSession::ReadFrames(const std::function<void(int)> &progress)
{
    static const QString kReadFailed = QStringLiteral("Beim Einlesen des Bildes ist ein Fehler aufgetreten.");
    static const QString kCancelled = QStringLiteral("Das Bild wurde nicht eingescannt.");
    ScanAssembler assembler;
    ProgressReporter reporter(progress);
    std::vector<uint8_t> buffer(static_cast<size_t>(kReadSize));
    int framesExpected = 1;
    for (int frame = 0;; ++frame) {
        if (frame >= kMaxFrames)
            return Failure(handle_, QStringLiteral("Der Scanner liefert mehr Teilbilder als erwartet."),
                           SANE_STATUS_UNSUPPORTED);
        if (cancelFlag) return Failure(handle_, kCancelled, SANE_STATUS_CANCELLED);
        SANE_Status status = sane_start(handle_);
        if (status == SANE_STATUS_CANCELLED) return Failure(handle_, kCancelled, status);
        if (status != SANE_STATUS_GOOD)
            return Failure(handle_, QStringLiteral("Der Scanvorgang konnte nicht gestartet werden."), status);
        SANE_Parameters params{};
        status = sane_get_parameters(handle_, &params);
        if (status != SANE_STATUS_GOOD) return DeviceFailure(kReadFailed, status);
        if (!assembler.BeginFrame(params))
            return Failure(handle_, QStringLiteral("Der Scanner liefert ein Bildformat, das nicht übernommen werden kann."),
                           SANE_STATUS_UNSUPPORTED);
        if (frame == 0 && params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB) framesExpected = 3;
        const uint64_t frameBytes = assembler.FrameBytes();
        uint64_t frameDone = 0;
        for (;;) {
            if (cancelFlag) return Failure(handle_, kCancelled, SANE_STATUS_CANCELLED);
            SANE_Int length = 0;
            status = sane_read(handle_, buffer.data(), kReadSize, &length);
            if (status == SANE_STATUS_EOF) break;
            // The device's own cancel button ends the scan like ours.
            if (status == SANE_STATUS_CANCELLED) return DeviceFailure(kCancelled, status);
            if (status != SANE_STATUS_GOOD) return DeviceFailure(kReadFailed, status);
            if (length < 0 || length > kReadSize) return Failure(handle_, kReadFailed, SANE_STATUS_IO_ERROR);
            if (length == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a device that is not ready yet
                continue;
            }
            if (!assembler.Feed(buffer.data(), size_t(length)))
                return Failure(handle_, QStringLiteral("Das eingescannte Bild ist zu groß."), SANE_STATUS_NO_MEM);
            frameDone += uint64_t(length);
            reporter.Report(uint64_t(frame) * frameBytes + std::min(frameDone, frameBytes),
                            uint64_t(framesExpected) * frameBytes);
        }
        if (params.last_frame) break;
    }
    // Ends the scan as SANE asks of every frontend, also after the last frame.
    sane_cancel(handle_);
    Outcome outcome;
    if (!assembler.TakePicture(outcome.picture.get())) {
        outcome.status = assembler.Rows() == 0 ? SANE_STATUS_EOF : SANE_STATUS_NO_MEM;
        outcome.what = assembler.Rows() == 0 ? QStringLiteral("Der Scanner hat keine Bilddaten geliefert.")
                                             : QStringLiteral("Für das eingescannte Bild ist nicht genügend Speicher frei.");
        return outcome;
    }
    reporter.Finish();
    return outcome;
}

} // namespace scanlet
