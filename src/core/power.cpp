#include "core/power.h"

#include "core/distributions.h"
#include "core/format.h"
#include "core/power_detail.h"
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
// difference, whose uniform values are drawn in order by the calling thread
// a block at a time (only the generator's state words: tempering and scaling
// them is left to the thread that uses them). While the other threads work
// on one block the caller draws the next, then joins them; each thread takes
// small chunks of the block as it gets free. Counting is exact, so the split
// never shows.
class TrialStream {
public:
    TrialStream(const PowerSettings& settings, const CriticalValues& critical, int threads,
                const PowerRowSink& rowSink)
        : settings_(settings), critical_(critical), rowSink_(rowSink), n_(settings.n),
          cells_(settings.n * settings.n), differences_(StudyDifferences()),
          totalSamples_(static_cast<std::int64_t>(differences_.size()) * settings.trials),
          blockSamples_(std::min<std::int64_t>(kBlockSamples, totalSamples_)),
          counts_(differences_.size() * 4), threads_(std::max(1, threads))
    {
        if (blockSamples_ > 0 && threads_ > 1) {
            // More threads than chunks in a block would only wait.
            const std::int64_t chunks = (blockSamples_ + kChunkSamples - 1) / kChunkSamples;
            threads_ = static_cast<int>(std::min<std::int64_t>(threads_, chunks));
        }
        for (const double dif : differences_)
            for (int t = 0; t <= n_; ++t)
                shifts_.push_back(t * dif);
        for (auto& buffer : buffers_)
            buffer.resize(static_cast<std::size_t>(blockSamples_) * cells_);
        for (auto& count : counts_)
            count.store(0, std::memory_order_relaxed);
    }

    void Run()
    {
        if (totalSamples_ == 0) {
            for (std::size_t d = 0; d < differences_.size(); ++d)
                Emit(d);
            return;
        }
        Workers workers(*this, threads_ - 1);
        Draw(0, buffers_[0]);
        std::size_t emitted = 0;
        for (std::int64_t first = 0, block = 0; first < totalSamples_; first += blockSamples_, ++block) {
            const std::int64_t count = std::min(blockSamples_, totalSamples_ - first);
            const std::vector<std::uint32_t>& current = buffers_[block % 2];
            workers.Start(current.data(), first, count);
            if (first + count < totalSamples_)
                Draw(first + count, buffers_[(block + 1) % 2]);
            ProcessChunks(statistics_, values_, current.data(), first, count);
            workers.Wait();
            // Every difference whose last trial lies in this block is complete.
            while (emitted < differences_.size() &&
                   static_cast<std::int64_t>(emitted + 1) * settings_.trials <= first + count)
                Emit(emitted++);
        }
    }

private:
    static constexpr std::int64_t kBlockSamples = 4096;
    static constexpr std::int64_t kChunkSamples = 16;

    // The threads other than the caller, waiting for blocks. Between blocks
    // a thread spins a little before it sleeps: waking a sleeping thread
    // can take longer than a block's last chunk.
    class Workers {
    public:
        Workers(TrialStream& stream, int count) : stream_(stream)
        {
            for (int k = 0; k < count; ++k)
                threads_.emplace_back([this] { Loop(); });
        }
        ~Workers()
        {
            {
                std::lock_guard lock(mutex_);
                stop_.store(true);
            }
            start_.notify_all();
            for (auto& thread : threads_)
                thread.join();
        }

        void Start(const std::uint32_t* data, std::int64_t first, std::int64_t count)
        {
            stream_.nextChunk_.store(0, std::memory_order_relaxed);
            if (threads_.empty())
                return;
            {
                std::lock_guard lock(mutex_);
                data_ = data;
                first_ = first;
                count_ = count;
                finished_.store(0);
                generation_.fetch_add(1); // publishes the block
            }
            start_.notify_all();
        }

        void Wait()
        {
            const int all = static_cast<int>(threads_.size());
            if (SpinUntil([&] { return finished_.load() == all; }))
                return;
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return finished_.load() == all; });
        }

    private:
        template <class Condition>
        static bool SpinUntil(Condition condition)
        {
            for (int spin = 0; spin < kSpins; ++spin) {
                if (condition())
                    return true;
                std::this_thread::yield();
            }
            return condition();
        }

        void Loop()
        {
            SampleStatistics statistics(stream_.n_);
            std::vector<double> values(static_cast<std::size_t>(stream_.cells_));
            std::uint64_t seen = 0;
            const auto ready = [&] { return stop_.load() || generation_.load() != seen; };
            for (;;) {
                if (!SpinUntil(ready)) {
                    std::unique_lock lock(mutex_);
                    start_.wait(lock, ready);
                }
                if (stop_.load())
                    return;
                seen = generation_.load();
                stream_.ProcessChunks(statistics, values, data_, first_, count_);
                finished_.fetch_add(1);
                {
                    std::lock_guard lock(mutex_); // no wakeup lost between check and sleep
                }
                done_.notify_one();
            }
        }

        static constexpr int kSpins = 2000;

        TrialStream& stream_;
        std::vector<std::thread> threads_;
        std::mutex mutex_;
        std::condition_variable start_;
        std::condition_variable done_;
        // Written before the generation moves on, read after it did.
        const std::uint32_t* data_ = nullptr;
        std::int64_t first_ = 0;
        std::int64_t count_ = 0;
        std::atomic<int> finished_{0};
        std::atomic<std::uint64_t> generation_{0};
        std::atomic<bool> stop_{false};
    };

    void Draw(std::int64_t first, std::vector<std::uint32_t>& buffer)
    {
        const std::int64_t count = std::min(blockSamples_, totalSamples_ - first);
        DrawUniformWords(buffer.data(), static_cast<std::size_t>(count * cells_));
    }

    void ProcessChunks(SampleStatistics& statistics, std::vector<double>& values, const std::uint32_t* data,
                       std::int64_t first, std::int64_t count)
    {
        switch (settings_.distribution) {
        case kExponentialData:
            return ProcessChunksOf<kExponentialData>(statistics, values, data, first, count);
        case kTriangularData:
            return ProcessChunksOf<kTriangularData>(statistics, values, data, first, count);
        default:
            return ProcessChunksOf<kUniformData>(statistics, values, data, first, count);
        }
    }

    template <int Distribution>
    void ProcessChunksOf(SampleStatistics& statistics, std::vector<double>& values, const std::uint32_t* data,
                         std::int64_t first, std::int64_t count)
    {
        const std::vector<int>& treatment = treatmentOfCell_;
        for (;;) {
            const std::int64_t begin = nextChunk_.fetch_add(1, std::memory_order_relaxed) * kChunkSamples;
            if (begin >= count)
                return;
            const std::int64_t end = std::min(begin + kChunkSamples, count);
            std::int64_t difference = (first + begin) / settings_.trials;
            Rejections rejections;
            for (std::int64_t s = begin; s < end; ++s) {
                const std::int64_t d = (first + s) / settings_.trials;
                if (d != difference) {
                    Add(difference, rejections);
                    rejections = {};
                    difference = d;
                }
                const std::uint32_t* words = data + s * cells_;
                const double* shift = shifts_.data() + d * (n_ + 1);
                for (int cell = 0; cell < cells_; ++cell) {
                    const double u = UniformFromWord(words[cell]);
                    values[cell] = TransformUniform(Distribution, u, shift[treatment[cell]]);
                }
                rejections += Judge(statistics.Compute(values.data()), critical_, n_);
            }
            Add(difference, rejections);
        }
    }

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
    const std::int64_t blockSamples_;
    const std::vector<int> treatmentOfCell_ = TreatmentOfCells();
    std::vector<double> shifts_; // t * dif for every difference and treatment 0..n
    std::vector<std::uint32_t> buffers_[2]; // generator words, tempered by whichever thread uses them
    std::vector<std::atomic<std::int64_t>> counts_; // c, m, b, z per difference
    std::atomic<std::int64_t> nextChunk_{0};
    SampleStatistics statistics_{n_};
    std::vector<double> values_ = std::vector<double>(static_cast<std::size_t>(cells_));
    int threads_;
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
