// Turning a 6000 x 4000 true-colour photo by quarter and half turns, beside copying the same
// bytes with memcpy.
#include "picture/Pictures.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace {

// The machine is shared: the fastest repetition is the figure least disturbed by others.
double Fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

DibRecord MakePhoto()
{
    DibRecord rec{};
    newdib(&rec, kWidth, kHeight, 24, nullptr, 0);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t *row = rec.Bits + size_t(y) * size_t(rec.Stride);
        for (int i = 0; i < kWidth * 3; ++i) row[i] = uint8_t(i * 7 + y * 13);
    }
    return rec;
}

size_t PhotoBytes() { return size_t((kWidth * 3 + 3) / 4 * 4) * kHeight; }

// The plain copy into a buffer that already exists.
void BM_MemcpyPhoto(benchmark::State &state)
{
    std::vector<uint8_t> from(PhotoBytes(), 1);
    std::vector<uint8_t> to(PhotoBytes(), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// The same copy into a fresh allocation each time, as a turn gets its new picture.
void BM_MemcpyPhotoFreshBuffer(benchmark::State &state)
{
    std::vector<uint8_t> from(PhotoBytes(), 1);
    for (auto _ : state) {
        auto *to = static_cast<uint8_t *>(std::calloc(from.size(), 1));
        std::memcpy(to, from.data(), from.size());
        benchmark::DoNotOptimize(to);
        std::free(to);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// What every quarter turn pays before it moves a byte: a new picture of the same size from the
// library, backed by large pages and written once.
void BM_NewPictureFirstWrite(benchmark::State &state)
{
    for (auto _ : state) {
        DibRecord rec{};
        newdib(&rec, kHeight, kWidth, 24, nullptr, 0);
        const size_t bytes = size_t(rec.Stride) * kWidth;
        constexpr uintptr_t kLarge = uintptr_t(2) << 20;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(rec.Bits) + kLarge - 1) & ~(kLarge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(rec.Bits) + bytes) & ~(kLarge - 1);
        if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
        std::memset(rec.Bits, 1, bytes);
        benchmark::DoNotOptimize(rec.Bits);
        deldib(&rec);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PhotoBytes()));
}

template <void (*Turn)(DibRecord &)>
void BM_Turn(benchmark::State &state)
{
    DibRecord rec = MakePhoto();
    for (auto _ : state) {
        Turn(rec);
        benchmark::DoNotOptimize(rec.Bits);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PhotoBytes()));
    deldib(&rec);
}

} // namespace

BENCHMARK(BM_MemcpyPhoto)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_NewPictureFirstWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MemcpyPhotoFreshBuffer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_Turn, RotRight)->Name("BM_RotRight")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_Turn, RotLeft)->Name("BM_RotLeft")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_TEMPLATE(BM_Turn, Rot180)->Name("BM_Rot180")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

BENCHMARK_MAIN();
