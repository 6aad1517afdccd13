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

// The largest B that these observations can give, shared in any way among
// treatments of counts[1 .. n] plots each (index 0 unused): the bound on B
// that their ties leave. twiceRanks holds the doubled mid-ranks of the
// observed plots only, in any order, and tieTerm their sum of t^3 - t.
//
// B is (N - 1) times the treatments' share of the sum of squares of the
// ranks, so it is largest where the treatments' share is, and a share
// that is largest puts each treatment's ranks together in the order: were
// a plot of a treatment with the larger mean below one of a treatment with
// the smaller, swapping the two would raise the share. What is left is the
// order of the treatments' blocks along the ranks, worked out over the
// counts used so far (one order for equal counts, as in a complete
// square). NaN where those states would number more than a million (many
// treatments of many different counts), or where B is undefined.
double LargestBennett(std::vector<int> twiceRanks, const std::vector<int>& counts, double tieTerm);

// B never exceeds N - 1, N the observed plots: reached when each
// treatment's plots are all equal and the treatments differ.
inline double BennettBound(int observed) { return observed - 1.0; }

} // namespace ls
