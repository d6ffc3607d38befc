// Reference workloads, linked into every benchmark program so that each figure can be compared with them in the
// same run: a ratio to these moves far less between machines, and between runs on a busy one, than a time does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Memory bandwidth: copying 8 MiB.
void BM_ReferenceMemcpy8MiB(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(8) << 20;
    std::vector<std::uint8_t> from(bytes, 1);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReferenceMemcpy8MiB)->Unit(benchmark::kMicrosecond);

// Branches and compares: sorting 10,000 integers of a fixed seed.
void BM_ReferenceSort10k(benchmark::State& state)
{
    std::mt19937 random(42);
    std::vector<int> values(10000);
    for (int& value : values) {
        value = static_cast<int>(random());
    }
    std::vector<int> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = values;
        state.ResumeTiming();
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ReferenceSort10k)->Unit(benchmark::kMicrosecond);

} // namespace
