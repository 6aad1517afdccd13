/*
 * Pools the plots of several squares that were not lost, ranks them together and computes one
 * tie-corrected statistic from the rank sums and counts of the treatments. ObservedRanks and
 * FieldBennettStatistic each number the plots with a running counter, and both must walk the
 * squares in the same order for a rank to reach its treatment.
 */
#include "core/statistics/bennett_field.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace ls {

ObservedRanking ObservedRanks(const std::vector<FieldSquare>& squares)
{
    std::vector<double> values;
    std::vector<int> plotOf;
    int plot = 0;
    // The counter advances over lost plots too, so plotOf maps each kept value back to its place
    // in the field. Plots 4, lost, 7, 7 give twiceRank 2, 0, 5, 5 and tieTerm 6.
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
        // A treatment that lost all its plots would add 0 / 0, and the NaN would spoil the whole
        // sum.
        if (counts[t] == 0)
            continue;
        const double r = static_cast<double>(twiceRankSum[t]) * 0.5;
        S += r * r / counts[t];
    }
    const double uncorrected = 12.0 / (N * (N + 1.0)) * S - 3.0 * (N + 1.0);
    const double divisor = 1.0 - tieTerm / (N * N * N - N);
    // With all values equal tieTerm is N^3 - N and the divisor 0. With fewer than two observations
    // it is NaN, which also fails the comparison.
    return divisor > 0.0 ? uncorrected / divisor : std::numeric_limits<double>::quiet_NaN();
}

double FieldBennettStatistic(const std::vector<FieldSquare>& squares)
{
    const ObservedRanking ranking = ObservedRanks(squares);
    // Needs at least one square, and all of them of the first one's size, since n bounds the loops
    // and the arrays below.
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

} // namespace ls
