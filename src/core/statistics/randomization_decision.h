#pragma once

// What the reports of Zimmerman's test and of M print where the decision
// rests on the randomization distribution rather than on the F
// approximation, which cannot reject there.

#include "core/text/catalogue.h"
#include "core/text/language.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ls {

// Both Zimmerman's Z and M compare the spread of n treatment means of n
// values each with the spread of all n^2 values: with x the values (rank
// sums for Z, mid-ranks included, run indices for M), m_t the mean of
// treatment t and m the mean of all, the sums of squares split as
//     sum over cells (x - m)^2 = n sum over t (m_t - m)^2 + sum over cells (x - m_t)^2,
// so the share q = sum over t (m_t - m)^2 / sum over cells (x - m)^2 that
// both statistics start from is at most 1/n, reached when every treatment's
// values are all equal. Z = ((n - 1) / (n + 1)) n q / (1 - q) is then at
// most ((n - 1) / (n + 1)) n (1/n) / (1 - 1/n) = n / (n + 1), and
// M = n q / (1 - q) at most n / (n - 1). (Z is 0 when all its values are
// equal; M's run indices never are, n treatments making at least n runs.)
inline double ZimmermanBound(int n) { return static_cast<double>(n) / (n + 1); }
inline double SequenceMBound(int n) { return static_cast<double>(n) / (n - 1); }

// Whether a statistic that never exceeds `bound` can reach `critical`. The
// few roundings on the way to Z or M change it by far less than a part in
// 10^12, which the margin covers.
inline bool CanReach(double bound, double critical) { return critical < bound * (1.0 + 1e-12); }

// What decides a rank test in its report: its approximation (F or Normal),
// the exact table of its sequence statistic (C and M up to n = 4), or the
// randomization distribution. One rule for every caller, the reports and
// the power study that studies them.
enum class RankDecision { kApproximation, kExactTable, kRandomization };

// Zimmerman's Z by its F where that F can be reached (Z never exceeds
// ZimmermanBound), else by the randomization distribution.
RankDecision ZimmermanDecision(int n, double alpha);
// C and M (letter 'C' or 'M') on their exact tables up to n = 4; above, C
// always by the randomization distribution (its Normal approximation
// rejects too often) and M by it where its F cannot be reached.
RankDecision SequenceDecision(char letter, int n, double alpha);

// The Monte Carlo randomization p-value (b + 1) / (m + 1), b of the m draws
// scored at least the observed statistic: the observed layout is one the
// randomization could draw, so the p-value is never 0 and a test that
// rejects when it is at most alpha keeps its level (Davison and Hinkley,
// Bootstrap Methods and their Application, 1997, section 4.2.1).
inline double MonteCarloPValue(std::uint64_t atLeastObserved, std::uint64_t scored)
{
    return static_cast<double>(atLeastObserved + 1) / static_cast<double>(scored + 1);
}

// A decision on the randomization distribution, worked out by the caller:
// how many permutations it rests on, whether they are all of them, the
// critical value (none where no value's tail is within alpha) and the
// verdict.
struct RandomizationDecision {
    std::uint64_t permutations = 0;
    bool exact = false;
    std::optional<double> critical;
    bool reject = false;
};

// "aleatorización (518400 permutaciones, exacta)" or "aleatorización
// (100000 permutaciones al azar)".
inline std::string RandomizationSource(const RandomizationDecision& decision, Language language)
{
    const std::string permutations = std::to_string(decision.permutations);
    return decision.exact ? Say(language, "aleatorización ({} permutaciones, exacta)", {permutations})
                          : Say(language, "aleatorización ({} permutaciones al azar)", {permutations});
}

} // namespace ls
