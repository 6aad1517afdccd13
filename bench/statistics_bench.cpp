#include "core/statistics/bennett.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/zimmerman.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A fixed set of uniform samples, cycled through so that the branch pattern
// of the rank counting is that of real data, not of one repeated square.
std::vector<ls::LatinSquareSample> RandomSamples(int n)
{
    std::mt19937 engine(20240601u + n);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<ls::LatinSquareSample> samples;
    for (int k = 0; k < 64; ++k) {
        ls::LatinSquareSample sample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, uniform(engine));
        samples.push_back(sample);
    }
    return samples;
}

template <double (*Statistic)(const ls::LatinSquareSample&, const ls::TreatmentLayout&)>
void BM_Statistic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto samples = RandomSamples(n);
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Statistic(samples[next], layout));
        next = (next + 1) % samples.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Up to 6 the sizes of the power study; 100, the widest table analysed.
BENCHMARK(BM_Statistic<ls::BennettStatistic>)->Name("BennettStatistic")->DenseRange(3, 6)->Arg(100);
BENCHMARK(BM_Statistic<ls::ZimmermanStatistic>)->Name("ZimmermanStatistic")->DenseRange(3, 6)->Arg(100);

} // namespace
