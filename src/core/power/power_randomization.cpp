/*
 * Decides by randomization whether C, M and Z reject for one simulated sample, rescoring it under
 * reordered rows and columns of the treatment layout. The constructor prepares the layout, the
 * buffers and, for small squares, a table of orders. Decide fixes what depends on the sample
 * alone, scores the unpermuted layout as the observed value, then sends pairs of orders through
 * Score, either enumerated or taken from Draw. Score reads the cell order and ranks that Decide
 * stores in members, so it depends on that earlier step, and calls on one object must not overlap.
 */
#include "core/power/power_detail.h"

#include "core/statistics/p_value.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/treatment_sequence.h"
#include "core/statistics/zimmerman.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ls::detail {

namespace {

// The sizes whose orders are tabled (720 of 6 entries at most).
constexpr int kTabledOrders = 6;

// The number of (row order, column order) pairs, (n!)^2: for n = 4, 24 * 24 = 576. It fits 64 bits
// up to n = 12.
std::uint64_t SquaredFactorial(int n)
{
    std::uint64_t factorial = 1;
    for (int k = 2; k <= n; ++k)
        factorial *= static_cast<std::uint64_t>(k);
    return factorial * factorial;
}

// A uniform whole number below `bound` by rejection, so that the draws do
// not depend on how a library maps the engine onto a range.
std::size_t Below(std::size_t bound, std::mt19937_64& engine)
{
    // The limit is a multiple of `bound`, so each remainder is equally likely below it. With bound
    // 10 the engine's maximum ends in 5, and the top six values are drawn again. `bound` must not
    // be 0; Shuffle passes 2 or more.
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % bound;
    std::uint64_t x;
    do
        x = engine();
    while (x >= limit);
    return static_cast<std::size_t>(x % bound);
}

// Fisher and Yates' shuffle (Knuth, TAOCP vol. 2, algorithm 3.4.2 P).
void Shuffle(std::vector<int>& order, std::mt19937_64& engine)
{
    for (std::size_t k = order.size(); k > 1; --k)
        std::swap(order[k - 1], order[Below(k, engine)]);
}

} // namespace

// The engine depends only on the seed and the trial number, so a trial can be repeated alone or in
// another order. Both are split into halves because seed_seq keeps only 32 bits of each entry.
std::mt19937_64 TrialEngine(std::uint64_t seed, std::int64_t trial)
{
    const auto t = static_cast<std::uint64_t>(trial);
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(t >> 32)};
    return std::mt19937_64(sequence);
}

TrialRandomization::TrialRandomization(int n, const CriticalValues& critical)
    : n_(n), cells_(n * n), c_(critical.decideC == RankDecision::kRandomization),
      m_(critical.decideM == RankDecision::kRandomization), z_(critical.decideZ == RankDecision::kRandomization),
      exact_(critical.exactRandomization), alpha_(critical.alpha), draws_(kPowerRandomizationDraws),
      sequence_(static_cast<std::size_t>(cells_)), rowStart_(static_cast<std::size_t>(n)),
      runIndex_(static_cast<std::size_t>(cells_)), runSum_(static_cast<std::size_t>(n) + 1),
      treatmentSum_(static_cast<std::size_t>(n) + 1), rows_(static_cast<std::size_t>(n)),
      columns_(static_cast<std::size_t>(n)), sample_(n)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            layout_.push_back(TreatmentOf(i, j, n));
    // The table holds the n! orders end to end, n entries each, so order number r starts at r * n.
    // Larger squares leave it empty, and Draw shuffles instead.
    if (n <= kTabledOrders) {
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        do
            permutations_.insert(permutations_.end(), order.begin(), order.end());
        while (std::next_permutation(order.begin(), order.end()));
        orders_ = permutations_.size() / static_cast<std::size_t>(n);
        const std::uint64_t pairs = orders_ * orders_;
        drawLimit_ = std::mt19937_64::max() - std::mt19937_64::max() % pairs;
    }
}

// Leaves a uniformly drawn pair of orders in rows_ and columns_. An orders_ of 0 marks a size
// without a table.
void TrialRandomization::Draw(std::mt19937_64& engine)
{
    if (orders_ == 0) {
        Shuffle(rows_, engine);
        Shuffle(columns_, engine);
        return;
    }
    std::uint64_t x;
    do
        x = engine();
    while (x >= drawLimit_);
    // One number picks both orders: for n = 3 there are 6 orders and 36 pairs, and pair 20 gives
    // row order 20 % 6 = 2 and column order 20 / 6 = 3.
    const std::uint64_t pair = x % (orders_ * orders_);
    const int* rows = &permutations_[static_cast<std::size_t>(pair % orders_) * static_cast<std::size_t>(n_)];
    const int* columns = &permutations_[static_cast<std::size_t>(pair / orders_) * static_cast<std::size_t>(n_)];
    std::copy_n(rows, n_, rows_.begin());
    std::copy_n(columns, n_, columns_.begin());
}

TrialRandomization::Scores TrialRandomization::Score(const int* rows, const int* columns)
{
    // Cell (i, j) of the permuted square holds the treatment of cell
    // (rows[i], columns[j]) of the study's square.
    int* rowStart = rowStart_.data();
    const int n = n_;
    const int* layout = layout_.data();
    for (int i = 0; i < n; ++i)
        rowStart[i] = rows[i] * n;
    // Statistics not decided here stay 0.0, a placeholder that Decide skips by the same flags.
    Scores scores{0.0, 0.0, 0.0};
    if (c_ || m_) {
        for (int k = 0; k < cells_; ++k)
            sequence_[k] = layout[rowStart[cellRow_[k]] + columns[cellColumn_[k]]];
        std::fill(runSum_.begin(), runSum_.end(), 0);
        const int* sequence = sequence_.data();
        const int runs =
            CountRuns([sequence](int k) { return sequence[k]; }, cells_, runIndex_.data(), runSum_.data());
        if (c_)
            scores.c = CFromRunSums(runSum_.data(), runs, n_);
        if (m_)
            scores.m = MFromRuns(runIndex_.data(), runSum_.data(), n_);
    }
    if (z_) {
        // The ranks stay with their cells while the treatments move, so only these sums change
        // between permutations; the total and spread are reused.
        std::fill(treatmentSum_.begin(), treatmentSum_.end(), 0);
        const int* rank = rank_.data();
        for (int i = 0; i < n; ++i, rank += n)
            for (int j = 0; j < n; ++j)
                treatmentSum_[layout[rowStart[i] + columns[j]]] += rank[j];
        scores.z = ZimmermanFromSpread(rankTotal_, rankSpread_, treatmentSum_.data(), n_).z;
    }
    return scores;
}

Rejections TrialRandomization::Decide(const double* rowMajor, std::mt19937_64& engine)
{
    Rejections rejections;
    if (!c_ && !m_ && !z_)
        return rejections;
    for (int i = 1; i <= n_; ++i)
        for (int j = 1; j <= n_; ++j)
            sample_.SetY(i, j, rowMajor[(i - 1) * n_ + (j - 1)]);
    // The order of the cells does not depend on the treatments, so one sort serves all
    // permutations.
    if (c_ || m_) {
        cellRow_.clear();
        cellColumn_.clear();
        for (const int cell : OrderedCells(sample_, n_)) {
            cellRow_.push_back(cell / n_);
            cellColumn_.push_back(cell % n_);
        }
    }
    if (z_) {
        rank_ = RowColumnRanks(sample_, n_);
        rankTotal_ = std::accumulate(rank_.begin(), rank_.end(), 0);
        rankSpread_ = ZimmermanTotalSpread(rank_.data(), rankTotal_, n_);
    }
    // Ascending orders serve three ends: they score the observed layout, let next_permutation
    // reach all n! orders, and give Draw's shuffle a fixed start, so that nothing carries over
    // from the previous sample.
    std::iota(rows_.begin(), rows_.end(), 0);
    std::iota(columns_.begin(), columns_.end(), 0);
    const Scores observed = Score(rows_.data(), columns_.data());
    struct Count {
        std::uint64_t atLeast = 0;
        std::uint64_t scored = 0;
        void Add(double value, double observedValue)
        {
            if (std::isnan(value))
                return; // no statistic: left out, as the reports leave it out
            ++scored;
            atLeast += AtLeastObserved(value, observedValue) ? 1 : 0;
        }
    } c, m, z;
    const auto add = [&](const Scores& scores) {
        if (c_)
            c.Add(scores.c, observed.c);
        if (m_)
            m.Add(scores.m, observed.m);
        if (z_)
            z.Add(scores.z, observed.z);
    };
    // Runs through all (n!)^2 pairs, the observed one included, and leaves the engine untouched.
    if (exact_) {
        do {
            std::iota(columns_.begin(), columns_.end(), 0);
            do
                add(Score(rows_.data(), columns_.data()));
            while (std::next_permutation(columns_.begin(), columns_.end()));
        } while (std::next_permutation(rows_.begin(), rows_.end()));
    } else {
        for (std::uint64_t k = 0; k < draws_; ++k) {
            Draw(engine);
            add(Score(rows_.data(), columns_.data()));
        }
    }
    // The reports' p-values: exact, the share at least the observed value;
    // Monte Carlo, (b + 1) / (m + 1). Not a number rejects nothing.
    const auto rejects = [this](const Count& count) {
        if (count.scored == 0)
            return false;
        // For n = 4 with all 576 pairs scored and alpha 0.05, a count of 28 rejects (0.0486) and
        // 29 does not (0.0503).
        const double p = exact_ ? static_cast<double>(count.atLeast) / static_cast<double>(count.scored)
                                : MonteCarloPValue(count.atLeast, count.scored);
        return p <= alpha_;
    };
    rejections.c = c_ && rejects(c);
    rejections.m = m_ && rejects(m);
    rejections.z = z_ && rejects(z);
    return rejections;
}

// The smallest p-value the exact test can give a statistic that ignores how treatments are
// numbered: renumbering pairs then tie with the observed value. In a cyclic 4 x 4 square 32 of 576
// pairs do so, giving 0.056, so a test at 0.05 could not reject.
double TrialRandomization::SmallestExactP(int n)
{
    std::vector<int> layout;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            layout.push_back(TreatmentOf(i, j, n));
    // A permutation only renumbers the treatments when the treatment of each
    // cell fixes that of its image, one to one.
    std::vector<int> rows(static_cast<std::size_t>(n)), columns(static_cast<std::size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    std::uint64_t renumbering = 0;
    do {
        std::iota(columns.begin(), columns.end(), 0);
        do {
            // Treatments count from 1, so 0 marks one whose image is not yet known. Checking that
            // each has a single image is enough: where every row holds all n treatments, the map
            // is onto and hence one to one.
            std::vector<int> image(static_cast<std::size_t>(n) + 1, 0);
            bool keeps = true;
            for (int i = 0; i < n && keeps; ++i)
                for (int j = 0; j < n && keeps; ++j) {
                    const int from = layout[i * n + j];
                    const int to = layout[rows[i] * n + columns[j]];
                    if (image[from] == 0)
                        image[from] = to;
                    keeps = image[from] == to;
                }
            renumbering += keeps ? 1 : 0;
        } while (std::next_permutation(columns.begin(), columns.end()));
    } while (std::next_permutation(rows.begin(), rows.end()));
    return static_cast<double>(renumbering) / static_cast<double>(SquaredFactorial(n));
}

} // namespace ls::detail
