// The largest power study (n = 6, 5000 trials) three ways: a literal version
// of the statistics (an exchange sort for C and another for M, Bennett's
// ranks counted over the whole square), the study's own one-sort path on one
// thread, and the same on every core. The logs must agree line for line.

#include "core/parallel/cores.h"
#include "core/statistics/bennett.h"
#include "core/square/layout.h"
#include "core/power/power.h"
#include "core/power/power_detail.h"
#include "core/square/sample.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/treatment_sequence.h"
#include "core/power/simulated_sample.h"
#include "core/random/uniform.h"
#include "core/random/uniform_detail.h"
#include "core/statistics/zimmerman.h"

#include "literal_power_trials.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using ls::detail::CriticalValues;

// The ordered treatment sequence by the stable exchange sort: n^2 - 1 passes
// over all adjacent pairs, swapping when the first is strictly greater.
void ExchangeSortedTreatments(const ls::LatinSquareSample& sample, int n, ls::WorkArea& work, int* sequence)
{
    const int length = n * n;
    work.resize(static_cast<std::size_t>(length));
    int k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            work[k++] = {sample.y(i, j), ls::TreatmentOf(i, j, n)};
    for (int pass = 1; pass < length; ++pass)
        for (int p = 0; p + 1 < length; ++p)
            if (work[p].observation > work[p + 1].observation)
                std::swap(work[p], work[p + 1]);
    for (k = 0; k < length; ++k)
        sequence[k] = work[k].treatment;
}

double LiteralC(const ls::LatinSquareSample& sample, int n, ls::WorkArea& work)
{
    int s[64];
    ExchangeSortedTreatments(sample, n, work, s);
    int S[8] = {};
    int r = 1;
    S[s[0]] += r;
    for (int k = 1; k < n * n; ++k) {
        if (s[k] != s[k - 1])
            ++r;
        S[s[k]] += r;
    }
    return ls::CFromRunSums(S, r, n);
}

double LiteralM(const ls::LatinSquareSample& sample, int n, ls::WorkArea& work)
{
    int s[64];
    ExchangeSortedTreatments(sample, n, work, s);
    int runs[64];
    runs[0] = 1;
    for (int k = 1; k < n * n; ++k)
        runs[k] = runs[k - 1] + (s[k] != s[k - 1] ? 1 : 0);
    int S[8] = {};
    for (int k = 0; k < n * n; ++k)
        S[s[k]] += runs[k];
    return ls::MFromRuns(runs, S, n);
}

// Bennett's rank sums with every rank counted over the whole square.
double LiteralB(const ls::LatinSquareSample& sample, int n)
{
    int twiceRankSum[8] = {};
    double tieTerm = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            int below = 0;
            int notAbove = 0;
            for (int a = 1; a <= n; ++a)
                for (int b = 1; b <= n; ++b) {
                    below += sample.y(a, b) < sample.y(i, j);
                    notAbove += sample.y(a, b) <= sample.y(i, j);
                }
            twiceRankSum[ls::TreatmentOf(i, j, n)] += below + notAbove + 1;
            // Each member of a group of t adds (t^3 - t) / t.
            const double t = notAbove - below;
            tieTerm += t * t - 1.0;
        }
    return ls::BennettFromRankSums(twiceRankSum, n, tieTerm);
}

} // namespace

// Zimmerman's ranks by counting in rows and columns (the core's reference
// function), Bennett's by counting over the whole square.
std::vector<ls::PowerRow> LiteralTrials(const ls::PowerSettings& settings, const CriticalValues& critical,
                                        ls::UniformGenerator& generator)
{
    const int n = settings.n;
    std::vector<ls::PowerRow> rows;
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(n);
    ls::LatinSquareSample sample(n);
    ls::WorkArea work;
    for (const double dif : ls::detail::StudyDifferences()) {
        ls::detail::Rejections rejections;
        for (int trial = 0; trial < settings.trials; ++trial) {
            ls::SimulatedSample(generator, n, dif, settings.distribution, sample);
            const ls::detail::Statistics s{LiteralC(sample, n, work), LiteralM(sample, n, work),
                                           ls::ZimmermanStatistic(sample, layout), LiteralB(sample, n)};
            rejections += ls::detail::Judge(s, critical, n);
        }
        rows.push_back(ls::detail::MakePowerRow(dif, rejections, settings.trials));
    }
    return rows;
}

namespace {

std::vector<ls::PowerRow> FastTrials(const ls::PowerSettings& settings, const CriticalValues& critical,
                                     ls::UniformGenerator generator, int threads)
{
    std::vector<ls::PowerRow> rows;
    ls::detail::RunPowerTrials(settings, critical, generator, threads,
                               [&rows](const ls::PowerRow& row) { rows.push_back(row); });
    return rows;
}

std::vector<std::string> Log(const std::vector<ls::PowerRow>& rows)
{
    std::vector<std::string> lines;
    for (const auto& row : rows)
        for (auto& line : ls::detail::PowerRowLines(row, '.'))
            lines.push_back(std::move(line));
    return lines;
}

int AllThreads() { return ls::AvailableCores(); }

// Arguments: the distribution code.
void BM_PowerStudyN6(benchmark::State& state)
{
    ls::PowerSettings settings;
    settings.n = 6;
    settings.trials = 5000;
    settings.distribution = static_cast<int>(state.range(0));
    settings.critical = ls::PowerCritical::kApproximation; // the literal trials' rule
    ls::RuntimeRandomGenerator integer;
    const CriticalValues critical = ls::detail::ComputeCriticalValues(settings, integer);
    const int threads = AllThreads();

    // The machine may be busy with other work: each variant runs several
    // times, interleaved, and the best time of each counts.
    constexpr int kRounds = 3;
    double literal = 1e30, one = 1e30, two = 1e30, all = 1e30;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<ls::PowerRow> literalRows, oneRows, twoRows, allRows;
            ls::UniformGenerator seeded;
            seeded.Seed(4357 + round);
            ls::UniformGenerator literalGenerator = seeded;
            literal = std::min(literal, Seconds([&] { literalRows = LiteralTrials(settings, critical, literalGenerator); }));
            one = std::min(one, Seconds([&] { oneRows = FastTrials(settings, critical, seeded, 1); }));
            two = std::min(two, Seconds([&] { twoRows = FastTrials(settings, critical, seeded, 2); }));
            all = std::min(all, Seconds([&] { allRows = FastTrials(settings, critical, seeded, threads); }));
            if (Log(literalRows) != Log(oneRows) || Log(oneRows) != Log(twoRows) || Log(oneRows) != Log(allRows)) {
                state.SkipWithError("the logs differ");
                return;
            }
        }
        state.SetIterationTime(one);
    }
    state.counters["literal_s"] = literal;
    state.counters["one_thread_s"] = one;
    state.counters["two_threads_s"] = two;
    state.counters["all_threads_s"] = all;
    state.counters["threads"] = threads;
    state.counters["speedup_vs_literal"] = literal / one;
    state.counters["two_over_one"] = two / one;
    state.counters["all_over_one"] = all / one;
}
BENCHMARK(BM_PowerStudyN6)->DenseRange(0, 2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole study as the window runs it, critical values included; with
// hook 1 it reports its progress and watches a stop flag, as in the window.
void BM_PowerStudy(benchmark::State& state)
{
    ls::PowerSettings settings;
    settings.n = static_cast<int>(state.range(0));
    settings.trials = 5000;
    settings.critical = ls::PowerCritical::kApproximation; // power_report_bench.cpp times the report rule
    const int threads = state.range(1) == 0 ? AllThreads() : static_cast<int>(state.range(1));
    std::atomic<bool> stop{false};
    int reports = 0;
    ls::Progress progress;
    if (state.range(2) != 0) {
        progress.report = [&reports](double) { ++reports; };
        progress.cancel = &stop;
    }
    ls::PowerGenerators generators;
    for (auto _ : state) {
        int lines = 0;
        ls::PowerStudy(settings, "Distribución Uniforme", [&lines](const std::string&) { ++lines; }, nullptr, '.',
                       generators, threads, progress);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["threads"] = threads;
    state.counters["reports"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PowerStudy)
    ->ArgsProduct({{3, 6}, {1, 2, 0}, {0, 1}})
    ->ArgNames({"n", "threads", "hook"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
