#include "core/power/power.h"

#include "core/statistics/distributions.h"
#include "core/statistics/p_value.h"
#include "core/exact/exact_cache.h"
#include "core/statistics/zimmerman.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/power/negative_log10.h"
#include "core/power/power_detail.h"
#include "core/parallel/cores.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/random/runtime_random.h"
#include "core/random/uniform_detail.h"
#include "core/text/report_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>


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

namespace {

// The report rule's decisions (RankDecision), the exact tables they read
// and the seed of the trials' permutations.
void DecideAsTheReports(const PowerSettings& settings, CriticalValues& critical, RuntimeRandomGenerator& integer,
                        const Progress& progress)
{
    const int n = settings.n;
    critical.reportRule = true;
    critical.alpha = 1.0 - settings.level;
    critical.critF = FQuantile(settings.level, n - 1, (n - 1) * (n - 2)); // as TreatmentVerdict at alpha
    critical.decideC = SequenceDecision('C', n, critical.alpha);
    critical.decideM = SequenceDecision('M', n, critical.alpha);
    critical.decideZ = ZimmermanDecision(n, critical.alpha);
    // The build of the 4 x 4 tables reports nothing: the bar is the trials'.
    const Progress stopOnly{{}, progress.cancel};
    if (critical.decideC == RankDecision::kExactTable)
        critical.exactC = ExactTableRule(ExactNullDistribution('C', n, settings.cacheFolder, stopOnly), critical.alpha);
    if (critical.decideM == RankDecision::kExactTable)
        critical.exactM = ExactTableRule(ExactNullDistribution('M', n, settings.cacheFolder, stopOnly), critical.alpha);
    // M and Z by their F, as MTest and ZimmermanVerdict read it.
    const FDegrees df = RankFDegrees(n);
    critical.critM = FQuantile(1.0 - critical.alpha, df.numerator, df.denominator);
    critical.critZ = critical.critM;
    std::uint64_t permutations = 1;
    for (int k = 2; k <= n; ++k)
        permutations *= static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(k);
    critical.exactRandomization = permutations <= kPowerRandomizationDraws;
    const bool randomized = critical.decideC == RankDecision::kRandomization ||
                            critical.decideM == RankDecision::kRandomization ||
                            critical.decideZ == RankDecision::kRandomization;
    if (randomized && !critical.exactRandomization) {
        // Five draws of 15 bits each fill the 64 bits of the seed.
        for (int k = 0; k < 5; ++k)
            critical.permutationSeed = critical.permutationSeed << 15 | static_cast<std::uint64_t>(integer.Next());
    }
}

} // namespace

CriticalValues ComputeCriticalValues(const PowerSettings& settings, RuntimeRandomGenerator& integer,
                                     const Progress& progress)
{
    const int n = settings.n;
    const double p = settings.level;
    CriticalValues critical;
    critical.critB = ChiSquareQuantile(p, n - 1);
    if (settings.critical == PowerCritical::kReport) {
        DecideAsTheReports(settings, critical, integer, progress);
        return critical;
    }
    critical.critZ = FQuantile(p, n - 1, n * (n - 1));
    if (n <= 3) {
        critical.critC = ExactQuantile(BuildExactDistribution(SequenceC, n), p);
        critical.critM = ExactQuantile(BuildExactDistribution(SequenceM, n), p);
    } else {
        const NullMoments moments = NullMomentsC(n, integer);
        critical.meanC = moments.mean;
        critical.sdC = moments.sd;
        critical.critC = NormalQuantile(p);
        // For 4 x 4 squares the study compares M with the fixed critical value
        // 0.8476 at every level. Where that figure was first tabulated is not
        // recorded with the study; against the exact 4 x 4 distribution
        // (latinsquare-cli exact m --size 4) it is the 99.75 % point,
        // P(M <= 0.8476) = 0.99748, so at n = 4 the M column is the power of a
        // test of size about 0.25 % whatever the level chosen.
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
    return {dif,
            static_cast<double>(rejections.c) / t,
            static_cast<double>(rejections.m) / t,
            static_cast<double>(rejections.b) / t,
            static_cast<double>(rejections.z) / t,
            static_cast<double>(rejections.f) / t};
}

ReportLines PowerRowLines(const PowerRow& row, char decimalSeparator, bool classicalF, Language language)
{
    ReportLines lines{
        Say(language, "Potencias con dif = {} : ", {FloatToStr(row.dif, decimalSeparator)}),
        "C : " + FloatToStr(row.pC, decimalSeparator),
        "M : " + FloatToStr(row.pM, decimalSeparator),
        "B : " + FloatToStr(row.pB, decimalSeparator),
        "Z : " + FloatToStr(row.pZ, decimalSeparator),
    };
    if (classicalF)
        lines.push_back("F : " + FloatToStr(row.pF, decimalSeparator));
    lines.push_back("");
    return lines;
}

namespace {

// The normal observation of a uniform value, with the uniform's variance
// 1/12 so the differences keep their meaning. The uniform values include
// both ends, whose quantiles are infinite; they are drawn one time in 2^32
// and stand for the farthest tail the words can reach.
double NormalObservation(double u)
{
    constexpr double kLeast = 0x1p-33;
    static const double kScale = 1.0 / std::sqrt(12.0);
    return NormalQuantile(std::clamp(u, kLeast, 1.0 - kLeast)) * kScale;
}

} // namespace

namespace {

// The trials of a whole study form one stream of samples, difference after
// difference: sample s takes the words s n^2 .. (s + 1) n^2 - 1 of the
// study's uniform generator from where it stands. Each thread counts one stretch of
// the stream with its own copy of the generator, jumped ahead to the
// stretch's first word, so it draws exactly the words that the one-threaded
// order gives those samples; counting is exact, so the split never shows.
// A thread takes its stretch a chunk at a time from the front; one that has
// finished takes the back half of the largest stretch left, while that half
// is worth a jump, so that a thread the system holds up delays the study
// little. The calling thread starts on the first stretch and hands each
// difference's row on once all its samples are counted, sleeping on a
// condition variable when it must wait; the other threads never wait.
class TrialStream {
public:
    TrialStream(const PowerSettings& settings, const CriticalValues& critical, UniformGenerator& uniform,
                int threads, const PowerRowSink& rowSink, const Progress& progress)
        : settings_(settings), critical_(critical), rowSink_(rowSink), progress_(progress),
          cancel_(progress.cancel), n_(settings.n),
          cells_(settings.n * settings.n), differences_(StudyDifferences()),
          totalSamples_(static_cast<std::int64_t>(differences_.size()) * settings.trials),
          threads_(StretchCount(threads)), wanted_(StatisticsThatCanReject(critical, settings.n)),
          tallies_(differences_.size()), uniform_(uniform), start_(uniform)
    {
        std::vector<int> treatmentOfCell(static_cast<std::size_t>(cells_));
        for (int i = 1; i <= n_; ++i)
            for (int j = 1; j <= n_; ++j)
                treatmentOfCell[(i - 1) * n_ + (j - 1)] = TreatmentOf(i, j, n_);
        for (const double dif : differences_)
            for (const int t : treatmentOfCell)
                cellShifts_.push_back(t * dif);
    }

    void Run()
    {
        std::vector<std::thread> workers;
        // Ends the other threads however Run is left (a row sink may throw,
        // the caller may stop the study), and leaves the study's generator
        // after the study's words, or where the study found it when stopped.
        struct Finish {
            TrialStream& stream;
            std::vector<std::thread>& workers;
            ~Finish()
            {
                stream.stop_.store(true);
                for (auto& worker : workers)
                    worker.join();
                if (stream.emitted_ == stream.differences_.size()) {
                    stream.uniform_ = stream.end_;
                } else if (stream.cancelled_) {
                    stream.uniform_ = stream.start_;
                } else {
                    stream.uniform_ = stream.start_;
                    stream.uniform_.Discard(static_cast<std::uint64_t>(stream.totalSamples_ * stream.cells_));
                }
            }
        } finish{*this, workers};
        for (int k = 0; k < threads_; ++k)
            stretches_[k].packed.store(Range{StretchBegin(k), StretchBegin(k + 1)}.Packed());
        // Threads start one after another; the last stretches, which take a
        // jump before their first word, get the first threads, and the
        // nearer ones, reached by stepping, the later ones.
        for (int k = threads_ - 1; k >= 1; --k)
            workers.emplace_back([this, k] { CountStretches(k); });
        CountStretches(0);
        while (emitted_ < differences_.size()) {
            AwaitNextRow();
            EmitComplete();
        }
    }

private:
    // Words of a stretch below which the jump to it (about half a
    // millisecond, the time it takes to count some 90,000 words) would cost
    // more than another thread saves.
    static constexpr std::int64_t kLeastStretchWords = std::int64_t{1} << 17;
    // The back half of a stretch is worth taking over while counting it
    // takes longer than the jump to it: even when its owner runs, the two
    // halves then end sooner than the whole would.
    static constexpr std::int64_t kLeastHalfWords = std::int64_t{1} << 17;
    static constexpr std::int64_t kChunkSamples = 64;
    // The calling thread looks at how far the study has come once in this
    // many of its chunks, and when it wakes while waiting for a row: reading
    // every stretch takes their cache lines from the threads counting them.
    static constexpr int kChunksPerProgress = 64;
    static constexpr auto kProgressWait = std::chrono::milliseconds(20);
    static constexpr double kLeastProgressStep = 1.0 / 200;

    // Samples first .. end - 1 of a stretch still to count, in one word so
    // that its owner and a thread taking its back half agree on the split.
    struct Range {
        std::int64_t first;
        std::int64_t end;

        static Range Of(std::uint64_t packed)
        {
            return {static_cast<std::int64_t>(packed >> 32), static_cast<std::int64_t>(packed & 0xFFFFFFFFu)};
        }
        std::uint64_t Packed() const
        {
            return static_cast<std::uint64_t>(first) << 32 | static_cast<std::uint64_t>(end);
        }
    };

    // What every thread adds to, each on a cache line of its own: a line
    // that several threads write in turn would pass between their cores at
    // every write.
    struct alignas(64) Stretch {
        std::atomic<std::uint64_t> packed; // Range
    };
    struct alignas(64) Tally {
        std::atomic<std::int64_t> c{0}, m{0}, b{0}, z{0}, f{0};
        std::atomic<std::int64_t> counted{0}; // samples
    };

    // A thread's rejections of the difference it is counting, added to the
    // study's tally when it moves on, so the shared counters see a few
    // additions per thread and difference instead of some at every chunk.
    struct PendingTally {
        std::int64_t difference = -1;
        Rejections rejections;
        std::int64_t samples = 0;
    };

    // No more threads than cores either: a thread beyond them only adds a jump.
    int StretchCount(int threads) const
    {
        const std::int64_t words = totalSamples_ * cells_;
        const int most = std::max(1, std::min(threads, AvailableCores()));
        return static_cast<int>(std::clamp<std::int64_t>(words / kLeastStretchWords, 1, most));
    }

    std::int64_t StretchBegin(int stretch) const { return totalSamples_ * stretch / threads_; }

    bool Complete(std::size_t difference) const
    {
        return tallies_[difference].counted.load(std::memory_order_acquire) == settings_.trials;
    }

    bool Stopping() const
    {
        return stop_.load(std::memory_order_relaxed) || (cancel_ && cancel_->load(std::memory_order_relaxed));
    }

    // Waits until the next row is complete, reporting progress meanwhile;
    // throws Cancelled when the caller stops the study first.
    void AwaitNextRow()
    {
        std::unique_lock lock(mutex_);
        while (!Complete(emitted_)) {
            if (progress_.StopRequested()) {
                cancelled_ = true;
                throw Cancelled();
            }
            counted_changed_.wait_for(lock, kProgressWait);
            lock.unlock();
            ReportProgress();
            lock.lock();
        }
    }

    // The share of samples taken from the stretches (a chunk being counted
    // counts as done), reported when it has grown by a step since the last
    // report, so a study reports at most a few hundred times.
    void ReportProgress()
    {
        if (!progress_.report)
            return;
        std::int64_t left = 0;
        for (const Stretch& stretch : stretches_) {
            const Range range = Range::Of(stretch.packed.load(std::memory_order_relaxed));
            left += std::max<std::int64_t>(0, range.end - range.first);
        }
        const double done = 1.0 - static_cast<double>(left) / static_cast<double>(totalSamples_);
        if (done >= reported_ + kLeastProgressStep) {
            reported_ = done;
            progress_.report(done);
        }
    }

    // The rows that are complete, in order; only the calling thread emits.
    void EmitComplete()
    {
        while (emitted_ < differences_.size() && Complete(emitted_))
            Emit(emitted_++);
    }

    // Counts the thread's own stretch, then the back halves of others.
    void CountStretches(int slot)
    {
        SampleStatistics statistics(n_, wanted_);
        TrialRandomization randomization(n_, critical_);
        std::vector<std::uint32_t> words(static_cast<std::size_t>(kChunkSamples * cells_));
        std::vector<double> values(words.size());
        MersenneTwister69069 generator = start_;
        generator.Discard(static_cast<std::uint64_t>(StretchBegin(slot) * cells_));
        int chunksToProgress = kChunksPerProgress;
        do {
            std::int64_t first = 0;
            std::int64_t last = 0;
            PendingTally pending;
            while (!Stopping() && ClaimChunk(slot, first, last)) {
                generator.Generate(words.data(), static_cast<std::size_t>((last - first) * cells_),
                                   [](std::uint32_t tempered) { return tempered; });
                if (settings_.distribution != kExponentialData)
                    ScaleWords(words.data(), values.data(), static_cast<std::size_t>((last - first) * cells_));
                CountChunk(statistics, randomization, words.data(), values.data(), first, last, pending);
                if (last == totalSamples_)
                    end_ = generator;
                if (slot == 0) {
                    EmitComplete();
                    if (--chunksToProgress == 0) {
                        chunksToProgress = kChunksPerProgress;
                        ReportProgress();
                    }
                }
            }
            Add(pending);
        } while (!Stopping() && TakeBackHalf(slot, generator));
    }

    // The next chunk from the front of the slot's stretch; false once it is empty.
    bool ClaimChunk(int slot, std::int64_t& first, std::int64_t& last)
    {
        std::uint64_t packed = stretches_[slot].packed.load();
        for (;;) {
            const Range range = Range::Of(packed);
            if (range.first >= range.end)
                return false;
            first = range.first;
            last = std::min(range.first + kChunkSamples, range.end);
            if (stretches_[slot].packed.compare_exchange_weak(packed, Range{last, range.end}.Packed()))
                return true;
        }
    }

    // Moves the back half of the largest stretch left into the slot and the
    // generator to its first word; false when no half is worth the jump.
    bool TakeBackHalf(int slot, MersenneTwister69069& generator)
    {
        for (;;) {
            int largest = -1;
            std::uint64_t packed = 0;
            std::int64_t left = 0;
            for (int k = 0; k < threads_; ++k) {
                const std::uint64_t candidate = stretches_[k].packed.load();
                const Range range = Range::Of(candidate);
                if (range.end - range.first > left) {
                    largest = k;
                    packed = candidate;
                    left = range.end - range.first;
                }
            }
            if (largest < 0 || (left / 2) * cells_ < kLeastHalfWords)
                return false;
            const Range range = Range::Of(packed);
            const std::int64_t middle = range.end - left / 2;
            if (!stretches_[largest].packed.compare_exchange_strong(packed, Range{range.first, middle}.Packed()))
                continue; // its owner moved on meanwhile: look again
            stretches_[slot].packed.store(Range{middle, range.end}.Packed());
            generator = start_;
            generator.Discard(static_cast<std::uint64_t>(middle * cells_));
            return true;
        }
    }

    // Counts samples first .. last - 1 (their tempered words in `words`, and
    // for all but exponential data those scaled in `values`) and adds their
    // rejections to the differences they belong to, through the thread's
    // pending tally; `values` is overwritten.
    void CountChunk(SampleStatistics& statistics, TrialRandomization& randomization, const std::uint32_t* words,
                    double* values, std::int64_t first, std::int64_t last, PendingTally& pending)
    {
        for (std::int64_t s = first; s < last;) {
            const std::int64_t difference = s / settings_.trials;
            const std::int64_t stop = std::min(last, (difference + 1) * settings_.trials);
            Rejections rejections;
            switch (settings_.distribution) {
            case kExponentialData:
                rejections = CountSamples<kExponentialData>(statistics, randomization, words, values, s, difference, stop - s);
                break;
            case kTriangularData:
                rejections = CountSamples<kTriangularData>(statistics, randomization, words, values, s, difference, stop - s);
                break;
            case kNormalData:
                rejections = CountSamples<kNormalData>(statistics, randomization, words, values, s, difference, stop - s);
                break;
            default:
                rejections = CountSamples<kUniformData>(statistics, randomization, words, values, s, difference, stop - s);
            }
            if (difference != pending.difference) {
                Add(pending);
                pending = {difference, {}, 0};
            }
            pending.rejections += rejections;
            pending.samples += stop - s;
            words += (stop - s) * cells_;
            values += (stop - s) * cells_;
            s = stop;
        }
    }

    // For exponential data the estimates of all the samples are put down
    // before any is counted: the statistics read them in wider pieces than
    // they are written, which is slow while the writes are still on their
    // way to memory. The other distributions hand the statistics the
    // unshifted observations and the shifts, which they add as they read.
    template <int Distribution>
    Rejections CountSamples(SampleStatistics& statistics, TrialRandomization& randomization,
                            const std::uint32_t* words, double* values, std::int64_t firstSample,
                            std::int64_t difference, std::int64_t samples)
    {
        const double* cellShift = cellShifts_.data() + difference * cells_;
        if constexpr (Distribution == kExponentialData) {
            for (std::int64_t k = 0; k < samples * cells_; k += cells_)
                for (int cell = 0; cell < cells_; ++cell)
                    values[k + cell] = NegativeLog10Estimate(words[k + cell]) + cellShift[cell];
        } else if constexpr (Distribution == kNormalData) {
            for (std::int64_t k = 0; k < samples * cells_; ++k)
                values[k] = NormalObservation(values[k]);
        } else if constexpr (Distribution != kUniformData) {
            for (std::int64_t k = 0; k < samples * cells_; ++k)
                values[k] = UnshiftedObservation(Distribution, values[k]);
        }
        Rejections rejections;
        std::vector<double> observed;
        for (std::int64_t s = 0; s < samples; ++s, words += cells_, values += cells_) {
            if constexpr (Distribution == kExponentialData) {
                // The ranks need only the order of the observations: estimates
                // place nearly all of them, the logarithm settles the rest.
                const ExponentialCells cells{words, cellShift};
                rejections += Judge(statistics.ComputeFromEstimates(values, kExponentialTolerance,
                                                                    ExponentialObservation, &cells),
                                    critical_, n_);
            } else {
                rejections += Judge(statistics.ComputeShifted(values, cellShift), critical_, n_);
            }
            if (critical_.reportRule) {
                // The F test needs the observations themselves, not estimates.
                observed.resize(static_cast<std::size_t>(cells_));
                for (int cell = 0; cell < cells_; ++cell) {
                    if constexpr (Distribution == kExponentialData)
                        observed[cell] = TransformUniform(kExponentialData, ScaleWord(words[cell]), cellShift[cell]);
                    else
                        observed[cell] = values[cell] + cellShift[cell];
                }
                rejections.f += statistics.ClassicalFRejects(observed.data(), critical_.critF);
                std::mt19937_64 engine = critical_.exactRandomization
                                             ? std::mt19937_64()
                                             : TrialEngine(critical_.permutationSeed, firstSample + s);
                rejections += randomization.Decide(observed.data(), engine);
            }
        }
        return rejections;
    }

    struct ExponentialCells {
        const std::uint32_t* words; // tempered
        const double* cellShift;
    };

    static double ExponentialObservation(const void* context, int cell)
    {
        const auto& cells = *static_cast<const ExponentialCells*>(context);
        return TransformUniform(kExponentialData, ScaleWord(cells.words[cell]), cells.cellShift[cell]);
    }

    // The estimate of -log10 u plus the shift, against the observation: the
    // two sums round by at most half a unit at 16 (2e-15) each.
    static constexpr double kExponentialTolerance = kNegativeLog10Tolerance + 1e-14;

    // Adds a thread's count of one difference's samples to the study's and
    // wakes the emitter once the difference is complete.
    void Add(const PendingTally& pending)
    {
        if (pending.samples == 0)
            return;
        Tally& tally = tallies_[static_cast<std::size_t>(pending.difference)];
        tally.c.fetch_add(pending.rejections.c, std::memory_order_relaxed);
        tally.m.fetch_add(pending.rejections.m, std::memory_order_relaxed);
        tally.b.fetch_add(pending.rejections.b, std::memory_order_relaxed);
        tally.z.fetch_add(pending.rejections.z, std::memory_order_relaxed);
        tally.f.fetch_add(pending.rejections.f, std::memory_order_relaxed);
        if (tally.counted.fetch_add(pending.samples, std::memory_order_acq_rel) + pending.samples == settings_.trials) {
            // Taking the lock orders this against the emitter's check, so it
            // cannot miss the wake-up.
            { std::lock_guard lock(mutex_); }
            counted_changed_.notify_one();
        }
    }

    void Emit(std::size_t difference)
    {
        if (!rowSink_)
            return;
        const Tally& tally = tallies_[difference];
        Rejections rejections;
        rejections.c = tally.c.load();
        rejections.m = tally.m.load();
        rejections.b = tally.b.load();
        rejections.z = tally.z.load();
        rejections.f = tally.f.load();
        rowSink_(MakePowerRow(differences_[difference], rejections, settings_.trials));
    }

    const PowerSettings& settings_;
    const CriticalValues& critical_;
    const PowerRowSink& rowSink_;
    const Progress& progress_;
    const std::atomic<bool>* const cancel_;
    const int n_;
    const int cells_;
    const std::vector<double> differences_;
    const std::int64_t totalSamples_;
    const int threads_;
    const WantedStatistics wanted_;
    std::vector<double> cellShifts_;                 // t * dif for every difference and cell, t its treatment
    std::vector<Tally> tallies_;                     // per difference
    std::size_t emitted_ = 0;                        // rows handed on
    double reported_ = 0.0;                          // the share last reported
    bool cancelled_ = false;                         // stopped by the caller
    UniformGenerator& uniform_;                      // the study's generator, moved on at the end
    const MersenneTwister69069 start_;               // uniform_ as the study found it
    MersenneTwister69069 end_;                       // the same after the study's words
    std::vector<Stretch> stretches_ = std::vector<Stretch>(threads_);
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable counted_changed_;
};

} // namespace

void RunPowerTrials(const PowerSettings& settings, const CriticalValues& critical, UniformGenerator& uniform,
                    int threads, const PowerRowSink& rowSink, const Progress& progress)
{
    // A bad code ends the program on the first draw, as SimulatedValue does.
    if (!IsDataDistribution(settings.distribution) && settings.distribution != kNormalData) {
        UniformGenerator scratch = uniform;
        SimulatedValue(scratch, settings.distribution, 0.0);
    }
    TrialStream(settings, critical, uniform, threads, rowSink, progress).Run();
}

} // namespace ls::detail

namespace ls {

const PowerDistribution& PowerDistributionOf(int code)
{
    for (const PowerDistribution& distribution : kPowerDistributions)
        if (distribution.code == code)
            return distribution;
    return kPowerDistributions[0];
}

namespace {

// How the report rule decides one rank test, for the log.
std::string DecisionLine(Language language, char letter, RankDecision decision, bool exactRandomization)
{
    const std::string test(1, letter);
    switch (decision) {
    case RankDecision::kExactTable:
        return Say(language, "Prueba {}: su tabla exacta", {test});
    case RankDecision::kApproximation:
        return Say(language, "Prueba {}: su aproximación F", {test});
    case RankDecision::kRandomization:
        break;
    }
    if (exactRandomization)
        return Say(language, "Prueba {}: aleatorización exacta del cuadrado de cada prueba (todas sus permutaciones)",
                   {test});
    return Say(language, "Prueba {}: aleatorización de Monte Carlo del cuadrado de cada prueba ({} permutaciones al azar)",
               {test, std::to_string(kPowerRandomizationDraws)});
}

// The share a fraction of whole numbers stands for, as "1/18".
std::string AsFraction(double share)
{
    return "1/" + std::to_string(std::llround(1.0 / share));
}

} // namespace

namespace detail {

ReportLines PowerNotes(const PowerSettings& settings, const CriticalValues& critical, const PowerRow& null,
                       char separator)
{
    ReportLines notes;
    if (!critical.reportRule)
        return notes;
    const Language language = settings.language;
    const std::string alpha = FloatToStr(critical.alpha, separator);
    const std::string size = std::to_string(settings.n) + "x" + std::to_string(settings.n);
    // A test that no square can bring within alpha: its column is 0.
    const auto cannotReject = [&](char letter, const std::string& smallest) {
        notes.push_back(Say(language,
                            "{1} no puede rechazar H0 con alpha = {2} en el cuadrado de {3}: el menor valor p posible "
                            "es {4}, así que su potencia es 0 con cualquier diferencia.",
                            {std::string(1, letter), alpha, size, smallest}));
    };
    // An exact table is discrete: its size is the largest tail within alpha.
    const auto exactTable = [&](char letter, const ExactTableRule& rule) {
        const ExactDistribution& table = rule.table;
        if (table.total == 0 || table.count.empty())
            return;
        const double smallest = static_cast<double>(table.count.back()) / static_cast<double>(table.total);
        if (smallest > critical.alpha) {
            cannotReject(letter, FourSignificant(smallest, separator));
            return;
        }
        // Said where it falls short of alpha by more than a tenth; the tables
        // of sizes 3 and 4 come within a part in a thousand at 5 %.
        const double exactSize = ExactUpperTail(table, rule.rejected);
        if (exactSize < 0.9 * critical.alpha)
            notes.push_back(Say(language,
                                "{1} es conservadora por construcción: su tabla exacta es discreta y ninguna cola "
                                "suya vale alpha = {2}; su tamaño exacto es {3}.",
                                {std::string(1, letter), alpha, FourSignificant(exactSize, separator)}));
    };
    if (critical.decideC == RankDecision::kExactTable)
        exactTable('C', critical.exactC);
    if (critical.decideM == RankDecision::kExactTable)
        exactTable('M', critical.exactM);
    if (critical.decideZ == RankDecision::kRandomization && critical.exactRandomization) {
        const double smallest = TrialRandomization::SmallestExactP(settings.n);
        if (smallest > critical.alpha)
            cannotReject('Z', AsFraction(smallest));
    }
    notes.push_back(Say(language,
                        "B es conservadora por construcción: su aproximación chi-cuadrado rechaza menos de lo que "
                        "dice alpha = {1} en cuadrados pequeños; su tamaño es la potencia con dif = 0 ({2}).",
                        {alpha, FloatToStr(null.pB, separator)}));
    return notes;
}

} // namespace detail

ReportLines PowerStudy(const PowerSettings& settings, const std::string& distributionCaption,
                       const PowerLogSink& logSink, const PowerRowSink& rowSink, char decimalSeparator,
                       PowerGenerators& generators, int threads, const Progress& progress)
{
    const auto log = [&logSink](const std::string& line) {
        if (logSink)
            logSink(line);
    };
    const Language language = settings.language;
    log(Say(language, "Iniciado análisis de potencia (Cuadrado tamaño {}), {} pruebas...",
            {std::to_string(settings.n), std::to_string(settings.trials)}));
    log(Say(language, "Datos provenientes de {}", {Say(language, distributionCaption)}));
    if (settings.critical == PowerCritical::kReport)
        log(Say(language, "Pruebas decididas como en sus informes: se añade F, el Análisis de Varianza clásico"));
    log(Say(language, "Calculando valores críticos..."));
    // The critical values of n >= 4 draw from the integer generator; a
    // stopped study puts it back, as the trials put back the uniform one.
    const RuntimeRandomGenerator integerBefore = generators.integer;
    try {
        const detail::CriticalValues critical =
            detail::ComputeCriticalValues(settings, generators.integer, progress);
        progress.ThrowIfStopRequested();
        if (critical.reportRule) {
            log(DecisionLine(settings.language, 'C', critical.decideC, critical.exactRandomization));
            log(DecisionLine(settings.language, 'M', critical.decideM, critical.exactRandomization));
            log(DecisionLine(settings.language, 'Z', critical.decideZ, critical.exactRandomization));
        }
        log(Say(language, "Comenzando las pruebas..."));
        log("");
        std::optional<PowerRow> null;
        detail::RunPowerTrials(
            settings, critical, generators.uniform, threads,
            [&](const PowerRow& row) {
                if (!null)
                    null = row;
                if (rowSink)
                    rowSink(row);
                for (const std::string& line : detail::PowerRowLines(row, decimalSeparator, critical.reportRule, language))
                    log(line);
            },
            progress);
        ReportLines notes;
        if (null)
            notes = detail::PowerNotes(settings, critical, *null, decimalSeparator);
        if (!notes.empty()) {
            log(Say(settings.language, "Notas:"));
            for (const std::string& note : notes)
                log(note);
            log(""); // as every block of the log ends
        }
        return notes;
    } catch (const Cancelled&) {
        generators.integer = integerBefore;
        throw;
    }
}

} // namespace ls
