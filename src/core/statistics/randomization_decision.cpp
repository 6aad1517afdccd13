/*
 * Chooses what decides each rank test by checking whether its F quantile at 1 - alpha lies within
 * the largest value the statistic can take.
 */
#include "core/statistics/randomization_decision.h"

#include "core/statistics/distributions.h"
#include "core/statistics/zimmerman.h"

namespace ls {

RankDecision ZimmermanDecision(int n, double alpha)
{
    const FDegrees df = RankFDegrees(n);
    return CanReach(ZimmermanBound(n), FQuantile(1.0 - alpha, df.numerator, df.denominator))
               ? RankDecision::kApproximation
               : RankDecision::kRandomization;
}

RankDecision SequenceDecision(char letter, int n, double alpha)
{
    if (n <= 4)
        return RankDecision::kExactTable;
    const FDegrees df = RankFDegrees(n);
    // For n = 5 the bound is 5/4, so a critical F of 1.3 leaves M to randomization.
    if (letter == 'M' && CanReach(SequenceMBound(n), FQuantile(1.0 - alpha, df.numerator, df.denominator)))
        return RankDecision::kApproximation;
    return RankDecision::kRandomization;
}

} // namespace ls
