#include "core/analysis/randomization.h"
#include "core/text/catalogue.h"

#include "core/linear_model/adjusted_f.h"
#include "core/parallel/cores.h"
#include "core/statistics/anova.h"
#include "core/statistics/bennett.h"
#include "core/statistics/bennett_field.h"
#include "core/statistics/p_value.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"

#include <boost/sort/spreadsort/spreadsort.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace ls {

namespace {

// Each scorer holds what does not depend on the layout, worked out once, and
// gives the test's statistic, through the test's own formula, for the layout
// whose cell (i, j) (from 0) holds rowsFirst[i * n + columns[j]]: the rows
// already permuted, the columns permuted on the way.

class AnovaScorer {
public:
    AnovaScorer(const LatinSquareSample& sample, int n)
        : n_(n), fixed_(LayoutFreeSums(sample, n)), y_(static_cast<std::size_t>(n) * n), totals_(n + 1)
    {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                y_[(i - 1) * n + (j - 1)] = sample.y(i, j) * fixed_.scale - fixed_.centre;
    }
    double operator()(const int* rowsFirst, const int* columns)
    {
        std::fill(totals_.begin(), totals_.end(), 0.0);
        double* totals = totals_.data();
        const double* y = y_.data();
        // Row by row, as the analysis of variance sums them.
        for (int i = 0; i < n_; ++i, rowsFirst += n_, y += n_)
            for (int j = 0; j < n_; ++j)
                totals[rowsFirst[columns[j]]] += y[j];
        return AnovaFromSumsOfSquares(WithTreatmentTotals(fixed_, totals_.data(), n_), n_).fTreatments;
    }

private:
    int n_;
    LayoutFreeSumsOfSquares fixed_;
    std::vector<double> y_; // scaled and centred, as WithTreatmentTotals takes them
    std::vector<double> totals_;
};

// The tests whose statistic is a function of per-treatment sums of a fixed
// whole number per cell: Bennett's ranks, Zimmerman's row-plus-column ranks
// (both doubled, so that mid-ranks are whole numbers).
class RankSumScorer {
public:
    RankSumScorer(TestKind test, std::vector<int> rank, int n, double tieTerm = 0.0)
        : test_(test), n_(n), rank_(std::move(rank)), total_(std::accumulate(rank_.begin(), rank_.end(), 0)),
          spread_(ZimmermanTotalSpread(rank_.data(), total_, n)), tieTerm_(tieTerm), sums_(n + 1)
    {
    }
    double operator()(const int* rowsFirst, const int* columns)
    {
        std::fill(sums_.begin(), sums_.end(), 0);
        int* sums = sums_.data();
        const int* rank = rank_.data();
        for (int i = 0; i < n_; ++i, rowsFirst += n_, rank += n_)
            for (int j = 0; j < n_; ++j)
                sums[rowsFirst[columns[j]]] += rank[j];
        if (test_ == TestKind::Bennett)
            return BennettFromRankSums(sums_.data(), n_, tieTerm_);
        return ZimmermanFromSpread(total_, spread_, sums_.data(), n_).z;
    }

private:
    TestKind test_;
    int n_;
    std::vector<int> rank_;
    int total_;
    double spread_;  // Zimmerman's, fixed by the observations
    double tieTerm_; // Bennett's, fixed by the observations
    std::vector<int> sums_;
};

// C and M: the order of the cells by observation does not depend on the
// layout, only the treatments read along it do. The runs are counted and
// the statistic formed as SequenceC and SequenceM do, inline.
class SequenceScorer {
public:
    SequenceScorer(TestKind test, const LatinSquareSample& sample, int n)
        : isC_(test == TestKind::C), n_(n), sequence_(static_cast<std::size_t>(n) * n),
          runIndex_(sequence_.size()), runSum_(n + 1)
    {
        for (const int cell : OrderedCells(sample, n)) {
            rowStart_.push_back(cell / n * n);
            column_.push_back(cell % n);
        }
    }
    double operator()(const int* rowsFirst, const int* columns)
    {
        std::fill(runSum_.begin(), runSum_.end(), 0);
        const int length = n_ * n_;
        // Gathered first, so that the walk over the runs reads one array.
        int* sequence = sequence_.data();
        const int* rowStart = rowStart_.data();
        const int* column = column_.data();
        for (int k = 0; k < length; ++k)
            sequence[k] = rowsFirst[rowStart[k] + columns[column[k]]];
        const auto treatmentAt = [sequence](int k) { return sequence[k]; };
        if (isC_)
            return CFromRunSums(runSum_.data(), CountRuns(treatmentAt, length, nullptr, runSum_.data()), n_);
        CountRuns(treatmentAt, length, runIndex_.data(), runSum_.data());
        return MFromRuns(runIndex_.data(), runSum_.data(), n_);
    }

private:
    bool isC_;
    int n_;
    std::vector<int> rowStart_; // of the cells in the order of their observations
    std::vector<int> column_;
    std::vector<int> sequence_;
    std::vector<int> runIndex_;
    std::vector<int> runSum_;
};

// The layout with its rows permuted: row i of the result is row rows[i] of
// the layout (all from 0), row-major.
class RowsPermuted {
public:
    explicit RowsPermuted(const TreatmentLayout& layout)
        : n_(layout.Size()), original_(static_cast<std::size_t>(n_) * n_), permuted_(original_.size())
    {
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j)
                original_[i * n_ + j] = layout.At(i + 1, j + 1);
    }
    const int* With(const std::vector<int>& rows)
    {
        for (int i = 0; i < n_; ++i)
            std::copy_n(&original_[rows[i] * n_], n_, &permuted_[i * n_]);
        return permuted_.data();
    }

private:
    int n_;
    std::vector<int> original_;
    std::vector<int> permuted_;
};

std::uint64_t Factorial(int n)
{
    std::uint64_t factorial = 1;
    for (int k = 2; k <= n; ++k)
        factorial *= static_cast<std::uint64_t>(k);
    return factorial;
}

// (n!)^2
std::uint64_t PermutationCount(int n) { return Factorial(n) * Factorial(n); }

std::vector<int> Identity(int n)
{
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

template <class Score>
double Observed(Score& score, const TreatmentLayout& layout)
{
    RowsPermuted permuted(layout);
    const std::vector<int> identity = Identity(layout.Size());
    return score(permuted.With(identity), identity.data());
}

// A statistic that is not a number (0/0 in a square without any spread)
// leaves nothing to compare with.
RandomizationPValue Undefined(std::uint64_t permutations, bool exact)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RandomizationPValue result;
    result.pValue = nan;
    result.permutations = permutations;
    result.exact = exact;
    result.standardError = exact ? 0.0 : nan;
    return result;
}

// The layout's symmetries: the pairs (a, b) of a row and a column
// permutation with L(a(i), b(j)) = L(i, j) for every cell. Such a pair is
// fixed by a(r) for any one row r (row r of L, read in row a(r), gives b;
// then any column gives a), so there are at most n, one per value of a(0).
// A permutation (p, q) of the rows and columns yields the same layout as
// (a p, b q) for every symmetry: the (n!)^2 permutations fall into classes
// of equal size, one per symmetry, each class yielding one layout. In a
// class the first rows p(0) chosen run through the orbit of p(0) under
// the row parts a, once each; counting only the permutations whose p(0) is
// the smallest row of its orbit, each with the weight of the class, counts
// every class once. The cyclic square has n symmetries (a shift of the rows
// against the opposite shift of the columns): n times less work.
struct Symmetries {
    int count = 0;
    std::vector<bool> leastOfOrbit; // by row, from 0
};

Symmetries LayoutSymmetries(const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const auto at = [&layout](int i, int j) { return layout.At(i + 1, j + 1); };
    Symmetries symmetries;
    std::vector<int> least = Identity(n);
    for (int first = 0; first < n; ++first) {
        std::vector<int> a(n), b(n);
        for (int j = 0; j < n; ++j)
            for (int column = 0; column < n; ++column)
                if (at(first, column) == at(0, j))
                    b[j] = column;
        for (int i = 0; i < n; ++i)
            for (int row = 0; row < n; ++row)
                if (at(row, b[0]) == at(i, 0))
                    a[i] = row;
        bool keeps = true;
        for (int i = 0; i < n && keeps; ++i)
            for (int j = 0; j < n && keeps; ++j)
                keeps = at(a[i], b[j]) == at(i, j);
        if (!keeps)
            continue;
        ++symmetries.count;
        for (int r = 0; r < n; ++r)
            least[r] = std::min(least[r], a[r]);
    }
    for (int r = 0; r < n; ++r)
        symmetries.leastOfOrbit.push_back(least[r] == r);
    return symmetries;
}

// The k-th permutation (from 0) of 0 .. n - 1 in lexicographic order.
std::vector<int> NthPermutation(int n, std::uint64_t k)
{
    std::vector<int> left = Identity(n);
    std::vector<int> order;
    std::uint64_t block = Factorial(n - 1);
    for (int place = n - 1; place >= 0; --place) {
        const std::uint64_t index = k / block;
        order.push_back(left[index]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
        k %= block;
        if (place > 0)
            block /= static_cast<std::uint64_t>(place);
    }
    return order;
}

int ThreadsFor(int threads) { return threads > 0 ? threads : AvailableCores(); }

// Two ascending runs of distinct values with their counts as one, the
// counts of a value in both added.
using Values = std::span<const RandomizationValue>;

std::vector<RandomizationValue> Merged(Values a, Values b)
{
    std::vector<RandomizationValue> both;
    both.reserve(a.size() + b.size());
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        if (x->value < y->value)
            both.push_back(*x++);
        else if (y->value < x->value)
            both.push_back(*y++);
        else {
            both.push_back({x->value, x->count + y->count});
            ++x;
            ++y;
        }
    }
    both.insert(both.end(), x, a.end());
    both.insert(both.end(), y, b.end());
    return both;
}

// `from` merged into `into` from the back, without a second copy of
// `into`; a value in both leaves a gap, closed at the end.
void MergeInPlace(std::vector<RandomizationValue>& into, Values from)
{
    const std::size_t had = into.size();
    into.resize(had + from.size());
    std::size_t i = had, j = from.size(), w = into.size();
    while (j > 0) {
        if (i > 0 && into[i - 1].value > from[j - 1].value) {
            into[--w] = into[--i];
        } else if (i > 0 && into[i - 1].value == from[j - 1].value) {
            into[--w] = {from[j - 1].value, into[i - 1].count + from[j - 1].count};
            --i;
            --j;
        } else {
            into[--w] = from[--j];
        }
    }
    // into[0, i) is in place; the merged part starts at w >= i.
    if (w > i)
        into.erase(into.begin() + static_cast<std::ptrdiff_t>(i), into.begin() + static_cast<std::ptrdiff_t>(w));
}

// The values one worker has scored, as distinct values with their counts.
// The latest values wait unsorted until there are as many of them as there
// are distinct values already folded (and at least a few thousand), so the
// sorting is shared over the run; they are sorted by Boost's spreadsort (a
// radix sort on the doubles' bits, Ross 2002), several times faster than a
// comparison sort here, and merged in place. Values at or below the floor
// (see Waves) are only counted.
class Tally {
public:
    void SetFloor(double floor) { floor_ = floor; }
    void Add(double value)
    {
        if (value > floor_)
            pending_.push_back(value);
        else
            ++below_;
    }
    // Between blocks of work.
    void Settle()
    {
        if (pending_.size() >= std::max(kLeastPending, runs_.size()))
            Fold();
    }
    std::size_t Pending() const { return pending_.size(); }

    struct Part {
        std::vector<RandomizationValue> values; // ascending, all above the floor
        std::uint64_t below = 0;                // values at or below it
    };
    // What the tally holds, leaving it empty.
    Part Take()
    {
        Fold();
        std::vector<double>().swap(pending_);
        std::vector<RandomizationValue>().swap(fresh_);
        Part part{std::move(runs_), below_};
        runs_.clear();
        below_ = 0;
        return part;
    }

private:
    static constexpr std::size_t kLeastPending = std::size_t{1} << 14;

    void Fold()
    {
        if (pending_.empty())
            return;
        boost::sort::spreadsort::spreadsort(pending_.begin(), pending_.end());
        fresh_.clear();
        for (const double value : pending_) {
            if (!fresh_.empty() && fresh_.back().value == value)
                ++fresh_.back().count;
            else
                fresh_.push_back({value, 1});
        }
        pending_.clear();
        MergeInPlace(runs_, fresh_);
    }

    double floor_ = -std::numeric_limits<double>::infinity();
    std::uint64_t below_ = 0;
    std::vector<RandomizationValue> runs_;
    std::vector<RandomizationValue> fresh_;
    std::vector<double> pending_;
};

// The distinct values a count keeps listed (16 bytes each), between waves;
// the distribution of a 7 x 7 square on a layout without symmetries can
// have some 11 million.
constexpr std::size_t kKeptValues = std::size_t{2} << 20;

// What each thread keeps of its own while it scores: built on that thread
// the first time it takes a block, so that its scratch space comes from that
// thread's own allocations and no two threads write to one cache line for
// every permutation (the whole object is aligned to a line of its own).
template <class Score, class Scratch>
struct alignas(64) Worker {
    Worker(const Score& prototype, const Scratch& scratch) : score(prototype), scratch(scratch) {}
    Score score;
    Scratch scratch;
    Tally tally;
    std::uint64_t hits = 0;     // at least the observed statistic
    std::uint64_t excluded = 0; // not a number: the treatments inestimable
};

template <class Score, class Scratch>
using Workers = std::vector<std::optional<Worker<Score, Scratch>>>;

template <class Score, class Scratch>
Worker<Score, Scratch>& WorkerOf(Workers<Score, Scratch>& workers, int worker, const Score& prototype,
                                 const Scratch& scratch)
{
    std::optional<Worker<Score, Scratch>>& slot = workers[static_cast<std::size_t>(worker)];
    if (!slot)
        slot.emplace(prototype, scratch);
    return *slot;
}

// Ascending runs merged into one, two at a time.
std::vector<RandomizationValue> MergedPairwise(const std::vector<Values>& parts)
{
    if (parts.empty())
        return {};
    if (parts.size() == 1)
        return {parts.front().begin(), parts.front().end()};
    std::vector<std::vector<RandomizationValue>> round;
    for (std::size_t k = 0; k < parts.size(); k += 2)
        round.push_back(k + 1 < parts.size() ? Merged(parts[k], parts[k + 1])
                                             : std::vector<RandomizationValue>(parts[k].begin(), parts[k].end()));
    while (round.size() > 1) {
        std::vector<std::vector<RandomizationValue>> next;
        for (std::size_t k = 0; k + 1 < round.size(); k += 2) {
            next.push_back(Merged(round[k], round[k + 1]));
            std::vector<RandomizationValue>().swap(round[k]);
            std::vector<RandomizationValue>().swap(round[k + 1]);
        }
        if (round.size() % 2 == 1)
            next.push_back(std::move(round.back()));
        round = std::move(next);
    }
    return std::move(round.front());
}

// Below this many values in all, merging on one thread costs less than
// starting threads for it.
constexpr std::size_t kParallelMergeFrom = std::size_t{1} << 16;

// Ascending runs merged into one on `threads` threads: the range of values
// is cut at values spread evenly through the longest run, and each stretch
// of every run between two cuts merged on its own; equal values always fall
// in one stretch.
std::vector<RandomizationValue> MergedAll(std::vector<std::vector<RandomizationValue>> parts, int threads)
{
    std::size_t total = 0;
    const std::vector<RandomizationValue>* longest = nullptr;
    for (const auto& part : parts) {
        total += part.size();
        if (!longest || part.size() > longest->size())
            longest = &part;
    }
    if (threads <= 1 || parts.size() <= 1 || total < kParallelMergeFrom) {
        if (parts.size() == 1)
            return std::move(parts.front());
        return MergedPairwise(std::vector<Values>(parts.begin(), parts.end()));
    }
    const std::size_t stretches = static_cast<std::size_t>(threads);
    std::vector<double> cuts;
    for (std::size_t k = 1; k < stretches; ++k)
        cuts.push_back((*longest)[k * longest->size() / stretches].value);
    const auto below = [](const RandomizationValue& x, double v) { return x.value < v; };
    std::vector<std::vector<RandomizationValue>> merged(stretches);
    ForEachBlock(stretches, threads, {}, [&](std::uint64_t k, int) {
        std::vector<Values> pieces;
        for (const auto& part : parts) {
            const auto from = k == 0 ? part.begin() : std::lower_bound(part.begin(), part.end(), cuts[k - 1], below);
            const auto to = k + 1 == stretches ? part.end() : std::lower_bound(from, part.end(), cuts[k], below);
            if (from != to)
                pieces.emplace_back(from, to);
        }
        merged[k] = MergedPairwise(pieces);
    });
    parts.clear();
    std::vector<RandomizationValue> all;
    std::size_t size = 0;
    for (const auto& piece : merged)
        size += piece.size();
    all.reserve(size);
    for (auto& piece : merged) {
        all.insert(all.end(), piece.begin(), piece.end());
        std::vector<RandomizationValue>().swap(piece);
    }
    return all;
}

// The workers' figures and tallies, summed and merged into one, leaving the
// workers empty for the next wave.
struct Gathered {
    std::uint64_t hits = 0;
    std::uint64_t excluded = 0;
    std::vector<RandomizationValue> values; // above the floor
    double floor = -std::numeric_limits<double>::infinity();
    std::uint64_t below = 0; // scored values at or below it
};

template <class Score, class Scratch>
Gathered Gather(Workers<Score, Scratch>& workers, int threads)
{
    Gathered gathered;
    std::vector<Worker<Score, Scratch>*> ran;
    std::size_t pending = 0;
    for (auto& worker : workers)
        if (worker) {
            gathered.hits += worker->hits;
            gathered.excluded += worker->excluded;
            worker->hits = 0;
            worker->excluded = 0;
            pending += worker->tally.Pending();
            ran.push_back(&*worker);
        }
    std::vector<Tally::Part> taken(ran.size());
    // Each worker's last values sorted, on every thread when there are many.
    const auto take = [&](std::uint64_t k, int) { taken[k] = ran[k]->tally.Take(); };
    if (pending < kParallelMergeFrom)
        for (std::size_t k = 0; k < ran.size(); ++k)
            take(k, 0);
    else
        ForEachBlock(ran.size(), threads, {}, take);
    std::vector<std::vector<RandomizationValue>> parts;
    for (Tally::Part& part : taken) {
        gathered.below += part.below;
        parts.push_back(std::move(part.values));
    }
    gathered.values = MergedAll(std::move(parts), threads);
    return gathered;
}

// Runs job(block, worker) for every block in waves, each wave followed by
// gathering the workers' tallies into the count so far. Where the distinct
// values listed exceed kKeptValues, the lower ones are folded into one
// count below a floor: the upper entries holding at least half of all the
// values scored stay listed, or if those are more, the upper kKeptValues / 2
// of them, so the upper tail that critical values and the least p-value are
// read from stays exact. The waves are fixed by the number of blocks alone
// and the floor is the same for every worker, so the result does not depend
// on the threads. Memory stays within a few times kKeptValues whatever the
// number of permutations.
template <class Score, class Scratch, class Job>
Gathered Waves(std::uint64_t blocks, std::uint64_t valuesPerBlock, int threads, const Progress& progress,
               const Score& prototype, const Scratch& scratch, Job job)
{
    const std::uint64_t each = std::max<std::uint64_t>(valuesPerBlock, 1);
    // The first wave scores about a quarter of kKeptValues values; each next
    // one as many as should bring a quarter of kKeptValues new distinct
    // values at the share of distinct values the last wave found, so that
    // data with few distinct values run in one or two waves.
    std::uint64_t perWave = std::max<std::uint64_t>(1, kKeptValues / 4 / each);
    Workers<Score, Scratch> workers(static_cast<std::size_t>(threads));
    Gathered count;
    double reported = 0.0;
    for (std::uint64_t first = 0; first < blocks;) {
        const std::uint64_t last = std::min(blocks, first + perWave);
        Progress part;
        part.cancel = progress.cancel;
        if (progress.report)
            // A few hundred reports in all, however many waves.
            part.report = [&, first, last](double done) {
                const double share =
                    (static_cast<double>(first) + done * static_cast<double>(last - first)) / static_cast<double>(blocks);
                if (share >= 1.0 || share - reported >= 0.004) {
                    reported = share;
                    progress.Report(share);
                }
            };
        ForEachBlock(last - first, threads, part, [&](std::uint64_t block, int w) {
            auto& worker = WorkerOf(workers, w, prototype, scratch);
            worker.tally.SetFloor(count.floor);
            job(first + block, worker);
        });
        first = last;
        Gathered fresh = Gather(workers, threads);
        std::uint64_t scored = fresh.below;
        for (const RandomizationValue& v : fresh.values)
            scored += v.count;
        const double distinctShare =
            std::max(1e-6, static_cast<double>(fresh.values.size()) / static_cast<double>(std::max<std::uint64_t>(scored, 1)));
        perWave = std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(static_cast<double>(kKeptValues / 4) / distinctShare / static_cast<double>(each)));
        count.hits += fresh.hits;
        count.excluded += fresh.excluded;
        count.below += fresh.below;
        if (count.values.empty()) {
            count.values = std::move(fresh.values);
        } else {
            // Room for the most the count holds, taken once: pages not yet
            // written take no memory.
            const std::size_t needed = count.values.size() + fresh.values.size();
            if (needed > count.values.capacity())
                count.values.reserve(std::max(needed, kKeptValues + kKeptValues / 4));
            MergeInPlace(count.values, fresh.values);
        }
        std::vector<RandomizationValue>().swap(fresh.values);
        std::vector<RandomizationValue>& values = count.values;
        if (values.size() > kKeptValues) {
            std::uint64_t scored = count.below;
            for (const RandomizationValue& v : values)
                scored += v.count;
            std::uint64_t upper = 0;
            std::size_t from = values.size();
            while (from > 0 && 2 * upper < scored && values.size() - from < kKeptValues / 2)
                upper += values[--from].count;
            for (std::size_t k = 0; k < from; ++k)
                count.below += values[k].count;
            if (from > 0) {
                count.floor = values[from - 1].value;
                values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(from));
            }
        }
    }
    return count;
}

// The distribution as RandomizationPValue holds it: the values listed, after
// one entry of minus infinity for those folded away below them.
std::vector<RandomizationValue> WithFolded(std::vector<RandomizationValue> values, std::uint64_t below)
{
    if (below > 0)
        values.insert(values.begin(), {-std::numeric_limits<double>::infinity(), below});
    return values;
}

// (b + 1) / (m + 1) with b of the m draws that could be scored at least the
// observed statistic, and its binomial standard error; not a number when no
// draw could be scored.
RandomizationPValue MonteCarloPValue(std::uint64_t hits, std::uint64_t draws, std::uint64_t excluded)
{
    const std::uint64_t scored = draws - excluded;
    if (scored == 0) {
        RandomizationPValue undefined = Undefined(draws, false);
        undefined.excluded = excluded;
        return undefined;
    }
    const double p = ls::MonteCarloPValue(hits, scored);
    RandomizationPValue result;
    result.pValue = p;
    result.permutations = draws;
    result.excluded = excluded;
    result.exact = false;
    result.standardError = std::sqrt(p * (1.0 - p) / static_cast<double>(scored));
    return result;
}

// One block per row permutation, all column permutations inside it; the
// workers' counts are whole numbers and their tallies are merged by value,
// so neither depends on how the threads shared the blocks.
template <class Score>
RandomizationPValue CountEvery(const Score& prototype, const TreatmentLayout& layout, int threads,
                               const Progress& progress)
{
    Score first = prototype;
    const double observed = Observed(first, layout);
    const int n = layout.Size();
    if (std::isnan(observed))
        return Undefined(PermutationCount(n), true);
    const Symmetries symmetries = LayoutSymmetries(layout);
    const int count = ThreadsFor(threads);
    const RowsPermuted rowsPermuted(layout);
    // The row permutations to visit: those whose first row is the least of
    // its orbit, (n - 1)! for each such row, in lexicographic order.
    std::vector<std::uint64_t> visited;
    const std::uint64_t rest = Factorial(n - 1);
    for (int r = 0; r < n; ++r)
        if (symmetries.leastOfOrbit[r])
            for (std::uint64_t k = 0; k < rest; ++k)
                visited.push_back(static_cast<std::uint64_t>(r) * rest + k);
    Gathered gathered = Waves(visited.size(), Factorial(n), count, progress, prototype, rowsPermuted,
                              [&](std::uint64_t item, auto& worker) {
        const std::vector<int> rows = NthPermutation(n, visited[item]);
        const int* rowsFirst = worker.scratch.With(rows);
        std::vector<int> columns = Identity(n);
        std::uint64_t hits = 0;
        std::uint64_t excluded = 0;
        do {
            const double value = worker.score(rowsFirst, columns.data());
            if (std::isnan(value)) {
                ++excluded;
                continue;
            }
            hits += AtLeastObserved(value, observed) ? 1 : 0;
            worker.tally.Add(value);
        } while (std::next_permutation(columns.begin(), columns.end()));
        worker.hits += hits;
        worker.excluded += excluded;
        worker.tally.Settle();
    });
    // Each permutation visited stands for the symmetries' count of them.
    const std::uint64_t weight = static_cast<std::uint64_t>(symmetries.count);
    std::uint64_t scored = gathered.below;
    for (RandomizationValue& v : gathered.values) {
        scored += v.count;
        v.count *= weight;
    }
    RandomizationPValue result;
    result.distribution = WithFolded(std::move(gathered.values), gathered.below * weight);
    result.permutations = (scored + gathered.excluded) * weight;
    result.excluded = gathered.excluded * weight;
    result.pValue = scored == 0 ? std::numeric_limits<double>::quiet_NaN()
                                : static_cast<double>(gathered.hits) / static_cast<double>(scored);
    result.exact = true;
    result.standardError = 0.0;
    result.smallestP = static_cast<double>(AutotopismCount(layout)) / static_cast<double>(PermutationCount(n));
    return result;
}

// Fisher-Yates shuffles whose every swap takes a uniform whole number below
// k by rejection, so that the draws do not depend on how a library maps the
// generator onto a range. The rejection limits are worked out once: a
// division per word is most of a shuffle's cost.
class Shuffler {
public:
    explicit Shuffler(int n) : limit_(static_cast<std::size_t>(n) + 1)
    {
        for (std::size_t bound = 1; bound < limit_.size(); ++bound)
            limit_[bound] = std::mt19937_64::max() - std::mt19937_64::max() % bound;
    }
    void operator()(std::vector<int>& order, std::mt19937_64& engine) const
    {
        for (std::size_t k = order.size(); k > 1; --k) {
            std::uint64_t x;
            do
                x = engine();
            while (x >= limit_[k]);
            std::swap(order[k - 1], order[x % k]);
        }
    }

private:
    std::vector<std::uint64_t> limit_;
};

// The Monte Carlo draws come in blocks of a fixed size, each block from a
// generator of its own seeded with the run's seed and the block's number
// (through the standard seed sequence, which spreads neighbouring seeds over
// the generator's whole state), its row and column orders starting from
// the identity and each draw shuffling those of the draw before. A block
// depends on nothing but its number, so the blocks are scored on any thread
// in any order with no pass over the draws before them, and the figures are
// the same for every number of threads.
constexpr std::uint64_t kDrawsPerBlock = 500;
constexpr double kBlockSeconds = 0.02;

std::mt19937_64 BlockEngine(std::uint64_t seed, std::uint64_t block)
{
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(block >> 32)};
    return std::mt19937_64(sequence);
}

std::uint64_t BlocksOf(std::uint64_t draws) { return (draws + kDrawsPerBlock - 1) / kDrawsPerBlock; }

template <class Score>
RandomizationPValue Estimate(const Score& prototype, const TreatmentLayout& layout, std::uint64_t draws,
                             std::uint64_t seed, int threads, const Progress& progress)
{
    Score first = prototype;
    const double observed = Observed(first, layout);
    if (std::isnan(observed))
        return Undefined(draws, false);
    const int n = layout.Size();
    const int count = ThreadsFor(threads);
    const RowsPermuted rowsPermuted(layout);
    const Shuffler shuffle(n);
    Gathered gathered = Waves(BlocksOf(draws), kDrawsPerBlock, count, progress, prototype, rowsPermuted,
                              [&](std::uint64_t block, auto& worker) {
        std::mt19937_64 engine = BlockEngine(seed, block);
        std::vector<int> rows = Identity(n);
        std::vector<int> columns = Identity(n);
        const std::uint64_t end = std::min(draws, (block + 1) * kDrawsPerBlock);
        std::uint64_t hits = 0;
        std::uint64_t excluded = 0;
        for (std::uint64_t k = block * kDrawsPerBlock; k < end; ++k) {
            shuffle(rows, engine);
            shuffle(columns, engine);
            const double value = worker.score(worker.scratch.With(rows), columns.data());
            if (std::isnan(value)) {
                ++excluded;
                continue;
            }
            hits += AtLeastObserved(value, observed) ? 1 : 0;
            worker.tally.Add(value);
        }
        worker.hits += hits;
        worker.excluded += excluded;
        worker.tally.Settle();
    });
    RandomizationPValue result = MonteCarloPValue(gathered.hits, draws, gathered.excluded);
    if (observed > gathered.floor)
        gathered.values = Merged(gathered.values, std::vector<RandomizationValue>{{observed, 1}});
    else
        ++gathered.below;
    result.distribution = WithFolded(std::move(gathered.values), gathered.below);
    return result;
}

// Runs `count` with the scorer of the test.
template <class Count>
RandomizationPValue WithScorer(TestKind test, const LatinSquareSample& sample, int n, Count count)
{
    switch (test) {
    case TestKind::Anova: {
        AnovaScorer score(sample, n);
        return count(score);
    }
    case TestKind::Bennett: {
        WholeSquareRanking ranking = WholeSquareRanks(sample, n);
        RankSumScorer score(test, std::move(ranking.twiceRank), n, ranking.tieTerm);
        return count(score);
    }
    case TestKind::Zimmerman: {
        RankSumScorer score(test, RowColumnRanks(sample, n), n);
        return count(score);
    }
    case TestKind::C:
    case TestKind::M:
        break;
    }
    SequenceScorer score(test, sample, n);
    return count(score);
}

// The field's scorers take the treatment of every plot, square by square
// and row by row.
class FieldBennettScorer {
public:
    explicit FieldBennettScorer(const std::vector<FieldSquare>& squares)
        : n_(squares.front().Size()), ranking_(ObservedRanks(squares)), sums_(n_ + 1), counts_(n_ + 1)
    {
    }
    double operator()(const int* treatments)
    {
        std::fill(sums_.begin(), sums_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        for (std::size_t a = 0; a < ranking_.twiceRank.size(); ++a)
            if (ranking_.twiceRank[a] != 0) {
                sums_[treatments[a]] += ranking_.twiceRank[a];
                ++counts_[treatments[a]];
            }
        return FieldBennettFromRankSums(sums_.data(), counts_.data(), n_, ranking_.observed, ranking_.tieTerm);
    }

private:
    int n_;
    ObservedRanking ranking_;
    std::vector<long long> sums_;
    std::vector<int> counts_;
};

// A field scorer of one square in the (rowsFirst, columns) form above.
template <class FieldScore>
class OneSquareScorer {
public:
    OneSquareScorer(FieldScore score, int n) : score_(std::move(score)), n_(n), treatments_(n * n) {}
    double operator()(const int* rowsFirst, const int* columns)
    {
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j)
                treatments_[i * n_ + j] = rowsFirst[i * n_ + columns[j]];
        return score_(treatments_.data());
    }

private:
    FieldScore score_;
    int n_;
    std::vector<int> treatments_;
};

// Each square's row and column orders in one block of the field's draws.
struct FieldOrders {
    std::vector<std::vector<int>> rows, columns;
};

FieldOrders IdentityOrders(std::size_t squares, int n)
{
    return {std::vector<std::vector<int>>(squares, Identity(n)), std::vector<std::vector<int>>(squares, Identity(n))};
}

void ShuffleField(FieldOrders& at, std::mt19937_64& engine, const Shuffler& shuffle)
{
    for (std::size_t s = 0; s < at.rows.size(); ++s) {
        shuffle(at.rows[s], engine);
        shuffle(at.columns[s], engine);
    }
}

// The treatment of every plot of the field when each square's layout has
// its rows and its columns permuted.
void FieldTreatments(const std::vector<FieldSquare>& squares, const FieldOrders& at, std::vector<int>& out)
{
    const int n = squares.front().Size();
    for (std::size_t s = 0; s < squares.size(); ++s)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                out[(s * n + i) * n + j] = squares[s].layout.At(at.rows[s][i] + 1, at.columns[s][j] + 1);
}

// The field's draws in blocks from generators of their own, as for one
// square above, `perBlock` draws to a block.
template <class FieldScore>
RandomizationPValue EstimateField(const FieldScore& prototype, const std::vector<FieldSquare>& squares,
                                  std::uint64_t draws, std::uint64_t seed, std::uint64_t perBlock, int threads,
                                  const Progress& progress)
{
    const int n = squares.front().Size();
    const std::size_t plots = squares.size() * n * n;
    std::vector<int> treatments(plots);
    FieldTreatments(squares, IdentityOrders(squares.size(), n), treatments);
    FieldScore first = prototype;
    const double observed = first(treatments.data());
    if (std::isnan(observed))
        return Undefined(draws, false);
    const Shuffler shuffle(n);
    const int count = ThreadsFor(threads);
    Workers<FieldScore, std::vector<int>> workers(static_cast<std::size_t>(count));
    ForEachBlock((draws + perBlock - 1) / perBlock, count, progress, [&](std::uint64_t block, int w) {
        auto& worker = WorkerOf(workers, w, prototype, treatments);
        std::mt19937_64 engine = BlockEngine(seed, block);
        FieldOrders at = IdentityOrders(squares.size(), n);
        const std::uint64_t end = std::min(draws, (block + 1) * perBlock);
        std::uint64_t hits = 0;
        std::uint64_t excluded = 0;
        for (std::uint64_t k = block * perBlock; k < end; ++k) {
            ShuffleField(at, engine, shuffle);
            FieldTreatments(squares, at, worker.scratch);
            const double value = worker.score(worker.scratch.data());
            if (std::isnan(value))
                ++excluded;
            else
                hits += AtLeastObserved(value, observed) ? 1 : 0;
        }
        worker.hits += hits;
        worker.excluded += excluded;
    });
    std::uint64_t hits = 0;
    std::uint64_t excluded = 0;
    for (const auto& worker : workers)
        if (worker) {
            hits += worker->hits;
            excluded += worker->excluded;
        }
    return MonteCarloPValue(hits, draws, excluded);
}

// Runs `count` with the field scorer of the test (the analysis of variance
// or Bennett's).
template <class Count>
RandomizationPValue WithFieldScorer(TestKind test, const std::vector<FieldSquare>& squares, FieldBlocking blocking,
                                    Count count)
{
    if (test == TestKind::Bennett)
        return count(FieldBennettScorer(squares));
    return count(AdjustedTreatmentF(squares, blocking));
}

// The scratch space every thread's copy of a scorer keeps: the adjusted F's
// m x m system grows with the square of the lost plots, the rest is small.
std::size_t ScratchBytes(const FieldBennettScorer&) { return 0; }
std::size_t ScratchBytes(const AdjustedTreatmentF& score) { return score.ScratchBytes(); }

// What the threads' scratch space may take in all: more threads than fit in
// it are not started, so the memory does not grow with the cores.
constexpr std::size_t kScratchBudgetBytes = std::size_t{128} << 20;

template <class FieldScore>
int FieldThreads(int threads, const FieldScore& score)
{
    const int wanted = ThreadsFor(threads);
    const std::size_t each = ScratchBytes(score);
    if (each == 0)
        return wanted;
    return static_cast<int>(std::clamp<std::size_t>(kScratchBudgetBytes / each, 1, static_cast<std::size_t>(wanted)));
}

// One core's seconds per permutation, measured on this kind of machine for
// the kernels above: the treatment sums over the plots, and for the
// adjusted F the m x m system formed (m^2) and factored (m^3 / 3 multiply-adds).
double SecondsPerPermutation(TestKind test, std::uint64_t plots, std::uint64_t lost)
{
    const double m = static_cast<double>(lost);
    double seconds = 5e-8 + 2e-9 * static_cast<double>(plots);
    if (test == TestKind::Anova && lost > 0)
        seconds += 1e-9 * m * m + 3e-11 * m * m * m;
    return seconds;
}

// Throws RandomizationTooCostly before a count that would take more than
// the bound.
void CheckCost(TestKind test, std::uint64_t plots, std::uint64_t lost, std::uint64_t permutations)
{
    const double each = SecondsPerPermutation(test, plots, lost);
    const double seconds = each * static_cast<double>(permutations);
    if (seconds <= kRandomizationCpuLimitSeconds)
        return;
    const auto affordable = static_cast<std::uint64_t>(kRandomizationCpuLimitSeconds / each);
    throw RandomizationTooCostly(seconds, permutations, lost, affordable);
}

std::uint64_t PlotsOf(const std::vector<FieldSquare>& squares)
{
    const auto n = static_cast<std::uint64_t>(squares.front().Size());
    return squares.size() * n * n;
}

} // namespace

namespace {

// Minutes as the refusal says them: whole minutes, hours above two hours.
std::string Duration(double seconds, Language language)
{
    const double minutes = seconds / 60.0;
    if (minutes >= 120.0)
        return Say(language, "{} horas", {std::to_string(std::llround(minutes / 60.0))});
    return Say(language, "{} minutos", {std::to_string(std::max<long long>(1, std::llround(minutes)))});
}

std::string CostMessage(double seconds, std::uint64_t permutations, std::uint64_t lost, std::uint64_t affordable,
                        Language language)
{
    const std::vector<std::string> figures{Duration(seconds, language), std::to_string(permutations),
                                           std::to_string(lost), Duration(kRandomizationCpuLimitSeconds, language),
                                           std::to_string(affordable)};
    if (lost > 0)
        return Say(language,
                   "la aleatorización costaría unos {1} de CPU ({2} permutaciones de filas y columnas con {3} "
                   "parcelas perdidas), más que el límite de {4}; con {5} permutaciones o menos cabe en él",
                   figures);
    return Say(language,
               "la aleatorización costaría unos {1} de CPU ({2} permutaciones de filas y columnas), más que el "
               "límite de {4}; con {5} permutaciones o menos cabe en él",
               figures);
}

} // namespace

RandomizationTooCostly::RandomizationTooCostly(double seconds, std::uint64_t permutations, std::uint64_t lost,
                                               std::uint64_t affordable)
    : std::runtime_error(CostMessage(seconds, permutations, lost, affordable, Language::Spanish)), cpuSeconds(seconds),
      permutations(permutations), lost(lost), affordable(affordable)
{
}

std::string RandomizationCostMessage(const RandomizationTooCostly& refused, Language language)
{
    return CostMessage(refused.cpuSeconds, refused.permutations, refused.lost, refused.affordable, language);
}

double RandomizationCpuSeconds(TestKind test, const std::vector<FieldSquare>& squares, std::uint64_t permutations)
{
    return SecondsPerPermutation(test, PlotsOf(squares), static_cast<std::uint64_t>(LostCount(squares))) *
           static_cast<double>(permutations);
}

std::optional<double> RandomizationCritical(const RandomizationPValue& randomization, double alpha)
{
    const std::vector<RandomizationValue>& values = randomization.distribution;
    // above[k]: how many values are at values[k] or above it.
    std::vector<std::uint64_t> above(values.size() + 1, 0);
    for (std::size_t k = values.size(); k-- > 0;)
        above[k] = above[k + 1] + values[k].count;
    const double size = static_cast<double>(above.front());
    // A first entry of minus infinity counts values folded away below the
    // others: a tail that reaches down to them is not known.
    const bool folded = !values.empty() && values.front().value == -std::numeric_limits<double>::infinity();
    std::optional<double> critical;
    // From the largest value down, while the tail stays within alpha.
    for (std::size_t k = values.size(); k-- > 0;) {
        const double v = values[k].value;
        const auto first = std::partition_point(values.begin(), values.end(),
                                                [v](const RandomizationValue& x) { return !AtLeastObserved(x.value, v); });
        const std::size_t from = static_cast<std::size_t>(first - values.begin());
        if (folded && from <= 1)
            return std::nullopt;
        const double tail = static_cast<double>(above[from]) / size;
        if (tail > alpha)
            break;
        critical = v;
        k = from; // the values counting as equal to v are done
    }
    return critical;
}

// An autotopism (a, b) has L(a(i), b(j)) = s(L(i, j)) for a renumbering s
// of the treatments. Row 0 read in row a(0) through b gives s, and then
// column 0 gives a: (a(0), b) fixes it, so n * n! candidates are checked.
std::uint64_t AutotopismCount(const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const auto at = [&layout](int i, int j) { return layout.At(i + 1, j + 1); };
    std::uint64_t count = 0;
    std::vector<int> b = Identity(n);
    std::vector<int> s(static_cast<std::size_t>(n) + 1), rowHolding(static_cast<std::size_t>(n) + 1);
    do {
        for (int first = 0; first < n; ++first) {
            for (int j = 0; j < n; ++j)
                s[at(0, j)] = at(first, b[j]);
            for (int row = 0; row < n; ++row)
                rowHolding[at(row, b[0])] = row;
            bool keeps = true;
            for (int i = 0; i < n && keeps; ++i) {
                const int a = rowHolding[s[at(i, 0)]];
                for (int j = 0; j < n && keeps; ++j)
                    keeps = at(a, b[j]) == s[at(i, j)];
            }
            count += keeps ? 1 : 0;
        }
    } while (std::next_permutation(b.begin(), b.end()));
    return count;
}

RandomizationPValue RandomizationTest(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout,
                                      const Progress& progress, int threads)
{
    const int n = layout.Size();
    if (n > kLargestExactRandomization)
        return RandomizationEstimate(test, sample, layout, kRandomizationDraws, kRandomizationSeed, progress, threads);
    CheckCost(test, static_cast<std::uint64_t>(n) * n, 0,
              PermutationCount(n) / static_cast<std::uint64_t>(LayoutSymmetries(layout).count));
    return WithScorer(test, sample, layout.Size(),
                      [&](auto& score) { return CountEvery(score, layout, threads, progress); });
}

RandomizationPValue FieldRandomizationTest(TestKind test, const std::vector<FieldSquare>& squares,
                                           FieldBlocking blocking, const Progress& progress, int threads)
{
    const int n = squares.front().Size();
    if (squares.size() > 1 || n > kLargestExactRandomization)
        return FieldRandomizationEstimate(test, squares, blocking, kRandomizationDraws, kRandomizationSeed, progress,
                                          threads);
    const TreatmentLayout& layout = squares.front().layout;
    CheckCost(test, PlotsOf(squares), static_cast<std::uint64_t>(LostCount(squares)),
              PermutationCount(n) / static_cast<std::uint64_t>(LayoutSymmetries(layout).count));
    return WithFieldScorer(test, squares, blocking, [&](auto score) {
        const int workers = FieldThreads(threads, score);
        return CountEvery(OneSquareScorer<decltype(score)>(std::move(score), n), layout, workers, progress);
    });
}

RandomizationPValue FieldRandomizationEstimate(TestKind test, const std::vector<FieldSquare>& squares,
                                               FieldBlocking blocking, std::uint64_t draws, std::uint64_t seed,
                                               const Progress& progress, int threads)
{
    const auto lost = static_cast<std::uint64_t>(LostCount(squares));
    CheckCost(test, PlotsOf(squares), lost, draws);
    // A draw that solves a large system is worth a block of its own: blocks
    // of about kBlockSeconds each keep every thread busy however few the
    // draws. The size depends on the field alone, never on the threads.
    const double each = SecondsPerPermutation(test, PlotsOf(squares), lost);
    const auto perBlock = static_cast<std::uint64_t>(
        std::clamp(std::floor(kBlockSeconds / each), 1.0, static_cast<double>(kDrawsPerBlock)));
    return WithFieldScorer(test, squares, blocking, [&](auto score) {
        return EstimateField(score, squares, draws, seed, perBlock, FieldThreads(threads, score), progress);
    });
}

RandomizationPValue RandomizationEstimate(TestKind test, const LatinSquareSample& sample,
                                          const TreatmentLayout& layout, std::uint64_t draws, std::uint64_t seed,
                                          const Progress& progress, int threads)
{
    const auto n = static_cast<std::uint64_t>(layout.Size());
    CheckCost(test, n * n, 0, draws);
    return WithScorer(test, sample, layout.Size(),
                      [&](auto& score) { return Estimate(score, layout, draws, seed, threads, progress); });
}

} // namespace ls
