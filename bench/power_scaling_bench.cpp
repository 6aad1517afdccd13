// How close the power study (n = 6, uniform data) comes to the machine's
// limits, as one table of whole-run figures: one thread against the literal
// trials and against only drawing the study's uniform values; 2 to 16
// threads at 100,000 trials and 16 at 5000; and 1,000,000 trials on all
// cores as a whole latinsquare-cli process (wall, user and system time,
// peak memory). Other work on the machine makes single runs noisy, so every
// figure is taken in several interleaved rounds and shown as the median
// with the range; the rows of every run must agree with those of one thread.

#include "core/parallel/cores.h"
#include "core/random/mersenne_twister.h"
#include "core/power/power.h"
#include "core/power/power_detail.h"
#include "core/random/uniform_detail.h"

#include "literal_power_trials.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using ls::detail::CriticalValues;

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

// The study's 21 x 5000 x 36 uniform values and nothing else, drawn the
// way the study draws them: the tempered words of MT19937 under the 69069
// seeding a chunk of 64 samples at a time, then scaled several at once by
// ScaleWords, to the same values NextUniform gives.
double DrawOnly(std::int64_t values)
{
    ls::detail::MersenneTwister69069 generator;
    std::uint32_t words[64 * 36];
    double buffer[std::size(words)];
    double sum = 0.0;
    for (std::int64_t left = values; left > 0;) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(left, std::size(words)));
        generator.Generate(words, take, [](std::uint32_t tempered) { return tempered; });
        ls::detail::ScaleWords(words, buffer, take);
        for (std::size_t k = 0; k < take; ++k)
            sum += buffer[k];
        left -= static_cast<std::int64_t>(take);
    }
    return sum;
}

// Jiffies the processors spent busy and those the host took from them
// (steal: a virtual processor ready to run that the host did not run), from
// the first line of /proc/stat; zeros where there is none.
struct ProcessorTime {
    double busy = 0.0;
    double stolen = 0.0;
};

ProcessorTime ReadProcessorTime()
{
    ProcessorTime time;
    if (std::FILE* stat = std::fopen("/proc/stat", "r")) {
        double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
        if (std::fscanf(stat, "cpu %lf %lf %lf %lf %lf %lf %lf %lf", &user, &nice, &system, &idle, &iowait, &irq,
                        &softirq, &steal) == 8)
            time = {user + nice + system + irq + softirq, steal};
        std::fclose(stat);
    }
    return time;
}

// The share of the time the processors had work, across `run`, that the
// host kept them from it.
template <class Run>
double StolenShare(Run run)
{
    const ProcessorTime before = ReadProcessorTime();
    run();
    const ProcessorTime after = ReadProcessorTime();
    const double busy = after.busy - before.busy;
    const double stolen = after.stolen - before.stolen;
    return busy + stolen > 0 ? 100.0 * stolen / (busy + stolen) : 0.0;
}

// What the machine gives work that shares nothing: `iterations` steps of a
// 64-bit LCG with a floating sum, split evenly over `threads` threads.
// Virtual machines and busy hosts often give 16 threads far less than 16
// times one thread's speed; this row says how much less, in the same rounds.
double IndependentLoops(int threads, std::uint64_t iterations)
{
    std::vector<double> sums(static_cast<std::size_t>(threads));
    const auto loop = [&sums, iterations, threads](int k) {
        std::uint64_t x = static_cast<std::uint64_t>(k) + 1;
        double sum = 0.0;
        for (std::uint64_t i = 0; i < iterations / static_cast<std::uint64_t>(threads); ++i) {
            x = x * 6364136223846793005u + 1442695040888963407u;
            sum += static_cast<double>(x >> 11) * 0x1p-53;
        }
        sums[static_cast<std::size_t>(k)] = sum;
    };
    const double seconds = Seconds([&] {
        std::vector<std::thread> workers;
        for (int k = 1; k < threads; ++k)
            workers.emplace_back(loop, k);
        loop(0);
        for (auto& worker : workers)
            worker.join();
    });
    benchmark::DoNotOptimize(sums.data());
    return seconds;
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
        settings.critical = ls::PowerCritical::kApproximation; // the literal trials' rule
        ls::RuntimeRandomGenerator integer;
        critical = ls::detail::ComputeCriticalValues(settings, integer);
    }

    // Seconds for the trials on `threads` threads, from the same place in
    // the generator's sequence every time; `cpu` gets the CPU time they took.
    double Time(int threads, bool& same, double* cpu = nullptr)
    {
        std::vector<ls::PowerRow> rows;
        ls::UniformGenerator generator;
        generator.Seed(4357);
        const double cpuBefore = ProcessCpuSeconds();
        const double seconds = Seconds([&] {
            ls::detail::RunPowerTrials(settings, critical, generator, threads,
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

// The peak resident memory of a running process in megabytes (VmHWM, which
// covers its present program only: the maximum that wait4 reports would also
// take in this benchmark's own memory, which the child ran on until it
// started the tool); 0 once it has ended.
double PeakMegabytes(pid_t process)
{
    std::FILE* status = std::fopen(("/proc/" + std::to_string(process) + "/status").c_str(), "r");
    if (!status)
        return 0.0;
    double kilobytes = 0.0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes / 1024.0;
}

// latinsquare-cli power with 1,000,000 trials on all cores, its output thrown
// away; its memory is read every millisecond while it runs.
ProcessFigures MillionTrialProcess()
{
    ProcessFigures figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = LATINSQUARE_CLI;
    char power[] = "power", size[] = "--size", six[] = "6", trials[] = "--trials", million[] = "1000000",
         critical[] = "--critical", approximation[] = "approximation";
    char* argv[] = {program, power, size, six, trials, million, critical, approximation, nullptr};
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0) {
        std::atomic<bool> ended{false};
        std::thread watcher([&] {
            while (!ended.load()) {
                figures.peakMegabytes = std::max(figures.peakMegabytes, PeakMegabytes(child));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        int status = 0;
        rusage usage{};
        const bool waited = wait4(child, &status, 0, &usage) == child;
        ended.store(true);
        watcher.join();
        if (waited) {
            figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            figures.user = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6;
            figures.system = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
            figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return figures;
}

// Seconds for `copies` latinsquare-cli processes, started together, each
// running the one-thread study of 100,000 trials; false in `ok` if one failed.
double OneThreadStudyProcesses(int copies, bool& ok)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char program[] = LATINSQUARE_CLI;
    char power[] = "power", size[] = "--size", six[] = "6", trials[] = "--trials", count[] = "100000",
         threads[] = "--threads", one[] = "1", critical[] = "--critical", approximation[] = "approximation";
    char* argv[] = {program, power, size, six, trials, count, threads, one, critical, approximation, nullptr};
    std::vector<pid_t> children;
    const double seconds = Seconds([&] {
        for (int k = 0; k < copies; ++k) {
            pid_t child = 0;
            if (posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0)
                children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ok = ok && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    });
    ok = ok && static_cast<int>(children.size()) == copies;
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

void PrintRow(const char* what, const Spread& spread, const char* unit, const char* goal)
{
    std::printf("%-58s %9.3f %-3s (%.3f to %.3f)   goal %s\n", what, spread.Median(), unit, spread.Low(),
                spread.High(), goal);
}

// The figures of the table, one value per round in each.
class ScalingFigures {
public:
    static constexpr int kThreadCounts[] = {2, 4, 8, 16};

    // One round: the 5000-trial runs, the 100,000-trial runs, the whole process.
    void Measure()
    {
        MeasureSmall();
        MeasureLarge();
        MeasureMillion();
    }

    const char* Error() const
    {
        if (!same_)
            return "the rows differ between thread counts or from the literal trials";
        if (!processesOk_)
            return "a latinsquare-cli power process failed";
        return nullptr;
    }

    void Print(int rounds, double loadBefore) const
    {
        const int cores = ls::AvailableCores();
        std::printf("\nPower study, n = 6, uniform data; %d cores available, load average %.1f before and %.1f"
                    " after; median of %d rounds (range); a study asked for more threads than there are"
                    " cores runs one per core\n",
                    cores, loadBefore, LoadAverage(), rounds);
        PrintRow("draw only the 3,780,000 uniforms (the floor)", floor_, "s", "");
        PrintRow("literal trials, 5000", literal_, "s", "");
        PrintRow("one thread, 5000", one_, "s", "");
        PrintRow("one thread / literal", literalRatio_, "", "<= 0.04");
        PrintRow("one thread / floor", floorRatio_, "x", "<= 3");
        PrintRow("one thread, 100,000", oneLarge_, "s", "");
        for (const int threads : kThreadCounts) {
            const std::string what = std::to_string(threads) + " threads, 100,000: speed-up over one thread";
            PrintRow(what.c_str(), speedUp_.at(threads), "x", threads == 16 ? ">= 12 (75 % efficiency)" : "");
        }
        PrintRow("16 threads, 100,000: CPU time over one thread's", cpuShare_, "x", "");
        PrintRow("16 threads of work that shares nothing (0.4 s): speed-up", ceiling_, "x", "");
        PrintRow("16 threads, 100,000: share of that speed-up", ceilingShare_, "", "");
        PrintRow("  processor time the host took meanwhile (steal)", stolen_, "%", "");
        PrintRow("16 one-thread studies as processes at once: throughput", kernelCeiling_, "x", "");
        PrintRow("16 threads, 100,000: share of that throughput", kernelShare_, "", "");
        PrintRow("16 threads, 5000: speed-up over one thread", smallSpeedUp_, "x", ">= 8");
        PrintRow("16 threads of work that shares nothing (0.02 s): speed-up", smallCeiling_, "x", "");
        const std::string whole = "1,000,000 trials, " + std::to_string(cores) + " threads: wall";
        PrintRow(whole.c_str(), wall_, "s", "<= 1");
        PrintRow("  user", user_, "s", "");
        PrintRow("  system", system_, "s", "");
        PrintRow("  system / user", systemShare_, "%", "<= 2");
        PrintRow("  peak memory", memory_, "MB", "< 32");
        std::printf("\n");
    }

    void SetCounters(benchmark::State& state) const
    {
        state.counters["one_over_literal"] = literalRatio_.Median();
        state.counters["one_over_floor"] = floorRatio_.Median();
        state.counters["speedup_16_100k"] = speedUp_.at(16).Median();
        state.counters["speedup_16_5000"] = smallSpeedUp_.Median();
        state.counters["ceiling_16"] = ceiling_.Median();
        state.counters["steal_percent"] = stolen_.Median();
        state.counters["kernel_ceiling_16"] = kernelCeiling_.Median();
        state.counters["million_wall_s"] = wall_.Median();
        state.counters["million_peak_MB"] = memory_.Median();
    }

private:
    void MeasureSmall()
    {
        double sum = 0.0;
        const double floor = Seconds([&] { sum = DrawOnly(21 * 5000 * 36); });
        benchmark::DoNotOptimize(sum);
        ls::UniformGenerator generator;
        generator.Seed(4357);
        std::vector<ls::PowerRow> literalRows;
        const double literal =
            Seconds([&] { literalRows = LiteralTrials(small_.settings, small_.critical, generator); });
        const double one = small_.Time(1, same_);
        same_ = same_ && SameRows(literalRows, small_.oneThreadRows);
        const double sixteen = small_.Time(16, same_);
        floor_.values.push_back(floor);
        literal_.values.push_back(literal);
        one_.values.push_back(one);
        literalRatio_.values.push_back(one / literal);
        floorRatio_.values.push_back(one / floor);
        smallSpeedUp_.values.push_back(one / sixteen);
        smallCeiling_.values.push_back(IndependentLoops(1, kSmallLoop) / IndependentLoops(16, kSmallLoop));
    }

    void MeasureLarge()
    {
        double oneCpu = 0.0;
        const double one = large_.Time(1, same_, &oneCpu);
        oneLarge_.values.push_back(one);
        for (const int threads : kThreadCounts) {
            double cpu = 0.0;
            const double seconds = large_.Time(threads, same_, &cpu);
            speedUp_[threads].values.push_back(one / seconds);
            if (threads == 16)
                cpuShare_.values.push_back(cpu / oneCpu);
        }
        const double alone = IndependentLoops(1, kLargeLoop);
        double sixteen = 0.0;
        stolen_.values.push_back(StolenShare([&] { sixteen = IndependentLoops(16, kLargeLoop); }));
        const double ceiling = alone / sixteen;
        ceiling_.values.push_back(ceiling);
        ceilingShare_.values.push_back(speedUp_[16].values.back() / ceiling);
        // The same kernel sharing nothing at all: what the machine gives
        // this very work on all its cores.
        const double oneProcess = OneThreadStudyProcesses(1, processesOk_);
        const double sixteenProcesses = OneThreadStudyProcesses(16, processesOk_);
        const double throughput = 16.0 * oneProcess / sixteenProcesses;
        kernelCeiling_.values.push_back(throughput);
        kernelShare_.values.push_back(speedUp_[16].values.back() / throughput);
    }

    void MeasureMillion()
    {
        const ProcessFigures process = MillionTrialProcess();
        processesOk_ = processesOk_ && process.ok;
        wall_.values.push_back(process.wall);
        user_.values.push_back(process.user);
        system_.values.push_back(process.system);
        systemShare_.values.push_back(100.0 * process.system / process.user);
        memory_.values.push_back(process.peakMegabytes);
    }

    // Steps of IndependentLoops that take one thread about as long as the
    // one-thread studies of 5000 and 100,000 trials.
    static constexpr std::uint64_t kSmallLoop = 20'000'000;
    static constexpr std::uint64_t kLargeLoop = 400'000'000;

    Study small_{5000};
    Study large_{100'000};
    bool same_ = true;
    bool processesOk_ = true;
    Spread floor_, literal_, one_, literalRatio_, floorRatio_, smallSpeedUp_, oneLarge_, cpuShare_;
    Spread ceiling_, ceilingShare_, smallCeiling_, stolen_, kernelCeiling_, kernelShare_;
    std::map<int, Spread> speedUp_;
    Spread wall_, user_, system_, systemShare_, memory_;
};

void BM_PowerScaling(benchmark::State& state)
{
    constexpr int kRounds = 5;
    const double loadBefore = LoadAverage();
    ScalingFigures figures;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
            figures.Measure();
    if (const char* error = figures.Error()) {
        state.SkipWithError(error);
        return;
    }
    figures.Print(kRounds, loadBefore);
    figures.SetCounters(state);
}
BENCHMARK(BM_PowerScaling)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
