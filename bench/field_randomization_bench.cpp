#include "core/analysis/randomization.h"
#include "core/design/design.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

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

// n = 100 with `lost` plots lost at random (each treatment keeps most of its
// plots).
std::vector<ls::FieldSquare> HundredWithLost(int lost)
{
    constexpr int n = 100;
    std::mt19937 engine(44);
    ls::FieldSquare square{ls::LatinSquareSample(n), ls::TreatmentLayout::Cyclic(n),
                           std::vector<bool>(static_cast<std::size_t>(n) * n, false)};
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            square.sample.SetY(i, j, static_cast<double>(engine() % 500) + 0.5 * square.layout.At(i, j));
    for (int k = 0; k < lost;) {
        const int cell = static_cast<int>(engine() % (n * n));
        if (square.lost[cell])
            continue;
        square.lost[cell] = true;
        square.sample.SetY(cell / n + 1, cell % n + 1, 0.0);
        ++k;
    }
    return {square};
}

struct ChildFigures {
    double wall = 0.0, cpu = 0.0, peakMegabytes = 0.0;
};

// The field's Monte Carlo randomization in a child process of its own: its
// wall and CPU seconds and its peak resident memory (VmHWM).
ChildFigures InChild(int lost, std::uint64_t draws, int threads)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::vector<ls::FieldSquare> squares = HundredWithLost(lost);
        ChildFigures figures;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            ls::FieldRandomizationEstimate(ls::TestKind::Anova, squares, {}, draws, 1, {}, threads).pValue);
        figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        figures.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                      usage.ru_stime.tv_usec * 1e-6;
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "VmHWM: %lf kB", &figures.peakMegabytes) == 1)
                    break;
            std::fclose(status);
        }
        figures.peakMegabytes /= 1024.0;
        _exit(write(ends[1], &figures, sizeof figures) == sizeof figures ? 0 : 1);
    }
    close(ends[1]);
    ChildFigures figures;
    if (child < 0 || read(ends[0], &figures, sizeof figures) != sizeof figures)
        figures = {};
    close(ends[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return figures;
}

// Many lost plots: the estimated CPU seconds per draw beside the measured
// ones (the cost bound rests on the estimate), and the peak memory on 1, 4
// and 15 threads, which must not grow with the threads (the m x m state is
// shared; only each thread's m x m scratch is its own, and the threads'
// scratch is bounded).
void BM_FieldRandomizationManyLost(benchmark::State& state)
{
    for (auto _ : state) {
        std::printf("\nField randomization, n = 100, analysis of variance\n");
        std::printf("%-10s %-8s %-8s %12s %12s %12s %10s\n", "lost", "draws", "threads", "wall s", "CPU s/draw",
                    "estimate", "peak MB");
        for (const int lost : {100, 500, 1000})
            for (const int threads : {1, 4, 15}) {
                const std::uint64_t draws = lost <= 100 ? 400 : lost <= 500 ? 100 : 30;
                const ChildFigures f = InChild(lost, draws, threads);
                const double estimate =
                    ls::RandomizationCpuSeconds(ls::TestKind::Anova, HundredWithLost(lost), 1);
                std::printf("%-10d %-8llu %-8d %12.2f %12.5f %12.5f %10.1f\n", lost,
                            static_cast<unsigned long long>(draws), threads, f.wall, f.cpu / draws, estimate,
                            f.peakMegabytes);
            }
    }
}
BENCHMARK(BM_FieldRandomizationManyLost)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
