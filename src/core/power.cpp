#include "core/power.h"

#include "core/distributions.h"
#include "core/format.h"
#include "core/power_detail.h"
#include "core/sequence_c.h"
#include "core/sequence_m.h"
#include "core/uniform_detail.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ls::detail {

double ExactQuantile(const ExactDistribution& distribution, double level)
{
    double sum = 0.0;
    for (int k = 0; k < distribution.K(); ++k) {
        sum = sum + distribution.prob[k];
        if (sum >= level)
            return distribution.value[k];
    }
    return distribution.K() > 0 ? distribution.value.back() : 0.0;
}

CriticalValues ComputeCriticalValues(const PowerSettings& settings)
{
    const int n = settings.n;
    const double p = settings.level;
    CriticalValues critical;
    critical.critB = ChiSquareQuantile(p, n - 1);
    critical.critZ = FQuantile(p, n - 1, n * (n - 1));
    if (n <= 3) {
        critical.critC = ExactQuantile(BuildExactDistribution(SequenceC, n), p);
        critical.critM = ExactQuantile(BuildExactDistribution(SequenceM, n), p);
    } else {
        const NullMoments moments = NullMomentsC(n);
        critical.meanC = moments.mean;
        critical.sdC = moments.sd;
        critical.critC = NormalQuantile(p);
        // The published value for 4 x 4 squares, used at every level.
        critical.critM = n == 4 ? 0.8476 : FQuantile(p, n - 1, n * (n - 1));
    }
    return critical;
}

std::vector<double> StudyDifferences()
{
    std::vector<double> differences;
    for (double dif = 0.0; dif < 1.05; dif = dif + 0.05)
        differences.push_back(dif);
    return differences;
}

PowerRow MakePowerRow(double dif, const Rejections& rejections, int trials)
{
    const double t = static_cast<double>(trials);
    return {dif, static_cast<double>(rejections.c) / t, static_cast<double>(rejections.m) / t,
            static_cast<double>(rejections.b) / t, static_cast<double>(rejections.z) / t};
}

ReportLines PowerRowLines(const PowerRow& row, char decimalSeparator)
{
    return {
        "Potencias con dif = " + FloatToStr(row.dif, decimalSeparator) + " : ",
        "C : " + FloatToStr(row.pC, decimalSeparator),
        "M : " + FloatToStr(row.pM, decimalSeparator),
        "B : " + FloatToStr(row.pB, decimalSeparator),
        "Z : " + FloatToStr(row.pZ, decimalSeparator),
        "",
    };
}

namespace {

// The trials of a whole study form one stream of samples, difference after
// difference. The calling thread draws their uniform values in order, a
// block at a time, into a ring of buffers (only the generator's state words:
// tempering and scaling them is left to the thread that uses them). Every
// thread, the caller included, claims small chunks of samples from one
// counter and counts their rejections; the caller draws ahead whenever a
// buffer is free and reports each difference once all of its chunks are
// counted. No thread waits for another except for a block not drawn yet, so
// a thread that the system puts aside holds up only its own chunk. Counting
// is exact, so the split never shows.
class TrialStream {
public:
    TrialStream(const PowerSettings& settings, const CriticalValues& critical, int threads,
                const PowerRowSink& rowSink)
        : settings_(settings), critical_(critical), rowSink_(rowSink), n_(settings.n),
          cells_(settings.n * settings.n), differences_(StudyDifferences()),
          totalSamples_(static_cast<std::int64_t>(differences_.size()) * settings.trials),
          blocks_((totalSamples_ + kBlockSamples - 1) / kBlockSamples),
          totalChunks_((totalSamples_ + kChunkSamples - 1) / kChunkSamples), threads_(std::max(1, threads)),
          counts_(differences_.size() * 4), blockDone_(static_cast<std::size_t>(blocks_))
    {
        // More threads than blocks in the ring would mostly wait.
        threads_ = static_cast<int>(std::min<std::int64_t>(threads_, kRing * kBlockSamples / kChunkSamples));
        for (const double dif : differences_)
            for (int t = 0; t <= n_; ++t)
                shifts_.push_back(t * dif);
        for (auto& buffer : ring_)
            buffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(kBlockSamples, totalSamples_)) * cells_);
    }

    void Run()
    {
        std::vector<std::thread> workers;
        // Ends the other threads however Run is left (a row sink may throw).
        struct Finish {
            TrialStream& stream;
            std::vector<std::thread>& workers;
            ~Finish()
            {
                stream.Signal([&] { stream.stop_.store(true); });
                for (auto& worker : workers)
                    worker.join();
            }
        } finish{*this, workers};
        for (int k = 1; k < threads_; ++k)
            workers.emplace_back([this] { WorkerLoop(); });

        SampleStatistics statistics(n_);
        std::vector<double> values(static_cast<std::size_t>(cells_));
        std::int64_t drawn = 0;
        std::int64_t complete = 0; // blocks 0 .. complete-1 are fully counted
        std::size_t emitted = 0;
        while (emitted < differences_.size()) {
            while (drawn < blocks_ && drawn - complete < kRing) {
                Draw(drawn);
                ++drawn;
                Signal([&] { drawn_.store(drawn, std::memory_order_release); });
            }
            const bool worked = ProcessNextDrawnChunk(statistics, values, drawn);
            while (complete < blocks_ && blockDone_[complete].load(std::memory_order_acquire) == BlockSamples(complete))
                ++complete;
            const std::int64_t counted = std::min(complete * kBlockSamples, totalSamples_);
            while (emitted < differences_.size() &&
                   static_cast<std::int64_t>(emitted + 1) * settings_.trials <= counted)
                Emit(emitted++);
            const bool canDraw = drawn < blocks_ && drawn - complete < kRing;
            // Block `complete` is drawn and all its chunks are taken: wait for the threads counting them.
            if (!worked && !canDraw && emitted < differences_.size())
                WaitFor([&] {
                    return complete < blocks_ &&
                           blockDone_[complete].load(std::memory_order_acquire) == BlockSamples(complete);
                });
        }
    }

private:
    static constexpr std::int64_t kBlockSamples = 1024;
    static constexpr std::int64_t kChunkSamples = 16; // divides kBlockSamples
    static constexpr std::int64_t kRing = 8;
    static constexpr int kSpins = 2000;

    std::int64_t BlockSamples(std::int64_t block) const
    {
        return std::min(kBlockSamples, totalSamples_ - block * kBlockSamples);
    }

    const std::uint32_t* BlockWords(std::int64_t block) const
    {
        return ring_[static_cast<std::size_t>(block % kRing)].data();
    }

    void Draw(std::int64_t block)
    {
        std::vector<std::uint32_t>& buffer = ring_[static_cast<std::size_t>(block % kRing)];
        DrawUniformWords(buffer.data(), static_cast<std::size_t>(BlockSamples(block) * cells_));
    }

    void WorkerLoop()
    {
        SampleStatistics statistics(n_);
        std::vector<double> values(static_cast<std::size_t>(cells_));
        while (!stop_.load() && ProcessNextChunk(statistics, values)) {
        }
    }

    // Claims the next chunk, waiting for its block if need be, and counts it.
    // False once every chunk is claimed (or the study is being abandoned).
    bool ProcessNextChunk(SampleStatistics& statistics, std::vector<double>& values)
    {
        if (nextChunk_.load(std::memory_order_relaxed) >= totalChunks_)
            return false;
        const std::int64_t chunk = nextChunk_.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= totalChunks_)
            return false;
        CountChunk(chunk, statistics, values);
        return true;
    }

    // The drawing thread claims only chunks of blocks it has drawn, for it
    // would wait for itself on any other.
    bool ProcessNextDrawnChunk(SampleStatistics& statistics, std::vector<double>& values, std::int64_t drawn)
    {
        const std::int64_t limit = std::min(totalChunks_, drawn * (kBlockSamples / kChunkSamples));
        std::int64_t chunk = nextChunk_.load(std::memory_order_relaxed);
        while (chunk < limit)
            if (nextChunk_.compare_exchange_weak(chunk, chunk + 1, std::memory_order_relaxed)) {
                CountChunk(chunk, statistics, values);
                return true;
            }
        return false;
    }

    void CountChunk(std::int64_t chunk, SampleStatistics& statistics, std::vector<double>& values)
    {
        const std::int64_t begin = chunk * kChunkSamples;
        const std::int64_t block = begin / kBlockSamples;
        if (drawn_.load(std::memory_order_acquire) <= block) {
            WaitFor([&] { return stop_.load() || drawn_.load(std::memory_order_acquire) > block; });
            if (stop_.load())
                return;
        }
        const std::int64_t end = std::min(begin + kChunkSamples, totalSamples_);
        const std::uint32_t* words = BlockWords(block) + (begin - block * kBlockSamples) * cells_;
        switch (settings_.distribution) {
        case kExponentialData:
            CountSamples<kExponentialData>(statistics, values, words, begin, end);
            break;
        case kTriangularData:
            CountSamples<kTriangularData>(statistics, values, words, begin, end);
            break;
        default:
            CountSamples<kUniformData>(statistics, values, words, begin, end);
        }
        if (blockDone_[block].fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin) == BlockSamples(block))
            Signal([] {});
    }

    template <int Distribution>
    void CountSamples(SampleStatistics& statistics, std::vector<double>& values, const std::uint32_t* words,
                      std::int64_t begin, std::int64_t end)
    {
        const std::vector<int>& treatment = treatmentOfCell_;
        std::int64_t difference = begin / settings_.trials;
        Rejections rejections;
        for (std::int64_t s = begin; s < end; ++s, words += cells_) {
            const std::int64_t d = s / settings_.trials;
            if (d != difference) {
                Add(difference, rejections);
                rejections = {};
                difference = d;
            }
            const double* shift = shifts_.data() + d * (n_ + 1);
            if constexpr (Distribution == kExponentialData) {
                // The ranks need only the order of the observations: estimates
                // place nearly all of them, the logarithm settles the rest.
                for (int cell = 0; cell < cells_; ++cell)
                    values[cell] = NegativeLog10Estimate(MersenneTwister69069::Temper(words[cell])) +
                                   shift[treatment[cell]];
                const ExponentialCells cells{words, shift, treatment.data()};
                rejections += Judge(statistics.ComputeFromEstimates(values.data(), kExponentialTolerance,
                                                                    ExponentialObservation, &cells),
                                    critical_, n_);
            } else {
                for (int cell = 0; cell < cells_; ++cell) {
                    const double u = UniformFromWord(words[cell]);
                    values[cell] = TransformUniform(Distribution, u, shift[treatment[cell]]);
                }
                rejections += Judge(statistics.Compute(values.data()), critical_, n_);
            }
        }
        Add(difference, rejections);
    }

    struct ExponentialCells {
        const std::uint32_t* words;
        const double* shift;
        const int* treatment;
    };

    static double ExponentialObservation(const void* context, int cell)
    {
        const auto& cells = *static_cast<const ExponentialCells*>(context);
        return TransformUniform(kExponentialData, UniformFromWord(cells.words[cell]),
                                cells.shift[cells.treatment[cell]]);
    }

    // The estimate of -log10 u plus the shift, against the observation: the
    // two sums round by at most half a unit at 16 (2e-15) each.
    static constexpr double kExponentialTolerance = kNegativeLog10Tolerance + 1e-14;

    void Add(std::int64_t difference, const Rejections& rejections)
    {
        std::atomic<std::int64_t>* count = &counts_[static_cast<std::size_t>(difference) * 4];
        count[0].fetch_add(rejections.c, std::memory_order_relaxed);
        count[1].fetch_add(rejections.m, std::memory_order_relaxed);
        count[2].fetch_add(rejections.b, std::memory_order_relaxed);
        count[3].fetch_add(rejections.z, std::memory_order_relaxed);
    }

    void Emit(std::size_t difference)
    {
        if (!rowSink_)
            return;
        const std::atomic<std::int64_t>* count = &counts_[difference * 4];
        Rejections rejections;
        rejections.c = count[0].load();
        rejections.m = count[1].load();
        rejections.b = count[2].load();
        rejections.z = count[3].load();
        rowSink_(MakePowerRow(differences_[difference], rejections, settings_.trials));
    }

    // A change another thread may be waiting for: made under the lock, so
    // that no sleeper misses it.
    template <class Change>
    void Signal(Change change)
    {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    // Spins a little first: putting a thread to sleep and waking it again
    // can take longer than the wait itself.
    template <class Condition>
    void WaitFor(Condition condition)
    {
        for (int spin = 0; spin < kSpins; ++spin) {
            if (condition())
                return;
            std::this_thread::yield();
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, condition);
    }

    std::vector<int> TreatmentOfCells() const
    {
        std::vector<int> treatment(static_cast<std::size_t>(cells_));
        for (int i = 1; i <= n_; ++i)
            for (int j = 1; j <= n_; ++j)
                treatment[(i - 1) * n_ + (j - 1)] = TreatmentOf(i, j, n_);
        return treatment;
    }

    const PowerSettings& settings_;
    const CriticalValues& critical_;
    const PowerRowSink& rowSink_;
    const int n_;
    const int cells_;
    const std::vector<double> differences_;
    const std::int64_t totalSamples_;
    const std::int64_t blocks_;
    const std::int64_t totalChunks_;
    int threads_;
    const std::vector<int> treatmentOfCell_ = TreatmentOfCells();
    std::vector<double> shifts_; // t * dif for every difference and treatment 0..n
    std::vector<std::uint32_t> ring_[kRing];
    std::vector<std::atomic<std::int64_t>> counts_;    // c, m, b, z per difference
    std::vector<std::atomic<std::int64_t>> blockDone_; // samples counted per block
    std::atomic<std::int64_t> nextChunk_{0};
    std::atomic<std::int64_t> drawn_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace

void RunPowerTrials(const PowerSettings& settings, const CriticalValues& critical, int threads,
                    const PowerRowSink& rowSink)
{
    // A bad code ends the program on the first draw, as SimulatedValue does.
    if (!IsDataDistribution(settings.distribution))
        SimulatedValue(settings.distribution, 0.0);
    TrialStream(settings, critical, threads, rowSink).Run();
}

} // namespace ls::detail

namespace ls {

int AvailableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void PowerStudy(const PowerSettings& settings, const std::string& distributionCaption,
                const PowerLogSink& logSink, const PowerRowSink& rowSink, char decimalSeparator, int threads)
{
    const auto log = [&logSink](const std::string& line) {
        if (logSink)
            logSink(line);
    };
    log("Iniciado análisis de potencia (Cuadrado tamaño " + std::to_string(settings.n) + "), " +
        std::to_string(settings.trials) + " pruebas...");
    log("Datos provenientes de " + distributionCaption);
    log("Calculando valores críticos...");
    const detail::CriticalValues critical = detail::ComputeCriticalValues(settings);
    log("Comenzando las pruebas...");
    log("");
    detail::RunPowerTrials(settings, critical, threads, [&](const PowerRow& row) {
        if (rowSink)
            rowSink(row);
        for (const std::string& line : detail::PowerRowLines(row, decimalSeparator))
            log(line);
    });
}

} // namespace ls
