/*
 * Times the two sequence statistics, the complete C test and the building of the exact
 * distributions at size 3. Where a benchmark needs samples and a layout, it makes them before its
 * timed loop, so their cost stays out of the figure. Results pass through DoNotOptimize, since the
 * compiler could otherwise drop a call whose value nobody uses.
 */
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Samples cycled through so the sort meets varied orders, with ties as the
// integer null data of the C test produces them.
std::vector<ls::LatinSquareSample> SequenceSamples(int n)
{
    // Seeded from n alone, so repeated runs at one size time the same data.
    std::mt19937 engine(1729u + n);
    // Both bounds are included: for n = 3 the draws are 0 to 27, stored as multiples of 5 up to
    // 135. Nine cells sharing 28 possible values make ties likely.
    std::uniform_int_distribution<int> value(0, 3 * n * n);
    std::vector<ls::LatinSquareSample> samples;
    for (int k = 0; k < 64; ++k) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, value(engine) * 5.0);
        samples.push_back(sample);
    }
    return samples;
}

template <double (*Statistic)(const ls::LatinSquareSample&, const ls::TreatmentLayout&, ls::WorkArea&)>
void BM_SequenceStatistic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto samples = SequenceSamples(n);
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    // Declared outside the loop and handed to each call, so constructing it is not timed.
    ls::WorkArea work;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Statistic(samples[next], layout, work));
        next = (next + 1) % samples.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SequenceStatistic<ls::StatisticC>)->Name("StatisticC")->DenseRange(3, 6);
BENCHMARK(BM_SequenceStatistic<ls::StatisticM>)->Name("StatisticM")->DenseRange(3, 6);

// The whole C test of the widest table analysed, 5000 null samples included.
void BM_CTest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Copies the first sample out of the temporary vector, which is gone after this statement.
    const ls::LatinSquareSample sample = SequenceSamples(n).front();
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::CTest(sample, layout, 0.05, '.'));
}
BENCHMARK(BM_CTest)->Name("CTest")->Arg(4)->Arg(100)->Unit(benchmark::kMillisecond);

// Size 3 is fixed in the call, so these benchmarks take no Arg and carry the size in their names.
template <ls::SequenceStatistic Statistic>
void BM_BuildExactDistribution(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::BuildExactDistribution(Statistic, 3));
}

BENCHMARK(BM_BuildExactDistribution<ls::SequenceC>)->Name("BuildExactDistribution/C/3")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildExactDistribution<ls::SequenceM>)->Name("BuildExactDistribution/M/3")->Unit(benchmark::kMicrosecond);

} // namespace
