/*
 * Computes a Kruskal-Wallis statistic over the observed plots of several squares, and the largest
 * value it could reach for given ranks and group sizes. For the statistic, the plots are ranked
 * together, the ranks are summed and counted by treatment, and the sums go through the
 * tie-corrected formula. The bound uses no layout: it searches over the orders in which blocks of
 * treatments can be laid along the sorted ranks. Both work on doubled ranks and undo the doubling
 * only in the final formula.
 */
#include "core/statistics/bennett_field.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace ls {

// The plot counter also advances over lost plots, so that an index into twiceRank matches the walk
// in FieldBennettStatistic; plotOf leads from the compact list of observed values back to that
// index.
ObservedRanking ObservedRanks(const std::vector<FieldSquare>& squares)
{
    std::vector<double> values;
    std::vector<int> plotOf;
    int plot = 0;
    for (const FieldSquare& square : squares)
        for (int i = 1; i <= square.Size(); ++i)
            for (int j = 1; j <= square.Size(); ++j, ++plot)
                if (!square.Lost(i, j)) {
                    values.push_back(square.sample.y(i, j));
                    plotOf.push_back(plot);
                }
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
    ObservedRanking ranking;
    ranking.twiceRank.assign(static_cast<std::size_t>(plot), 0);
    ranking.observed = static_cast<int>(values.size());
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first;
        while (last + 1 < order.size() && values[order[last + 1]] == values[order[first]])
            ++last;
        // Places first + 1 .. last + 1 share their mean, doubled: first + last + 2.
        for (std::size_t k = first; k <= last; ++k)
            ranking.twiceRank[plotOf[order[k]]] = static_cast<int>(first + last + 2);
        // Cubed as a double because an int would overflow from a group of 1291 equal values.
        const double t = static_cast<double>(last - first + 1);
        ranking.tieTerm += t * t * t - t;
        first = last + 1;
    }
    return ranking;
}

double FieldBennettFromRankSums(const long long* twiceRankSum, const int* counts, int n, int observed,
                                double tieTerm)
{
    const double N = observed;
    double S = 0.0;
    for (int t = 1; t <= n; ++t) {
        // A treatment that lost all its plots has no mean rank; dividing its zero sum by a zero
        // count would turn S into NaN.
        if (counts[t] == 0)
            continue;
        const double r = static_cast<double>(twiceRankSum[t]) * 0.5;
        S += r * r / counts[t];
    }
    const double uncorrected = 12.0 / (N * (N + 1.0)) * S - 3.0 * (N + 1.0);
    const double divisor = 1.0 - tieTerm / (N * N * N - N);
    // The divisor is 0 when all values are equal. With a single observation it is 0 / 0, a NaN,
    // which fails the comparison too and gives NaN.
    return divisor > 0.0 ? uncorrected / divisor : std::numeric_limits<double>::quiet_NaN();
}

double FieldBennettStatistic(const std::vector<FieldSquare>& squares)
{
    const ObservedRanking ranking = ObservedRanks(squares);
    // Needs at least one square, and all of them of the same size, since n bounds every loop below
    // and the plot numbers must agree with those of ObservedRanks.
    const int n = squares.front().Size();
    std::vector<long long> sums(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> counts(static_cast<std::size_t>(n) + 1, 0);
    int plot = 0;
    for (const FieldSquare& square : squares)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j, ++plot)
                if (!square.Lost(i, j)) {
                    sums[square.layout.At(i, j)] += ranking.twiceRank[plot];
                    ++counts[square.layout.At(i, j)];
                }
    return FieldBennettFromRankSums(sums.data(), counts.data(), n, ranking.observed, ranking.tieTerm);
}

double LargestBennett(std::vector<int> twiceRanks, const std::vector<int>& counts, double tieTerm)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const int n = static_cast<int>(counts.size()) - 1;
    const int observed = static_cast<int>(twiceRanks.size());
    if (n < 1 || observed < 2)
        return kNaN;
    // With the ranks sorted, the sum of any consecutive block is the difference of two prefix
    // entries. The counts must add up to the number of ranks, or the blocks would run past the end
    // of prefix.
    std::sort(twiceRanks.begin(), twiceRanks.end());
    std::vector<double> prefix(twiceRanks.size() + 1, 0.0); // exact: whole numbers far below 2^53
    for (std::size_t k = 0; k < twiceRanks.size(); ++k)
        prefix[k + 1] = prefix[k] + twiceRanks[k];
    // The distinct counts and how many treatments have each; a state is how
    // many of each have been placed, in mixed radix.
    std::vector<int> sizes, many;
    for (int t = 1; t <= n; ++t) {
        if (counts[t] == 0)
            continue;
        const auto at = std::find(sizes.begin(), sizes.end(), counts[t]);
        if (at == sizes.end()) {
            sizes.push_back(counts[t]);
            many.push_back(1);
        } else {
            ++many[static_cast<std::size_t>(at - sizes.begin())];
        }
    }
    // Counts 3, 3, 2 give sizes {3, 2}, many {2, 1} and radix {1, 3, 6}, so 6 states. State 4 has
    // one treatment of each size placed, which uses up 3 + 2 = 5 ranks.
    std::vector<long long> radix(sizes.size() + 1, 1);
    for (std::size_t d = 0; d < sizes.size(); ++d) {
        radix[d + 1] = radix[d] * (many[d] + 1);
        // Tested at each step, before the product can grow out of range or the table be allocated.
        if (radix[d + 1] > 1'000'000)
            return kNaN;
    }
    const long long states = radix.back();
    // best[state]: the largest sum of R_t^2 / n_t (R_t doubled) of the
    // treatments placed, at the lowest ranks.
    std::vector<double> best(static_cast<std::size_t>(states), -1.0);
    best[0] = 0.0;
    // Placing a treatment adds a positive radix, so transitions lead only to higher states and
    // best[state] is final once the loop gets there.
    for (long long state = 0; state < states; ++state) {
        if (best[state] < 0.0)
            continue;
        int position = 0;
        for (std::size_t d = 0; d < sizes.size(); ++d)
            position += static_cast<int>(state / radix[d] % (many[d] + 1)) * sizes[d];
        for (std::size_t d = 0; d < sizes.size(); ++d) {
            // With all treatments of this size placed, one more would carry into the next digit
            // and land on an unrelated state.
            if (state / radix[d] % (many[d] + 1) == many[d])
                continue;
            const double sum = prefix[position + sizes[d]] - prefix[position];
            double& next = best[static_cast<std::size_t>(state + radix[d])];
            next = std::max(next, best[state] + sum * sum / sizes[d]);
        }
    }
    const double N = observed;
    // The last state has every treatment placed. Squares of doubled ranks are four times too
    // large: doubled ranks 2, 4, 6 with counts 2 and 1 give 36 / 2 + 36 = 54, so s = 13.5 and B =
    // 13.5 - 12 = 1.5.
    const double s = best.back() / 4.0; // the doubled ranks, halved
    const double uncorrected = 12.0 / (N * (N + 1.0)) * s - 3.0 * (N + 1.0);
    const double divisor = 1.0 - tieTerm / (N * N * N - N);
    return divisor > 0.0 ? uncorrected / divisor : kNaN;
}

} // namespace ls
