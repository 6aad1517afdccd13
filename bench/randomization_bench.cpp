#include "core/analysis/randomization.h"
#include "core/design/design.h"

#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include <random>

namespace {

const ls::TestKind kTests[] = {ls::TestKind::Anova, ls::TestKind::Bennett, ls::TestKind::Zimmerman, ls::TestKind::C,
                               ls::TestKind::M};
const char* const kNames[] = {"anova", "bennett", "zimmerman", "c", "m"};

ls::LatinSquareSample SixBySix()
{
    std::mt19937 engine(2026);
    ls::LatinSquareSample sample(6);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 50) + 0.5 * ls::TreatmentOf(i, j, 6));
    return sample;
}

// On the cyclic layout (every table file) its symmetries leave a sixth of
// the permutations to visit; a drawn layout (seed 7) has none, so every
// permutation is visited: the case the goal is set for.
ls::TreatmentLayout LayoutOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? ls::TreatmentLayout::Cyclic(6) : ls::RandomLayout(6, 7);
}
const char* LayoutName(const benchmark::State& state) { return state.range(0) == 0 ? "cyclic" : "drawn"; }

// The exact randomization p-values of all five tests for one 6 x 6 square:
// 5 x 518,400 row-and-column permutations, on the calling thread alone. The
// goal is under 0.3 s: the counter within_goal is 1 when the slowest run
// met it, and the label says so.
void BM_RandomizationAllTestsSixExact(benchmark::State& state)
{
    const ls::LatinSquareSample sample = SixBySix();
    const ls::TreatmentLayout layout = LayoutOf(state);
    double slowest = 0.0;
    for (auto _ : state)
        slowest = std::max(slowest, Seconds([&] {
                               for (const ls::TestKind test : kTests)
                                   benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout, {}, 1).pValue);
                           }));
    constexpr double kGoalSeconds = 0.3;
    state.counters["within_goal"] = slowest < kGoalSeconds ? 1 : 0;
    state.SetLabel(std::string(LayoutName(state)) + " layout, one thread, goal < 300 ms: " +
                   (slowest < kGoalSeconds ? "met" : "MISSED"));
}
BENCHMARK(BM_RandomizationAllTestsSixExact)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each test alone on the drawn layout, one thread.
void BM_RandomizationSixExactByTest(benchmark::State& state)
{
    const ls::LatinSquareSample sample = SixBySix();
    const ls::TreatmentLayout layout = ls::RandomLayout(6, 7);
    const ls::TestKind test = kTests[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout, {}, 1).pValue);
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_RandomizationSixExactByTest)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The five on all cores (the default), drawn layout.
void BM_RandomizationAllTestsSixExactAllCores(benchmark::State& state)
{
    const ls::LatinSquareSample sample = SixBySix();
    const ls::TreatmentLayout layout = ls::RandomLayout(6, 7);
    for (auto _ : state)
        for (const ls::TestKind test : kTests)
            benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout).pValue);
}
BENCHMARK(BM_RandomizationAllTestsSixExactAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Monte Carlo p-value of one test at n = 100 (100,000 permutations) on
// `threads` threads: the run that wants a progress line.
void BM_RandomizationMonteCarloHundred(benchmark::State& state)
{
    std::mt19937 engine(5);
    ls::LatinSquareSample sample(100);
    for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 1000));
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(100);
    const ls::TestKind test = kTests[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout, {}, static_cast<int>(state.range(1))).pValue);
    state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(state.range(1)) + " threads");
}
BENCHMARK(BM_RandomizationMonteCarloHundred)
    ->ArgsProduct({{0, 3}, {1, 15}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
