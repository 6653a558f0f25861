// Progress of long operations (0..100), shown by the program in its progress bar. The core
// and the image library report here; without a sink nothing happens.
#pragma once

#include <functional>

using ProgressSink = std::function<void(int percent)>;

void SetProgressSink(ProgressSink sink);
void ReportProgress(int percent);
