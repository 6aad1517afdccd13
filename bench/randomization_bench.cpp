#include "core/design/design.h"
#include "core/analysis/randomization.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The exact randomization p-values of all five tests for one 6 x 6 square:
// 5 x 518,400 row-and-column permutations, on the calling thread. On the
// cyclic layout (every table file) its symmetries leave a sixth to visit; a
// drawn layout (seed 7) has none, so every permutation is visited.
void BM_RandomizationAllTestsSixExact(benchmark::State& state)
{
    std::mt19937 engine(2026);
    ls::LatinSquareSample sample(6);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 50) + 0.5 * ls::TreatmentOf(i, j, 6));
    const ls::TreatmentLayout layout = state.range(0) == 0 ? ls::TreatmentLayout::Cyclic(6) : ls::RandomLayout(6, 7);
    const ls::TestKind tests[] = {ls::TestKind::Anova, ls::TestKind::Bennett, ls::TestKind::Zimmerman,
                                  ls::TestKind::C, ls::TestKind::M};
    for (auto _ : state)
        for (const ls::TestKind test : tests)
            benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout).pValue);
    state.SetLabel(state.range(0) == 0 ? "cyclic layout" : "drawn layout");
}
BENCHMARK(BM_RandomizationAllTestsSixExact)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
