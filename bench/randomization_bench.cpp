/*
 * Times the randomization tests on fixed squares, so that runs on one machine can be compared. The
 * first four benchmarks leave the timing to the library and differ in layout, test, thread count
 * and square size. The last one does its own timing: it takes medians of repeated runs, prints a
 * table to standard output with a verdict beside most figures, and sends the n = 7 work to a
 * forked child that returns its figures through a pipe. Tests are picked by an index that serves
 * both the list of kinds and the list of names.
 */
#include "core/analysis/randomization.h"
#include "core/design/design.h"

#include "timing.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const ls::TestKind kTests[] = {ls::TestKind::Anova, ls::TestKind::Bennett, ls::TestKind::Zimmerman, ls::TestKind::C,
                               ls::TestKind::M};
// Entry k names kTests[k], and benchmark arguments index both arrays, so a change to one needs the
// same change at the same place in the other.
const char* const kNames[] = {"anova", "bennett", "zimmerman", "c", "m"};

ls::LatinSquareSample SixBySix()
{
    // The fixed seed gives the same square in every run. Each value is a whole number from 0 to 49
    // plus half its treatment number, and it does not depend on the layout a benchmark tests with,
    // so the cyclic and drawn cases analyse the same observations.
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
    // Starts again at 0 on each call of this function, so the verdict covers the iterations of
    // that call alone.
    double slowest = 0.0;
    for (auto _ : state)
        slowest = std::max(slowest, Seconds([&] {
                               // One timed unit is all five tests together, not each by itself.
                               // DoNotOptimize keeps each p-value in use, so the compiler cannot
                               // drop the work as unneeded.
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
// Both ends of DenseRange are included, so this registers five runs, one for each index of kTests.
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
// Real time matters here: by default the library goes by the CPU time of the calling thread, which
// leaves out work done on other threads.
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
// The product gives four runs: anova and c (indices 0 and 3), each on 1 and on 15 threads. Each is
// run once instead of being repeated to fill a minimum time.
BENCHMARK(BM_RandomizationMonteCarloHundred)
    ->ArgsProduct({{0, 3}, {1, 15}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The table of the randomization's scaling: each figure the median of
// `rounds` runs, on one thread and on 15 (and for the exact 6 x 6 count on
// every count between), with the goals beside them. Exact n = 7 runs in a
// child process of its own, so that its peak resident memory is its own.
double MedianSeconds(int rounds, const std::function<void()>& run)
{
    // `rounds` must be at least 1, because an empty vector has no middle element. Five rounds
    // return the sorted element 2 and three rounds element 1; an even count returns the upper of
    // the two middle ones, so four rounds give element 2.
    std::vector<double> seconds;
    for (int k = 0; k < rounds; ++k)
        seconds.push_back(Seconds(run));
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

double PeakMegabytesOfSelf()
{
    // VmHWM is the kernel's high-water mark of resident memory, so it covers everything the
    // process did before this call. The result is 0 when the file cannot be opened or has no such
    // line.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    double kilobytes = 0.0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
            break;
    if (status)
        std::fclose(status);
    return kilobytes / 1024.0;
}

double LoadAverage()
{
    // The first number in the file is the one-minute average; 0 stands for a figure that could not
    // be read.
    double load = 0.0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0.0;
        std::fclose(file);
    }
    return load;
}

ls::LatinSquareSample Drawn(int n, unsigned seed)
{
    std::mt19937 engine(seed);
    ls::LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, static_cast<double>(engine() % 1000) + 0.5 * ls::TreatmentOf(i, j, n));
    return sample;
}

void Row(const char* what, double one, double many, const char* goal, bool met)
{
    // Times arrive in seconds and are printed in milliseconds: 0.050 and 0.010 give 50.0 ms, 10.0
    // ms and 5.0x. `goal` is only text; the caller decides `met`.
    std::printf("%-44s %10.1f ms %10.1f ms %6.1fx   %s: %s\n", what, one * 1e3, many * 1e3, one / many, goal,
                met ? "met" : "MISSED");
}

// Exact n = 7 in a child: each test's seconds on 15 threads, ANOVA's on
// one, then the child's peak memory, through a pipe. The cyclic layout (a
// seventh of the permutations visited, few distinct values) or a drawn one
// without symmetries (every permutation visited, some 11 million distinct
// F values: the case that folds the distribution's lower values).
std::vector<double> SevenInChild(int rounds, bool drawn = false)
{
    // End 0 is for reading, end 1 for writing. Failure at any step gives an empty vector, which
    // the caller detects by its size.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const ls::LatinSquareSample sample = Drawn(7, 77);
        const ls::TreatmentLayout layout = drawn ? ls::RandomLayout(7, 5) : ls::TreatmentLayout::Cyclic(7);
        // The order is a contract with the caller: 0 to 4 the tests in kTests order, 5 ANOVA on
        // one thread, 6 the peak memory. The peak has to be taken last, so that it includes all
        // the runs before it.
        std::vector<double> figures;
        for (const ls::TestKind test : kTests)
            figures.push_back(MedianSeconds(rounds, [&] {
                benchmark::DoNotOptimize(ls::RandomizationTest(test, sample, layout, {}, 15).pValue);
            }));
        figures.push_back(MedianSeconds(1, [&] {
            benchmark::DoNotOptimize(ls::RandomizationTest(ls::TestKind::Anova, sample, layout, {}, 1).pValue);
        }));
        figures.push_back(PeakMegabytesOfSelf());
        const ssize_t bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
        // Seven doubles of 8 bytes make 56 bytes, far below the size up to which a pipe write is
        // atomic, so the parent's single read can get them all at once.
        const bool written = write(pipeEnds[1], figures.data(), static_cast<std::size_t>(bytes)) == bytes;
        // _exit skips the flushing of stdio buffers. The child inherited a copy of the parent's
        // unprinted table text, which a normal exit could print a second time.
        _exit(written ? 0 : 1);
    }
    // The parent must give up its own write end before reading. Otherwise a child that died
    // without writing would leave the read waiting forever instead of meeting end of file.
    close(pipeEnds[1]);
    std::vector<double> figures(7, 0.0);
    const ssize_t bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
    if (child < 0 || read(pipeEnds[0], figures.data(), static_cast<std::size_t>(bytes)) != bytes)
        figures.clear();
    close(pipeEnds[0]);
    // Reaps the child so that it does not stay behind as a zombie. Its exit status is not needed,
    // since the byte count read already tells success from failure.
    if (child > 0)
        waitpid(child, nullptr, 0);
    return figures;
}

void BM_RandomizationScaling(benchmark::State& state)
{
    constexpr int kRounds = 5;
    const ls::LatinSquareSample six = SixBySix();
    const ls::TreatmentLayout drawnSix = ls::RandomLayout(6, 7);
    const ls::LatinSquareSample hundred = Drawn(100, 5);
    const ls::TreatmentLayout cyclicHundred = ls::TreatmentLayout::Cyclic(100);
    const ls::LatinSquareSample ten = Drawn(10, 9);
    const ls::TreatmentLayout cyclicTen = ls::TreatmentLayout::Cyclic(10);
    for (auto _ : state) {
        const double loadBefore = LoadAverage();
        std::printf("\nRandomization: %d rounds, medians; load average %.1f at the start\n", kRounds, loadBefore);
        std::printf("%-44s %13s %13s %7s\n", "work", "1 thread", "15 threads", "speed-up");
        const auto anovaSix = [&](int threads) {
            return MedianSeconds(kRounds, [&] {
                benchmark::DoNotOptimize(ls::RandomizationTest(ls::TestKind::Anova, six, drawnSix, {}, threads).pValue);
            });
        };
        const auto allSix = [&](int threads) {
            return MedianSeconds(kRounds, [&] {
                for (const ls::TestKind test : kTests)
                    benchmark::DoNotOptimize(ls::RandomizationTest(test, six, drawnSix, {}, threads).pValue);
            });
        };
        // Measured once and used again for the count of 1 in the loop below, so both the baseline
        // and the speed-ups rest on the same figures.
        const double anovaOne = anovaSix(1);
        const double allOne = allSix(1);
        std::printf("exact n = 6 by thread count (ANOVA / all five):");
        bool neverSlower = true;
        double allFifteen = 0.0, anovaFifteen = 0.0;
        for (const int threads : {1, 2, 4, 8, 15}) {
            const double anova = threads == 1 ? anovaOne : anovaSix(threads);
            const double all = threads == 1 ? allOne : allSix(threads);
            // A count may be up to 5% slower than one thread before it counts as slower, to allow
            // for noise: against 100 ms, 105 passes and 106 does not. Once false, the flag stays
            // false.
            neverSlower = neverSlower && anova <= anovaOne * 1.05 && all <= allOne * 1.05;
            std::printf("  %d: %.1f / %.1f ms", threads, anova * 1e3, all * 1e3);
            if (threads == 15) {
                anovaFifteen = anova;
                allFifteen = all;
            }
        }
        std::printf("\n");
        Row("exact n = 6, ANOVA (518,400 permutations)", anovaOne, anovaFifteen, "no count slower than one",
            neverSlower);
        Row("exact n = 6, all five tests", allOne, allFifteen, "< 40 ms on 15", allFifteen < 0.040);
        // Indices into kTests: anova, c and m.
        for (const int k : {0, 3, 4}) {
            const ls::TestKind test = kTests[k];
            const auto run = [&](int threads) {
                return MedianSeconds(3, [&] {
                    benchmark::DoNotOptimize(
                        ls::RandomizationTest(test, hundred, cyclicHundred, {}, threads).pValue);
                });
            };
            const double one = run(1), many = run(15);
            const std::string what = std::string("Monte Carlo n = 100, 100,000 draws, ") + kNames[k];
            Row(what.c_str(), one, many, ">= 7x", one / many >= 7.0);
        }
        const auto runTen = [&](int threads) {
            return MedianSeconds(kRounds, [&] {
                benchmark::DoNotOptimize(ls::RandomizationTest(ls::TestKind::Anova, ten, cyclicTen, {}, threads).pValue);
            });
        };
        const double tenOne = runTen(1), tenMany = runTen(15);
        Row("Monte Carlo n = 10, ANOVA", tenOne, tenMany, "faster on 15", tenMany < tenOne);
        const std::vector<double> seven = SevenInChild(3);
        if (seven.size() == 7) {
            double allSeven = 0.0;
            for (int k = 0; k < 5; ++k) {
                // The total is the sum of five medians, not the median of whole passes over the
                // five tests.
                allSeven += seven[k];
                const std::string what = std::string("exact n = 7 (25,401,600), ") + kNames[k];
                const double goal = k == 0 ? 0.5 : 1.0;
                // Only ANOVA has a one-thread figure, so the other rows leave that column blank.
                // The cast drops the fraction: 0.8129 s prints as 812 ms. The temporary string
                // lives until printf returns, which keeps its c_str() valid.
                std::printf("%-44s %13s %10.1f ms %7s   %s: %s\n", what.c_str(),
                            k == 0 ? (std::to_string(static_cast<int>(seven[5] * 1e3)) + " ms").c_str() : "",
                            seven[k] * 1e3, "", k == 0 ? "< 500 ms" : "< 1 s", seven[k] < goal ? "met" : "MISSED");
            }
            std::printf("%-44s %13s %10.1f ms %7s   < 3 s: %s\n", "exact n = 7, all five", "", allSeven * 1e3, "",
                        allSeven < 3.0 ? "met" : "MISSED");
            std::printf("%-44s %10.1f MB %29s < 200 MB: %s\n", "exact n = 7, peak resident memory", seven[6], "",
                        seven[6] < 200.0 ? "met" : "MISSED");
        }
        // With one round the median is simply that run. The times on the drawn layout are printed
        // without a verdict; only the peak memory is held to a goal.
        const std::vector<double> drawnSeven = SevenInChild(1, true);
        if (drawnSeven.size() == 7) {
            std::printf("%-44s %13s", "exact n = 7, drawn layout, 15 threads:", "");
            for (int k = 0; k < 5; ++k)
                std::printf(" %s %.0f ms", kNames[k], drawnSeven[k] * 1e3);
            std::printf("; ANOVA on 1: %.0f ms; peak %.1f MB (< 200 MB: %s)\n", drawnSeven[5] * 1e3, drawnSeven[6],
                        drawnSeven[6] < 200.0 ? "met" : "MISSED");
        }
        std::printf("load average %.1f at the end\n", LoadAverage());
    }
}
// A single iteration prints the table once; left to itself, the library could repeat the loop, and
// with it the whole table.
BENCHMARK(BM_RandomizationScaling)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
