// libtiff on memory: client procedures over a byte span or a growing vector.
#include "TiffMemoryIo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace pictora {

namespace {

// Single allocations libtiff may make for its own buffers.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t(512) << 20;

// The handle is always the TiffMemoryFile that OpenTiffMemory passes to TIFFClientOpenExt.
TiffMemoryFile &File(thandle_t h) { return *static_cast<TiffMemoryFile *>(h); }

tmsize_t ReadProc(thandle_t h, void *buf, tmsize_t n)
{
    TiffMemoryFile &f = File(h);
    // A seek may leave pos beyond size, so reads there return 0 bytes instead of copying past the
    // data.
    if (n <= 0 || f.pos >= f.size) return 0;
    const size_t k = size_t(std::min<uint64_t>(uint64_t(n), f.size - f.pos));
    // With no readData, reads come from the vector being written, so written must then be set.
    const uint8_t *src = f.readData ? f.readData : f.written->data();
    std::memcpy(buf, src + f.pos, k);
    f.pos += k;
    return tmsize_t(k);
}

tmsize_t WriteProc(thandle_t h, void *buf, tmsize_t n)
{
    TiffMemoryFile &f = File(h);
    if (!f.written || n < 0) return -1;
    const uint64_t end = f.pos + uint64_t(n);
    // Any write ending beyond 4294967294 bytes is refused and marks the file as failed.
    if (end > uint64_t(std::numeric_limits<int32_t>::max()) * 2) { // classic TIFF offsets are 32-bit
        f.failed = true;
        return -1;
    }
    try {
        // Catching a failed allocation keeps the exception out of libtiff's C code. Growing past a
        // gap left by a seek fills the gap with zero bytes.
        if (end > f.written->size()) f.written->resize(size_t(end));
    } catch (...) {
        f.failed = true;
        return -1;
    }
    std::memcpy(f.written->data() + f.pos, buf, size_t(n));
    f.pos = end;
    // size follows the vector, so SizeProc and SEEK_END see every byte written so far.
    f.size = f.written->size();
    return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence)
{
    TiffMemoryFile &f = File(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = f.pos;
    else if (whence == SEEK_END) base = f.size;
    else if (whence != SEEK_SET) return toff_t(-1);
    // Refuses any offset whose sum with the base would wrap past 2^64.
    if (off > std::numeric_limits<uint64_t>::max() - base) return toff_t(-1);
    f.pos = base + off;
    return f.pos;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return File(h).size; }
// Returning 0 means the file cannot be mapped, so libtiff reads through ReadProc.
int MapProc(thandle_t, void **, toff_t *) { return 0; }
void UnmapProc(thandle_t, void *, toff_t) {}

// Returning nonzero marks the message as handled, so libtiff does not print it.
int Swallow(TIFF *, void *, const char *, const char *, va_list) { return 1; }

} // namespace

TIFF *OpenTiffMemory(TiffMemoryFile &file, const char *mode)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxLibtiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, Swallow, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, Swallow, nullptr);
    TIFF *tif = TIFFClientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                  UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

} // namespace pictora
