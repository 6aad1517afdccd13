#include "core/summary/summary.h"

#include "core/summary/letter_groups.h"

#include <cmath>
#include <limits>

namespace ls {

// Cochran, W. G. and Cox, G. M. (1957). Experimental Designs, 2nd ed.
// Wiley, New York, the efficiency of a Latin square: with E_r, E_c and E_e
// the mean squares of rows, columns and error, a design that drops the
// columns (rows as blocks) would have had the error variance
// (E_c + (n - 1) E_e) / n, one that drops both (E_r + E_c + (n - 1) E_e) /
// (n + 1). Without the correction for the error degrees of freedom.
RelativeEfficiency RelativeEfficiencies(const AnovaTable& a, int n)
{
    RelativeEfficiency e;
    e.rowsAsBlocks = (a.msColumns + (n - 1) * a.msError) / (n * a.msError);
    e.columnsAsBlocks = (a.msRows + (n - 1) * a.msError) / (n * a.msError);
    e.completelyRandomized = (a.msRows + a.msColumns + (n - 1) * a.msError) / ((n + 1) * a.msError);
    return e;
}

// R^2 = 1 - SSE / SST; partial eta^2 = SStreat / (SStreat + SSE); omega^2
// as Hays, W. L. (1963). Statistics for Psychologists. Holt, Rinehart and
// Winston, New York: (SStreat - df_treat MSE) / (SST + MSE).
// The coefficient of variation is a ratio to a positive mean; for a mean of
// 0 or below it is not defined (a negative CV says nothing about spread).
void SetEffectSizes(AnovaSummary& s, const VarianceParts& p)
{
    s.rootMse = std::sqrt(p.msError);
    s.cvPercent = s.grandMean > 0.0 ? 100.0 * s.rootMse / s.grandMean : std::numeric_limits<double>::quiet_NaN();
    s.rSquared = 1.0 - p.ssError / p.ssTotal;
    s.etaSquaredPartial = p.ssTreatments / (p.ssTreatments + p.ssError);
    s.omegaSquared = (p.ssTreatments - p.dfTreatments * p.msError) / (p.ssTotal + p.msError);
}

std::vector<TreatmentMean> MeansWithGroups(const std::vector<double>& means, const std::vector<double>& standardErrors,
                                           const std::vector<TukeyComparison>& comparisons, double alpha,
                                           bool hasErrorVariance)
{
    const std::vector<std::string> groups =
        hasErrorVariance ? LetterGroups(means, comparisons, alpha) : std::vector<std::string>(means.size());
    std::vector<TreatmentMean> table;
    for (std::size_t t = 0; t < means.size(); ++t)
        table.push_back({static_cast<int>(t) + 1, means[t], standardErrors[t], groups[t]});
    return table;
}

AnovaSummary Summarise(const AnovaTable& anova, int n, const std::vector<TukeyComparison>& comparisons,
                       double alpha)
{
    const SumsOfSquares& ss = anova.ss;
    AnovaSummary s;
    for (const double mean : anova.treatmentMeans)
        s.grandMean += mean;
    s.grandMean /= n;
    SetEffectSizes(s, {ss.treatments, anova.sourceDf, ss.error, anova.msError, ss.total});
    s.efficiency = RelativeEfficiencies(anova, n);
    s.means = MeansWithGroups(anova.treatmentMeans,
                              std::vector<double>(anova.treatmentMeans.size(), std::sqrt(anova.msError / n)),
                              comparisons, alpha, HasErrorVariance(anova));
    return s;
}

} // namespace ls
