// Decodes one picture file with the library and reports what the decode cost at its peak: the
// most heap bytes in use at once (every malloc of the library and the codecs it calls, counted
// here) and the growth of the resident set. Built without the sanitizers, so the figures are
// those of a normal program.
//
//   pictora_peak FILE   ->   "decoded 1 width 16 height 16 bpp 24 stride 48 heap 1234 rss 5678\n"
#include "Pictora.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {

std::atomic<size_t> gInUse{0}, gPeak{0};

void *Counted(void *p)
{
    if (!p) return p;
    const size_t now = gInUse.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {}
    return p;
}

void Uncount(void *p)
{
    if (p) gInUse.fetch_sub(malloc_usable_size(p));
}

// The high-water mark of this program's resident memory (VmHWM: unlike getrusage's figure it
// starts anew at exec, so the parent that started this program does not count).
long MaxRssBytes()
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb * 1024L;
}

} // namespace

extern "C" {
void *malloc(size_t n) { return Counted(__libc_malloc(n)); }
void *calloc(size_t n, size_t size) { return Counted(__libc_calloc(n, size)); }
void free(void *p)
{
    Uncount(p);
    __libc_free(p);
}
void *realloc(void *p, size_t n)
{
    Uncount(p);
    void *q = __libc_realloc(p, n);
    if (!q && p && n) { // the old block stays
        Counted(p);
        return nullptr;
    }
    return Counted(q);
}
void *memalign(size_t alignment, size_t n) { return Counted(__libc_memalign(alignment, n)); }
void *aligned_alloc(size_t alignment, size_t n) { return Counted(__libc_memalign(alignment, n)); }
int posix_memalign(void **out, size_t alignment, size_t n)
{
    void *p = Counted(__libc_memalign(alignment, n));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void *valloc(size_t n) { return Counted(__libc_memalign(4096, n)); }
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictora_peak FILE\n");
        return 2;
    }
    std::FILE *f = std::fopen(argv[1], "rb");
    if (!f) return 2;
    std::vector<char> bytes;
    char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);

    const size_t heapBefore = gInUse.load();
    gPeak.store(heapBefore);
    const long rssBefore = MaxRssBytes();
    DibRecord rec;
    const int decoded = OpenDibMemory(&rec, bytes.data(), bytes.size());
    const size_t heapPeak = gPeak.load() - heapBefore;
    const long rssGrowth = MaxRssBytes() - rssBefore;
    std::printf("decoded %d width %d height %d bpp %d stride %d heap %zu rss %ld\n", decoded, rec.Width, rec.Height,
                rec.BitCount, rec.Stride, heapPeak, rssGrowth);
    deldib(&rec);
    return 0;
}
