// How close the power study (n = 6, uniform data) comes to the machine's
// limits, as one table of whole-run figures: one thread against the literal
// trials and against only drawing the study's uniform values; 2 to 16
// threads at 100,000 trials and 16 at 5000; and 1,000,000 trials on all
// cores as a whole latinsquare-cli process (wall, user and system time,
// peak memory). Other work on the machine makes single runs noisy, so every
// figure is taken in several interleaved rounds and shown as the median
// with the range; the rows of every run must agree with those of one thread.

#include "core/mersenne_twister.h"
#include "core/power.h"
#include "core/power_detail.h"
#include "core/uniform_detail.h"

#include "literal_power_trials.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using ls::detail::CriticalValues;

template <class Run>
double Seconds(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// User and system time of the whole process so far, all threads.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

double LoadAverage()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

struct Spread {
    std::vector<double> values;

    double Median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Low() const { return *std::min_element(values.begin(), values.end()); }
    double High() const { return *std::max_element(values.begin(), values.end()); }
};

// The study's 21 x 5000 x 36 uniform values and nothing else: the words
// of MT19937 under the 69069 seeding, tempered and scaled as NextUniform
// scales them.
double DrawOnly(std::int64_t values)
{
    ls::detail::MersenneTwister69069 generator;
    double buffer[64 * 36];
    double sum = 0.0;
    for (std::int64_t left = values; left > 0;) {
        const std::int64_t take = std::min<std::int64_t>(left, std::size(buffer));
        generator.Generate(buffer, static_cast<std::size_t>(take), ls::detail::ScaleWord);
        for (std::int64_t k = 0; k < take; ++k)
            sum += buffer[k];
        left -= take;
    }
    return sum;
}

bool SameRows(const std::vector<ls::PowerRow>& a, const std::vector<ls::PowerRow>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ls::PowerRow)) == 0;
}

struct Study {
    ls::PowerSettings settings;
    CriticalValues critical;
    std::vector<ls::PowerRow> oneThreadRows;

    explicit Study(int trials)
    {
        settings.n = 6;
        settings.trials = trials;
        critical = ls::detail::ComputeCriticalValues(settings);
    }

    // Seconds for the trials on `threads` threads, from the same place in
    // the generator's sequence every time; `cpu` gets the CPU time they took.
    double Time(int threads, bool& same, double* cpu = nullptr)
    {
        std::vector<ls::PowerRow> rows;
        ls::SeedUniform(4357);
        const double cpuBefore = ProcessCpuSeconds();
        const double seconds = Seconds([&] {
            ls::detail::RunPowerTrials(settings, critical, threads,
                                       [&rows](const ls::PowerRow& row) { rows.push_back(row); });
        });
        if (cpu)
            *cpu = ProcessCpuSeconds() - cpuBefore;
        if (oneThreadRows.empty())
            oneThreadRows = rows;
        same = same && SameRows(rows, oneThreadRows);
        return seconds;
    }
};

struct ProcessFigures {
    double wall = 0.0;
    double user = 0.0;
    double system = 0.0;
    double peakMegabytes = 0.0;
    bool ok = false;
};

// latinsquare-cli power with 1,000,000 trials on all cores, its output thrown away.
ProcessFigures MillionTrialProcess()
{
    ProcessFigures figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = LATINSQUARE_CLI;
    char power[] = "power", size[] = "--size", six[] = "6", trials[] = "--trials", million[] = "1000000";
    char* argv[] = {program, power, size, six, trials, million, nullptr};
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            figures.user = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6;
            figures.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
            figures.peakMegabytes = usage.ru_maxrss / 1024.0; // kilobytes on Linux
            figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return figures;
}

void PrintRow(const char* what, const Spread& spread, const char* unit, const char* goal)
{
    std::printf("%-58s %9.3f %-3s (%.3f to %.3f)   goal %s\n", what, spread.Median(), unit, spread.Low(),
                spread.High(), goal);
}

void BM_PowerScaling(benchmark::State& state)
{
    constexpr int kRounds = 5;
    const int cores = ls::AvailableCores();
    Study small(5000);
    Study large(100'000);
    const int threadCounts[] = {2, 4, 8, 16};
    Spread floor, literal, one, sixteenSmall, literalRatio, floorRatio, sixteenSmallSpeedUp, oneLarge;
    std::map<int, Spread> speedUp;
    Spread wall, user, system, systemShare, memory, cpuShare;
    const double loadBefore = LoadAverage();
    bool same = true;
    bool processesOk = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double sum = 0.0;
            const double f = Seconds([&] { sum = DrawOnly(21 * 5000 * 36); });
            benchmark::DoNotOptimize(sum);
            ls::SeedUniform(4357);
            std::vector<ls::PowerRow> literalRows;
            const double l = Seconds([&] { literalRows = LiteralTrials(small.settings, small.critical); });
            const double o = small.Time(1, same);
            same = same && SameRows(literalRows, small.oneThreadRows);
            const double s = small.Time(16, same);
            floor.values.push_back(f);
            literal.values.push_back(l);
            one.values.push_back(o);
            sixteenSmall.values.push_back(s);
            literalRatio.values.push_back(o / l);
            floorRatio.values.push_back(o / f);
            sixteenSmallSpeedUp.values.push_back(o / s);

            double oneCpu = 0.0;
            const double oneLargeSeconds = large.Time(1, same, &oneCpu);
            oneLarge.values.push_back(oneLargeSeconds);
            for (const int threads : threadCounts) {
                double cpu = 0.0;
                const double t = large.Time(threads, same, &cpu);
                speedUp[threads].values.push_back(oneLargeSeconds / t);
                if (threads == 16)
                    cpuShare.values.push_back(cpu / oneCpu);
            }

            const ProcessFigures process = MillionTrialProcess();
            processesOk = processesOk && process.ok;
            wall.values.push_back(process.wall);
            user.values.push_back(process.user);
            system.values.push_back(process.system);
            systemShare.values.push_back(100.0 * process.system / process.user);
            memory.values.push_back(process.peakMegabytes);
        }
    }
    if (!same) {
        state.SkipWithError("the rows differ between thread counts or from the literal trials");
        return;
    }
    if (!processesOk) {
        state.SkipWithError("latinsquare-cli power --trials 1000000 failed");
        return;
    }
    std::printf("\nPower study, n = 6, uniform data; %d cores available, load average %.1f before and %.1f after;"
                " median of %d rounds (range)\n",
                cores, loadBefore, LoadAverage(), kRounds);
    PrintRow("draw only the 3,780,000 uniforms (the floor)", floor, "s", "");
    PrintRow("literal trials, 5000", literal, "s", "");
    PrintRow("one thread, 5000", one, "s", "");
    PrintRow("one thread / literal", literalRatio, "", "<= 0.04");
    PrintRow("one thread / floor", floorRatio, "x", "<= 3");
    PrintRow("one thread, 100,000", oneLarge, "s", "");
    for (const int threads : threadCounts) {
        const std::string what = std::to_string(threads) + " threads, 100,000: speed-up over one thread";
        PrintRow(what.c_str(), speedUp[threads], "x", threads == 16 ? ">= 12 (75 % efficiency)" : "");
    }
    PrintRow("16 threads, 100,000: CPU time over one thread's", cpuShare, "x", "");
    PrintRow("16 threads, 5000: speed-up over one thread", sixteenSmallSpeedUp, "x", ">= 8");
    const std::string whole = "1,000,000 trials, " + std::to_string(cores) + " threads: wall";
    PrintRow(whole.c_str(), wall, "s", "<= 1");
    PrintRow("  user", user, "s", "");
    PrintRow("  system", system, "s", "");
    PrintRow("  system / user", systemShare, "%", "<= 2");
    PrintRow("  peak memory", memory, "MB", "< 32");
    std::printf("\n");
    state.counters["one_over_literal"] = literalRatio.Median();
    state.counters["one_over_floor"] = floorRatio.Median();
    state.counters["speedup_16_100k"] = speedUp[16].Median();
    state.counters["speedup_16_5000"] = sixteenSmallSpeedUp.Median();
    state.counters["million_wall_s"] = wall.Median();
    state.counters["million_peak_MB"] = memory.Median();
}
BENCHMARK(BM_PowerScaling)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
