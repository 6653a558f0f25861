/*
 * Keeps one process-wide sink in a function-local static and forwards percentages clamped to
 * 0..100.
 */
#include "picture/Progress.h"

#include <utility>

namespace {
ProgressSink &Sink()
{
    static ProgressSink sink;
    return sink;
}
} // namespace

void SetProgressSink(ProgressSink sink) { Sink() = std::move(sink); }

void ReportProgress(int percent)
{
    if (Sink()) Sink()(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}
