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
AnovaSummary Summarise(const AnovaTable& anova, int n, const std::vector<TukeyComparison>& comparisons,
                       double alpha)
{
    const SumsOfSquares& ss = anova.ss;
    AnovaSummary s;
    for (const double mean : anova.treatmentMeans)
        s.grandMean += mean;
    s.grandMean /= n;
    s.rootMse = std::sqrt(anova.msError);
    s.cvPercent = s.grandMean == 0.0 ? std::numeric_limits<double>::quiet_NaN() : 100.0 * s.rootMse / s.grandMean;
    s.rSquared = 1.0 - ss.error / ss.total;
    s.etaSquaredPartial = ss.treatments / (ss.treatments + ss.error);
    s.omegaSquared = (ss.treatments - anova.sourceDf * anova.msError) / (ss.total + anova.msError);
    s.efficiency = RelativeEfficiencies(anova, n);

    const std::vector<std::string> groups =
        HasErrorVariance(anova) ? LetterGroups(anova.treatmentMeans, comparisons, alpha)
                                : std::vector<std::string>(anova.treatmentMeans.size());
    const double standardError = std::sqrt(anova.msError / n);
    for (int t = 1; t <= n; ++t)
        s.means.push_back({t, anova.treatmentMeans[t - 1], standardError, groups[t - 1]});
    return s;
}

} // namespace ls
