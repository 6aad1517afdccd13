// The four statistics of a simulated sample from one sort. A single walk
// over the ordered sample yields the treatment runs of C and M, the
// whole-square ranks of Bennett's statistic and the row and column ranks of
// Zimmerman's. The final formulas are the ones the tests call
// (CFromRunSums, MFromRuns, ZimmermanFromRanks, BennettFromRankSums), fed
// with the same whole-number sums, so the results agree to the bit.
//
// The loops over the cells are short and run for every simulated sample;
// unrolled they cost a sixth fewer instructions and a quarter fewer
// mispredicted branches.

#include "core/power/power_detail.h"
#include "core/statistics/p_value.h"

#include "core/statistics/anova.h"
#include "core/statistics/bennett.h"
#include "core/statistics/randomization_decision.h"
#include "core/random/instruction_set.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ls::detail {

namespace {

// Where each cell of an N x N square stands; cells are numbered row by row.
template <int N>
struct Layout {
    static constexpr int kCells = N * N;
    std::array<int, kCells> visitCell{}; // cell of each place of the column-by-column visit
    std::array<int, kCells> visitPlace{}; // place of each cell in that visit
    std::array<int, kCells> treatment{};
    std::array<int, kCells> row{};
    std::array<int, kCells> column{};

    constexpr Layout()
    {
        int k = 0;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                visitPlace[i * N + j] = k;
                visitCell[k++] = i * N + j;
            }
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                treatment[i * N + j] = (i + j) % N + 1;
                row[i * N + j] = i;
                column[i * N + j] = j;
            }
    }
};

template <int N>
inline constexpr Layout<N> kLayout{};

// First the values go to buckets by a monotone function of the value, in
// visiting order; then an insertion pass with a strict comparison puts the
// nearly sorted array in order. Equal values share a bucket and neither step
// ever moves one past another, so the result is the stable sort whatever
// the spread of the values; the buckets only save work.
// Sorts into value[1 .. N*N] and cellAt[1 .. N*N]; value[0] is left as a
// sentinel below every observation. Returns whether two values are equal.
template <int N>
bool StableSortByBuckets(const double* y, double* value, int* cellAt)
{
    constexpr int kCells = N * N;
    constexpr int kBuckets = 2 * kCells;
    constexpr const Layout<N>& layout = kLayout<N>;

    double low = y[0];
    double high = y[0];
    #pragma GCC unroll 6
    for (int cell = 1; cell < kCells; ++cell) {
        low = std::min(low, y[cell]);
        high = std::max(high, y[cell]);
    }
    value[0] = -std::numeric_limits<double>::infinity();
    const double range = high - low;
    if (range > 0.0 && range <= std::numeric_limits<double>::max()) {
        const double scale = kBuckets / range;
        int bucket[kCells];
        int start[kBuckets + 1] = {};
        #pragma GCC unroll 6
        for (int k = 0; k < kCells; ++k) {
            const double offset = (y[layout.visitCell[k]] - low) * scale;
            bucket[k] = static_cast<int>(std::min(offset, kBuckets - 1.0));
            ++start[bucket[k] + 1];
        }
        #pragma GCC unroll 6
        for (int b = 1; b <= kBuckets; ++b)
            start[b] += start[b - 1];
        #pragma GCC unroll 6
        for (int k = 0; k < kCells; ++k) {
            const int place = 1 + start[bucket[k]]++;
            cellAt[place] = layout.visitCell[k];
            value[place] = y[cellAt[place]];
        }
    } else { // all equal, or an infinite value: plain insertion
        for (int k = 0; k < kCells; ++k) {
            cellAt[k + 1] = layout.visitCell[k];
            value[k + 1] = y[cellAt[k + 1]];
        }
    }

    // An equal value already in place ends up right before the one inserted.
    // The observations are never -infinity, so the sentinel stops every
    // search (and could only ever claim a tie where there is none, which
    // costs time but changes no result).
    bool ties = false;
    #pragma GCC unroll 6
    for (int k = 2; k <= kCells; ++k) {
        const double v = value[k];
        const int cell = cellAt[k];
        int m = k;
        while (value[m - 1] > v) {
            value[m] = value[m - 1];
            cellAt[m] = cellAt[m - 1];
            --m;
        }
        value[m] = v;
        cellAt[m] = cell;
        ties |= value[m - 1] == v;
    }
    return ties;
}

// Where no two values are equal, a cell's place is the number of values
// below it: every value is compared with every other, several at a time and
// with no branch on the data, which for at most 36 cells costs less than
// moving them about. Each value in turn is set against all cells, whose
// counts build up side by side, so no count has to be gathered across the
// lanes. The places sum to 0 + 1 + ... + (N*N - 1) exactly when no two
// values are equal: in ascending order the value at place p has at most p
// values below it, and p only if it differs from the one before it (the
// observations are never NaN, so every pair is ordered). Equal values would
// share a place; then the bucket sort above takes over, which also settles
// their order. The counts are exact whatever instructions compute them, so
// the AVX2 and AVX-512 copies that the processor may offer change no result.
//
// The observations are read as y[c] = base[c] + shift[c], or base[c] alone
// without Shifted, and written to y (kPaddedCells<N> values, those past N*N
// set to 0) as whole vectors: the single values read back from there are
// then passed on from the vector writes still in flight, where a vector
// read of values written one at a time would have to wait for them.
template <int N>
inline constexpr int kPaddedCells = (N * N + 7) / 8 * 8;

template <int N>
inline __attribute__((always_inline)) bool PlacesAreDistinct(const long long* place)
{
    constexpr int kCells = N * N;
    long long sum = 0;
    #pragma GCC unroll 36
    for (int k = 0; k < kCells; ++k)
        sum += place[k];
    return sum == kCells * (kCells - 1) / 2;
}

template <int N, bool Shifted>
inline __attribute__((always_inline)) bool PlacesByCountingBody(const double* base, const double* shift, double* y,
                                                                long long* place)
{
    using Quad = double __attribute__((vector_size(32)));
    using Counts = long long __attribute__((vector_size(32))); // what comparing two Quads gives
    constexpr int kCells = N * N;
    constexpr int kQuads = (kCells + 3) / 4;
    Quad value[kQuads];
    Counts below[kQuads] = {};
    #pragma GCC unroll 9
    for (int q = 0; q < kQuads; ++q) {
        Quad v = {};
        Quad by = {};
        constexpr int kWhole = kCells / 4;
        if (q < kWhole) {
            std::memcpy(&v, base + 4 * q, sizeof v);
            if constexpr (Shifted)
                std::memcpy(&by, shift + 4 * q, sizeof by);
        } else {
            for (int lane = 0; lane < kCells % 4; ++lane) {
                v[lane] = base[4 * kWhole + lane];
                if constexpr (Shifted)
                    by[lane] = shift[4 * kWhole + lane];
            }
        }
        if constexpr (Shifted)
            v += by;
        value[q] = v;
        std::memcpy(y + 4 * q, &v, sizeof v);
    }
    for (int k = 4 * kQuads; k < kPaddedCells<N>; ++k)
        y[k] = 0.0;
    #pragma GCC unroll 4
    for (int k = 0; k < kCells; ++k) {
        const Quad other = {y[k], y[k], y[k], y[k]};
        #pragma GCC unroll 9
        for (int q = 0; q < kQuads; ++q)
            below[q] -= other < value[q];
    }
    #pragma GCC unroll 9
    for (int q = 0; q < kQuads; ++q)
        std::memcpy(place + 4 * q, &below[q], sizeof below[q]);
    return PlacesAreDistinct<N>(place);
}

template <int N, bool Shifted>
bool PlacesByCounting(const double* base, const double* shift, double* y, long long* place)
{
    return PlacesByCountingBody<N, Shifted>(base, shift, y, place);
}

#if defined(__x86_64__)
template <int N, bool Shifted>
__attribute__((target("avx2"))) bool PlacesByCountingAvx2(const double* base, const double* shift, double* y,
                                                          long long* place)
{
    return PlacesByCountingBody<N, Shifted>(base, shift, y, place);
}

template <int N, bool Shifted>
__attribute__((target("avx512f"))) bool PlacesByCountingAvx512(const double* base, const double* shift, double* y,
                                                              long long* place)
{
    constexpr int kCells = N * N;
    constexpr int kVectors = (kCells + 7) / 8;
    __m512d value[kVectors];
    __m512i below[kVectors];
    const __m512i one = _mm512_set1_epi64(1);
    #pragma GCC unroll 9
    for (int q = 0; q < kVectors; ++q) {
        const auto cells = static_cast<__mmask8>(0xFF >> std::max(0, 8 * (q + 1) - kCells));
        value[q] = _mm512_maskz_loadu_pd(cells, base + 8 * q);
        if constexpr (Shifted)
            value[q] = _mm512_add_pd(value[q], _mm512_maskz_loadu_pd(cells, shift + 8 * q));
        _mm512_storeu_pd(y + 8 * q, value[q]);
        below[q] = _mm512_setzero_si512();
    }
    #pragma GCC unroll 4
    for (int k = 0; k < kCells; ++k) {
        const __m512d other = _mm512_set1_pd(y[k]);
        #pragma GCC unroll 9
        for (int q = 0; q < kVectors; ++q)
            below[q] = _mm512_mask_add_epi64(below[q], _mm512_cmp_pd_mask(other, value[q], _CMP_LT_OQ), below[q], one);
    }
    #pragma GCC unroll 9
    for (int q = 0; q < kVectors; ++q)
        _mm512_storeu_si512(place + 8 * q, below[q]);
    return PlacesAreDistinct<N>(place);
}
#endif

// The places of the cells (row-major) in the order by value, with y filled
// as above; false, with the places unusable, where two values are equal.
// `place` holds kPaddedCells<N> values.
template <int N, bool Shifted>
bool DistinctPlaces(const double* base, const double* shift, double* y, long long* place)
{
#if defined(__x86_64__)
    const InstructionSet widest = WidestInstructionSet();
    if (widest == InstructionSet::kAvx512)
        return PlacesByCountingAvx512<N, Shifted>(base, shift, y, place);
    if (widest == InstructionSet::kAvx2)
        return PlacesByCountingAvx2<N, Shifted>(base, shift, y, place);
#endif
    return PlacesByCounting<N, Shifted>(base, shift, y, place);
}

// The stable sort by value in visiting order (see StableSortByBuckets for
// what it fills and returns).
template <int N>
bool StableSortInVisitingOrder(const double* y, double* value, int* cellAt)
{
    constexpr int kCells = N * N;
    alignas(64) double copy[kPaddedCells<N>];
    long long place[kPaddedCells<N>];
    if (!DistinctPlaces<N, false>(y, nullptr, copy, place))
        return StableSortByBuckets<N>(y, value, cellAt);
    value[0] = -std::numeric_limits<double>::infinity();
    #pragma GCC unroll 6
    for (int cell = 0; cell < kCells; ++cell) {
        value[1 + place[cell]] = y[cell];
        cellAt[1 + place[cell]] = cell;
    }
    return false;
}

// value[1 .. N*N] holds estimates, in order, each within `tolerance` of its
// observation, and cellAt the cells in the stable order of the estimates.
// Two estimates more than 2 * tolerance apart leave their observations in
// the same strict order, so only runs of places whose neighbouring estimates
// are closer than that (NaN, from two infinities, counts as close) can be out
// of order or hide a tie. Such a run holds every cell whose observation could
// fall inside it: its observations are fetched and the run is put in the
// stable order (by value, then visiting place) on its own. Equal observations
// always share a run, and a value inside a run never equals one outside it,
// so the returned "two values are equal" and the value array then serve the
// rank statistics as the observations would.
template <int N>
bool ResolveCloseEstimates(double* value, int* cellAt, double tolerance, SampleStatistics::ExactValue exact,
                           const void* context)
{
    constexpr int kCells = N * N;
    constexpr const Layout<N>& layout = kLayout<N>;
    const double apart = 2.0 * tolerance;
    bool ties = false;
    for (int first = 1; first < kCells;) {
        if (value[first + 1] - value[first] > apart) {
            ++first;
            continue;
        }
        int last = first + 1;
        while (last < kCells && !(value[last + 1] - value[last] > apart))
            ++last;
        for (int k = first; k <= last; ++k)
            value[k] = exact(context, cellAt[k]);
        for (int k = first + 1; k <= last; ++k) {
            const double v = value[k];
            const int cell = cellAt[k];
            const int place = layout.visitPlace[cell];
            int m = k;
            while (m > first && (value[m - 1] > v || (value[m - 1] == v && layout.visitPlace[cellAt[m - 1]] > place))) {
                value[m] = value[m - 1];
                cellAt[m] = cellAt[m - 1];
                --m;
            }
            value[m] = v;
            cellAt[m] = cell;
        }
        for (int k = first + 1; k <= last; ++k)
            ties |= value[k] == value[k - 1];
        first = last + 1;
    }
    return ties;
}

// The formulas the tests call, fed with the counts of one sample: the run
// index at each place, the run sums by treatment, the number of runs, the
// row-plus-column rank of each cell and the rank sums by treatment (both
// doubled, as the tests count them: a mid-rank is a whole number or a half)
// and Bennett's tie term. The sums of whole numbers are exact, as the double
// accumulators of the reference functions are.
template <int N, bool WithM, bool WithZ>
Statistics StatisticsFromCounts(const int* run, const int* runSum, int runs, const int* rowColumnRank,
                                const int* rankSum, double tieTerm)
{
    constexpr const Layout<N>& layout = kLayout<N>;
    Statistics result{0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0.0};
    result.c = CFromRunSums(runSum, runs, N);
    if constexpr (WithM)
        result.m = MFromRuns(run, runSum, N);
    if constexpr (WithZ) {
        int sum = 0;
        int treatmentSum[N + 1] = {};
        #pragma GCC unroll 6
        for (int cell = 0; cell < N * N; ++cell) {
            sum += rowColumnRank[cell];
            treatmentSum[layout.treatment[cell]] += rowColumnRank[cell];
        }
        result.z = ZimmermanFromRanks(rowColumnRank, sum, treatmentSum, N).z;
    }
    result.b = BennettFromRankSums(rankSum, N, tieTerm);
    return result;
}

// The four statistics from the stable order by value: value[0 .. N*N-1]
// ascending, cellAt the cell at each place, ties whether two values are equal.
// One function on purpose: a single walk fills the counts of all four.
// Without WithM or WithZ that statistic is left NaN and its work undone.
template <int N, bool WithM, bool WithZ>
Statistics RankStatistics(const double* value, const int* cellAt, bool ties)
{
    constexpr int kCells = N * N;
    constexpr const Layout<N>& layout = kLayout<N>;

    // The members of a group of equal values share the mean of the places
    // they span, over the whole square and within their row and their
    // column: twice that mean is the count before the group plus the count
    // after it plus one. Continuous data has no ties, and then every group is
    // a single cell.

    int run[kCells];
    int runSum[N + 1] = {};
    int rankSum[N + 1] = {};
    int rowCount[N] = {};
    int columnCount[N] = {};
    int rowColumnRank[kCells];
    int runs = 0;
    int previous = 0;
    double tieTerm = 0.0;
    if (!ties) {
        #pragma GCC unroll 6
        for (int k = 0; k < kCells; ++k) {
            const int cell = cellAt[k];
            const int t = layout.treatment[cell];
            runs += t != previous;
            previous = t;
            if constexpr (WithM)
                run[k] = runs;
            runSum[t] += runs;
            rankSum[t] += 2 * (k + 1);
            if constexpr (WithZ)
                rowColumnRank[cell] = 2 * (++rowCount[layout.row[cell]] + ++columnCount[layout.column[cell]]);
        }
    } else {
        int before[kCells];
        for (int first = 0; first < kCells;) {
            int last = first;
            while (last + 1 < kCells && value[last + 1] == value[first])
                ++last;
            for (int k = first; k <= last; ++k) {
                const int cell = cellAt[k];
                before[cell] = rowCount[layout.row[cell]] + columnCount[layout.column[cell]];
            }
            for (int k = first; k <= last; ++k) {
                const int cell = cellAt[k];
                const int t = layout.treatment[cell];
                runs += t != previous;
                previous = t;
                run[k] = runs;
                runSum[t] += runs;
                rankSum[t] += first + last + 2;
                ++rowCount[layout.row[cell]];
                ++columnCount[layout.column[cell]];
            }
            for (int k = first; k <= last; ++k) {
                const int cell = cellAt[k];
                rowColumnRank[cell] = before[cell] + rowCount[layout.row[cell]] + columnCount[layout.column[cell]] + 2;
            }
            const double size = last - first + 1;
            tieTerm += size * size * size - size;
            first = last + 1;
        }
    }
    return StatisticsFromCounts<N, WithM, WithZ>(run, runSum, runs, rowColumnRank, rankSum, tieTerm);
}

template <int N>
Statistics WantedRankStatistics(const double* value, const int* cellAt, bool ties, WantedStatistics wanted)
{
    if (wanted.m)
        return wanted.z ? RankStatistics<N, true, true>(value, cellAt, ties)
                        : RankStatistics<N, true, false>(value, cellAt, ties);
    return wanted.z ? RankStatistics<N, false, true>(value, cellAt, ties)
                    : RankStatistics<N, false, false>(value, cellAt, ties);
}

// The same where no two values are equal, from the place of every cell
// (row-major) in the order by value: each cell's treatment is put down at
// its place, one walk over the places numbers the runs, and the sums by
// treatment then run over the cells, whose treatments are known when
// compiling, so they build up in registers.
template <int N, bool WithM, bool WithZ>
Statistics DistinctRankStatistics(const long long* place)
{
    constexpr int kCells = N * N;
    constexpr const Layout<N>& layout = kLayout<N>;
    int treatmentAt[kCells];
    #pragma GCC unroll 36
    for (int cell = 0; cell < kCells; ++cell)
        treatmentAt[place[cell]] = layout.treatment[cell];
    int run[kCells];
    int runs = 0;
    int previous = 0;
    #pragma GCC unroll 36
    for (int k = 0; k < kCells; ++k) {
        runs += treatmentAt[k] != previous;
        previous = treatmentAt[k];
        run[k] = runs;
    }
    int runSum[N + 1] = {};
    int rankSum[N + 1] = {};
    #pragma GCC unroll 36
    for (int cell = 0; cell < kCells; ++cell) {
        runSum[layout.treatment[cell]] += run[place[cell]];
        rankSum[layout.treatment[cell]] += 2 * (static_cast<int>(place[cell]) + 1);
    }
    int rowColumnRank[kCells];
    if constexpr (WithZ) {
        int cellAt[kCells];
        for (int cell = 0; cell < kCells; ++cell)
            cellAt[place[cell]] = cell;
        int rowCount[N] = {};
        int columnCount[N] = {};
        for (int k = 0; k < kCells; ++k) {
            const int cell = cellAt[k];
            rowColumnRank[cell] = 2 * (++rowCount[layout.row[cell]] + ++columnCount[layout.column[cell]]);
        }
    }
    return StatisticsFromCounts<N, WithM, WithZ>(run, runSum, runs, rowColumnRank, rankSum, 0.0);
}

template <int N>
Statistics WantedDistinctRankStatistics(const long long* place, WantedStatistics wanted)
{
    if (wanted.m)
        return wanted.z ? DistinctRankStatistics<N, true, true>(place) : DistinctRankStatistics<N, true, false>(place);
    return wanted.z ? DistinctRankStatistics<N, false, true>(place) : DistinctRankStatistics<N, false, false>(place);
}

// The stable sort by value: equal observations stay in the column-by-column
// visiting order, as OrderTreatments leaves them. The observations are
// base[c] + shift[c], or base[c] without Shifted.
template <int N, bool Shifted>
Statistics FixedSizeStatistics(const double* base, const double* shift, WantedStatistics wanted)
{
    alignas(64) double y[kPaddedCells<N>];
    long long place[kPaddedCells<N>];
    if (DistinctPlaces<N, Shifted>(base, shift, y, place))
        return WantedDistinctRankStatistics<N>(place, wanted);
    double value[N * N + 1];
    int cellAt[N * N + 1];
    const bool ties = StableSortByBuckets<N>(y, value, cellAt);
    return WantedRankStatistics<N>(value + 1, cellAt + 1, ties, wanted);
}

template <int N>
Statistics FixedSizeStatisticsFromEstimates(const double* estimate, double tolerance,
                                            SampleStatistics::ExactValue exact, const void* context,
                                            WantedStatistics wanted)
{
    double value[N * N + 1];
    int cellAt[N * N + 1];
    StableSortInVisitingOrder<N>(estimate, value, cellAt);
    const bool ties = ResolveCloseEstimates<N>(value, cellAt, tolerance, exact, context);
    return WantedRankStatistics<N>(value + 1, cellAt + 1, ties, wanted);
}

} // namespace

SampleStatistics::SampleStatistics(int n, WantedStatistics wanted)
    : n_(n), wanted_(wanted), layout_(TreatmentLayout::Cyclic(n)), sample_(n), work_(static_cast<std::size_t>(n) * n),
      sequence_(static_cast<std::size_t>(n) * n), values_(static_cast<std::size_t>(n) * n)
{
}

Statistics SampleStatistics::ComputeShifted(const double* unshifted, const double* shift)
{
    switch (n_) {
    case 3:
        return FixedSizeStatistics<3, true>(unshifted, shift, wanted_);
    case 4:
        return FixedSizeStatistics<4, true>(unshifted, shift, wanted_);
    case 5:
        return FixedSizeStatistics<5, true>(unshifted, shift, wanted_);
    case 6:
        return FixedSizeStatistics<6, true>(unshifted, shift, wanted_);
    default:
        for (int cell = 0; cell < n_ * n_; ++cell)
            values_[static_cast<std::size_t>(cell)] = unshifted[cell] + shift[cell];
        return Compute(values_.data());
    }
}

Statistics SampleStatistics::Compute(const double* rowMajor)
{
    switch (n_) {
    case 3:
        return FixedSizeStatistics<3, false>(rowMajor, nullptr, wanted_);
    case 4:
        return FixedSizeStatistics<4, false>(rowMajor, nullptr, wanted_);
    case 5:
        return FixedSizeStatistics<5, false>(rowMajor, nullptr, wanted_);
    case 6:
        return FixedSizeStatistics<6, false>(rowMajor, nullptr, wanted_);
    default: {
        for (int i = 1; i <= n_; ++i)
            for (int j = 1; j <= n_; ++j)
                sample_.SetY(i, j, rowMajor[(i - 1) * n_ + (j - 1)]);
        // One sort for both C and M: what StatisticC and StatisticM would each
        // sort again.
        OrderTreatments(sample_, layout_, work_);
        for (std::size_t k = 0; k < work_.size(); ++k)
            sequence_[k] = work_[k].treatment;
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        return {SequenceC(sequence_.data(), n_), wanted_.m ? SequenceM(sequence_.data(), n_) : kNaN,
                wanted_.z ? ZimmermanStatistic(sample_, layout_) : kNaN, BennettStatistic(sample_, layout_)};
    }
    }
}

Statistics SampleStatistics::ComputeFromEstimates(const double* estimate, double tolerance, ExactValue exact,
                                                  const void* context)
{
    switch (n_) {
    case 3:
        return FixedSizeStatisticsFromEstimates<3>(estimate, tolerance, exact, context, wanted_);
    case 4:
        return FixedSizeStatisticsFromEstimates<4>(estimate, tolerance, exact, context, wanted_);
    case 5:
        return FixedSizeStatisticsFromEstimates<5>(estimate, tolerance, exact, context, wanted_);
    case 6:
        return FixedSizeStatisticsFromEstimates<6>(estimate, tolerance, exact, context, wanted_);
    default:
        for (int cell = 0; cell < n_ * n_; ++cell)
            values_[static_cast<std::size_t>(cell)] = exact(context, cell);
        return Compute(values_.data());
    }
}

bool SampleStatistics::ClassicalFRejects(const double* rowMajor, double critF)
{
    for (int i = 1; i <= n_; ++i)
        for (int j = 1; j <= n_; ++j)
            sample_.SetY(i, j, rowMajor[(i - 1) * n_ + (j - 1)]);
    return TreatmentsRejected(ComputeAnova(sample_, layout_), critF);
}

ExactTableRule::ExactTableRule(ExactDistribution distribution, double level)
    : table(std::move(distribution)), alpha(level)
{
    for (std::size_t k = table.value.size(); k-- > 0;) {
        if (ExactUpperTail(table, table.value[k]) <= alpha) {
            rejected = table.value[k];
        } else {
            accepted = table.value[k];
            break;
        }
    }
}

bool ExactTableRule::Rejects(double x) const
{
    if (x >= rejected)
        return true;
    if (!(x > accepted)) // NaN included: the tail of nothing rejects nothing
        return false;
    return ExactUpperTail(table, x) <= alpha;
}

WantedStatistics StatisticsThatCanReject(const CriticalValues& critical, int n)
{
    WantedStatistics wanted;
    if (critical.reportRule) {
        // What the randomization decides, it scores itself.
        wanted.z = critical.decideZ == RankDecision::kApproximation;
        wanted.m = critical.decideM != RankDecision::kRandomization;
        return wanted;
    }
    wanted.z = CanReach(ZimmermanBound(n), critical.critZ);
    wanted.m = CanReach(SequenceMBound(n), critical.critM);
    return wanted;
}

Rejections Judge(const Statistics& statistics, const CriticalValues& critical, int n)
{
    Rejections r;
    if (critical.reportRule) {
        // As the reports decide: the exact table's p-value at most alpha
        // (SequenceTest), an F statistic at its critical value rejecting
        // (MTest, ZimmermanVerdict), B as BennettVerdict. The randomized
        // tests are TrialRandomization's.
        r.b = statistics.b >= critical.critB;
        r.c = critical.decideC == RankDecision::kExactTable && critical.exactC.Rejects(statistics.c);
        if (critical.decideM == RankDecision::kExactTable)
            r.m = critical.exactM.Rejects(statistics.m);
        else
            r.m = critical.decideM == RankDecision::kApproximation && statistics.m >= critical.critM;
        r.z = critical.decideZ == RankDecision::kApproximation && statistics.z >= critical.critZ;
        return r;
    }
    const double c = n <= 3 ? statistics.c : (statistics.c - critical.meanC) / critical.sdC;
    r.c = c > critical.critC;
    r.m = statistics.m > critical.critM;
    r.b = critical.reportRule ? statistics.b >= critical.critB : statistics.b > critical.critB;
    r.z = statistics.z > critical.critZ;
    return r;
}

} // namespace ls::detail
