// The power study as the reports decide its tests, the window's and the
// tool's default: n = 6, 1000 trials, 21 differences, the five tests, C, M
// and Zimmerman's Z each by a Monte Carlo randomization of 999 permutations
// per trial, on all cores (the goal: under 3 s) and on one thread. Critical
// values and seed included, as a run of the study from the window.

#include "core/parallel/cores.h"
#include "core/power/power.h"

#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

double StudySeconds(int threads, std::vector<ls::PowerRow>& rows)
{
    ls::PowerSettings settings;
    settings.n = 6;
    settings.trials = 1000;
    settings.critical = ls::PowerCritical::kReport;
    ls::PowerGenerators generators; // every round the program's first study
    rows.clear();
    return Seconds([&] {
        ls::PowerStudy(settings, "Distribución Uniforme", {}, [&rows](const ls::PowerRow& row) { rows.push_back(row); },
                       '.', generators, threads);
    });
}

// Arguments: threads (0: all cores).
void BM_PowerStudyAsTheReports(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? ls::AvailableCores() : static_cast<int>(state.range(0));
    // Other work on the machine makes single runs noisy: the best of a few.
    constexpr int kRounds = 3;
    double best = 1e30;
    std::vector<ls::PowerRow> first, rows;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            best = std::min(best, StudySeconds(threads, rows));
            if (first.empty())
                first = rows;
            if (rows.size() != 21 || rows.back().pF != first.back().pF || rows.back().pC != first.back().pC) {
                state.SkipWithError("the rows differ between runs");
                return;
            }
        }
        state.SetIterationTime(best);
    }
    state.counters["threads"] = threads;
    state.counters["best_s"] = best;
    state.counters["goal_s"] = 3.0;
}
BENCHMARK(BM_PowerStudyAsTheReports)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"threads"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
