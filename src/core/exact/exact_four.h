#pragma once

#include "core/parallel/progress.h"
#include "core/statistics/exact_distribution.h"

#include <cstdint>
#include <vector>

namespace ls {

// The exact null distribution of a sequence statistic as whole counts of
// treatment sequences: value[k] (strictly ascending) is taken by count[k] of
// the `total` sequences.
struct ExactCounts {
    std::vector<double> value;
    std::vector<std::uint64_t> count;
    std::uint64_t total = 0;

    // Probabilities count / total, each one division, values within a
    // relative 1e-12 of each other merged (MergedDistribution).
    ExactDistribution Distribution() const;
    // P(X >= observed), entries within a relative 1e-12 of it counting as
    // equal: the counts added as whole numbers, then one division, so the
    // tail of the smallest value is exactly 1.
    double UpperTail(double observed) const;
    friend bool operator==(const ExactCounts&, const ExactCounts&) = default;
};

// Both statistics of the 4 x 4 square, from one enumeration.
struct ExactTablesFour {
    ExactCounts c;
    ExactCounts m;
    friend bool operator==(const ExactTablesFour&, const ExactTablesFour&) = default;
};

// 16! / (4!)^4: the treatment sequences of a 4 x 4 square.
constexpr std::uint64_t kSequencesFour = 63063000;

// Enumerates every treatment sequence of a 4 x 4 square on `threads` threads.
//
// Only the canonical sequences are visited: those whose treatments first
// appear in the order 1, 2, 3, 4. Renumbering the treatments by a
// permutation s maps sequences to sequences one to one, and leaves C and M
// as they were: both depend on the sequence only through the run indices
// (where neighbours differ, which a renumbering keeps) and through sums over
// all treatments of a term per treatment (which a renumbering only reorders).
// Every sequence holds all four treatments, so a renumbering other than the
// identity changes it: each class of sequences equal up to renumbering has
// exactly 4! = 24 members. Exactly one of them is canonical (number the
// treatments in the order they first appear). So each canonical sequence
// stands for 24 sequences with its value, and 63,063,000 / 24 = 2,627,625
// are visited.
//
// In floating point a renumbering can change the last bits of C or M (the
// sum over treatments is taken in another order); the table holds each class
// under the value of its canonical member.
//
// Reports the share of the prefixes walked through `progress`, and throws
// Cancelled when it asks the build to stop.
ExactTablesFour BuildExactTablesFour(int threads, const Progress& progress = {});

// The canonical sequences that begin with `prefix` (itself canonical: its
// treatments first appear in the order 1, 2, ...), each counted once, with
// the same enumeration the builder uses. For checking the builder in parts.
ExactCounts CountCanonicalFour(SequenceStatistic statistic, const std::vector<int>& prefix);

} // namespace ls
