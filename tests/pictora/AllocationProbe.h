// Measures what a piece of code allocates, through AddressSanitizer's allocation hooks: the
// largest single allocation and the sum of all. Builds without the sanitizer cannot measure.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *)) __attribute__((weak));

namespace allocprobe {

// Plain globals, so the hook (called inside the allocator) never runs an initialiser.
inline std::atomic<bool> gArmed{false};
inline std::atomic<size_t> gLargest{0}, gTotal{0};

inline void OnMalloc(const volatile void *, size_t n)
{
    if (!gArmed.load(std::memory_order_relaxed)) return;
    gTotal.fetch_add(n, std::memory_order_relaxed);
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (n > seen && !gLargest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {}
}

inline void OnFree(const volatile void *) {}

inline bool Available()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}

struct Allocations {
    size_t largest = 0; // bytes of the largest single allocation
    size_t total = 0;   // bytes of all allocations together (frees not subtracted)
};

// Runs work and reports what it allocated; false (work still run) when nothing can be measured.
template <typename Work> bool Measure(Work work, Allocations &out)
{
    if (!Available()) {
        work();
        return false;
    }
    gLargest = 0;
    gTotal = 0;
    gArmed = true;
    work();
    gArmed = false;
    out.largest = gLargest;
    out.total = gTotal;
    return true;
}

} // namespace allocprobe
