#include "core/analysis/randomization.h"
#include "core/design/design.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// One 6 x 6 square (a drawn layout, so no symmetry shortens the count) with
// three plots lost.
std::vector<ls::FieldSquare> SixWithThreeLost()
{
    std::mt19937 engine(2026);
    ls::FieldSquare square{ls::LatinSquareSample(6), ls::RandomLayout(6, 7), std::vector<bool>(36, false)};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            square.sample.SetY(i, j, static_cast<double>(engine() % 50) + 0.5 * square.layout.At(i, j));
    for (const int cell : {3, 17, 28}) {
        square.lost[cell] = true;
        square.sample.SetY(cell / 6 + 1, cell % 6 + 1, 0.0);
    }
    return {square};
}

// The analysis of variance's exact randomization p-value with the lost
// plots: all 518,400 permutations, each through the closed form and a 3 x 3
// solve. Goal: under 2 s on all cores.
void BM_FieldRandomizationSixThreeLost(benchmark::State& state)
{
    const std::vector<ls::FieldSquare> squares = SixWithThreeLost();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::FieldRandomizationTest(ls::TestKind::Anova, squares, {}, {}, threads).pValue);
    state.SetLabel(threads == 0 ? "all cores, goal < 2 s" : "one thread");
}
BENCHMARK(BM_FieldRandomizationSixThreeLost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
