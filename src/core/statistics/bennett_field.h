#pragma once

// Bennett's rank test on field data: the Kruskal-Wallis statistic of the
// treatments over the ranks of the observed plots of every square, lost
// plots left out, so the treatments' groups may differ in size.

#include "core/square/field.h"

#include <vector>

namespace ls {

// The mid-ranks of the observed plots among all of them, each twice over
// (whole numbers), in plot order (square by square, row by row), 0 at a lost
// plot; tieTerm sums t^3 - t over the groups of equal values.
struct ObservedRanking {
    std::vector<int> twiceRank;
    int observed = 0;
    double tieTerm = 0.0;
};
ObservedRanking ObservedRanks(const std::vector<FieldSquare>& squares);

// Kruskal and Wallis (1952), groups of unequal size:
// B = (12 / (N (N + 1)) sum R_t^2 / n_t - 3 (N + 1)) / (1 - tieTerm / (N^3 - N)),
// from the doubled rank sums and the counts of the treatments (index 1 .. n).
// NaN when every observation is equal.
double FieldBennettFromRankSums(const long long* twiceRankSum, const int* counts, int n, int observed,
                                double tieTerm);

// B of the field under its own layouts.
double FieldBennettStatistic(const std::vector<FieldSquare>& squares);

} // namespace ls
