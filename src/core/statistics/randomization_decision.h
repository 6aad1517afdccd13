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
