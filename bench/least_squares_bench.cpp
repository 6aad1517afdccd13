#include "core/design/design.h"
#include "core/linear_model/design_matrix.h"
#include "core/linear_model/linear_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// `count` squares of n x n, drawn layouts, observations a block effect plus
// noise plus a small treatment effect, `lost` plots lost at random.
std::vector<ls::FieldSquare> Field(int n, int count, int lost)
{
    std::mt19937 engine(20270104u + n * 1000u + count);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<ls::FieldSquare> squares;
    for (int s = 0; s < count; ++s) {
        ls::FieldSquare square{ls::LatinSquareSample(n), ls::RandomLayout(n, 7 + s), {}};
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                square.sample.SetY(i, j, 50.0 + 0.5 * s + 0.2 * i - 0.1 * j + 0.3 * square.layout.At(i, j) +
                                             noise(engine));
        squares.push_back(square);
    }
    const int plots = count * n * n;
    std::vector<int> order(plots);
    for (int a = 0; a < plots; ++a)
        order[a] = a;
    std::shuffle(order.begin(), order.end(), engine);
    for (int k = 0; k < lost; ++k) {
        ls::FieldSquare& square = squares[order[k] / (n * n)];
        square.lost.resize(static_cast<std::size_t>(n) * n, false);
        square.lost[order[k] % (n * n)] = true;
        square.sample.SetY(order[k] % (n * n) / n + 1, order[k] % n + 1, 0.0);
    }
    return squares;
}

// The whole fit (type II table, estimates, least-squares means and their
// covariance, leverages), through the structure of the design (Arg 0) or as
// one dense QR of the whole field (Arg 1, the fit as it was formed before).
void FitField(benchmark::State& state, int n, int count, int lost)
{
    const std::vector<ls::FieldSquare> squares = Field(n, count, lost);
    const bool dense = state.range(0) == 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(dense ? ls::linear_model_detail::FitLinearModelDense(squares, {})
                                       : ls::FitLinearModel(squares, {}));
    state.SetLabel(dense ? "dense QR" : "structured");
}

// Goal: under 1 s (and 200 MB).
void BM_FitHundredSquaresOfTenFiftyLost(benchmark::State& state) { FitField(state, 10, 100, 50); }
BENCHMARK(BM_FitHundredSquaresOfTenFiftyLost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Goal: under 1 s. The dense fit is timed on 200 squares: at 1,000 it takes
// a quarter of an hour.
void BM_FitThousandSquaresOfThree(benchmark::State& state) { FitField(state, 3, 1000, 0); }
BENCHMARK(BM_FitThousandSquaresOfThree)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_FitTwoHundredSquaresOfThree(benchmark::State& state) { FitField(state, 3, 200, 0); }
BENCHMARK(BM_FitTwoHundredSquaresOfThree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Goal: under 2 s.
void BM_FitHundredByHundredFiveHundredLost(benchmark::State& state) { FitField(state, 100, 1, 500); }
BENCHMARK(BM_FitHundredByHundredFiveHundredLost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
