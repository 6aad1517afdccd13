#include "core/parallel/cores.h"
#include "core/exact/exact_four.h"
#include "core/power/power.h"

#include <benchmark/benchmark.h>

namespace {

// The exact tables of C and M for the 4 x 4 square, built as on first use
// without a cache, on 1 thread and on every core the process may use (under
// `taskset -c 0,1` that is two).
void BM_ExactTablesFour(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? ls::AvailableCores() : static_cast<int>(state.range(0));
    for (auto _ : state) {
        const ls::ExactTablesFour tables = ls::BuildExactTablesFour(threads);
        benchmark::DoNotOptimize(tables.c.value.data());
    }
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_ExactTablesFour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
