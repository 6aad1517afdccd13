#include "core/statistics/tukey.h"

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include <cmath>

namespace ls {

// R's own standalone routines (libRmath): the field's reference for the
// studentized range, which Boost.Math lacks. One range (rr = 1).
double StudentizedRangeUpperTail(double q, int means, double df)
{
    return ptukey(q, 1.0, means, df, /*lower_tail=*/0, /*log_p=*/0);
}

double StudentizedRangeQuantile(double p, int means, double df)
{
    return qtukey(p, 1.0, means, df, /*lower_tail=*/1, /*log_p=*/0);
}

std::vector<TukeyComparison> TukeyHsd(const std::vector<double>& means, int replicates, double msError,
                                      int errorDf, double alpha)
{
    const int count = static_cast<int>(means.size());
    const double standardError = std::sqrt(msError / replicates);
    const double halfWidth = StudentizedRangeQuantile(1.0 - alpha, count, errorDf) * standardError;
    std::vector<TukeyComparison> pairs;
    for (int a = 1; a <= count; ++a)
        for (int b = a + 1; b <= count; ++b) {
            TukeyComparison pair;
            pair.a = a;
            pair.b = b;
            pair.difference = means[a - 1] - means[b - 1];
            pair.lower = pair.difference - halfWidth;
            pair.upper = pair.difference + halfWidth;
            pair.pAdjusted = StudentizedRangeUpperTail(std::fabs(pair.difference) / standardError, count, errorDf);
            pairs.push_back(pair);
        }
    return pairs;
}

std::vector<TukeyComparison> TukeyKramer(const std::vector<double>& means, const std::vector<double>& differenceSe,
                                         int errorDf, double alpha)
{
    // The range of two means is |difference| / (se / sqrt 2) studentized.
    const int count = static_cast<int>(means.size());
    const double quantile = StudentizedRangeQuantile(1.0 - alpha, count, errorDf) / std::sqrt(2.0);
    std::vector<TukeyComparison> pairs;
    std::size_t k = 0;
    for (int a = 1; a <= count; ++a)
        for (int b = a + 1; b <= count; ++b, ++k) {
            TukeyComparison pair;
            pair.a = a;
            pair.b = b;
            pair.difference = means[a - 1] - means[b - 1];
            pair.lower = pair.difference - quantile * differenceSe[k];
            pair.upper = pair.difference + quantile * differenceSe[k];
            pair.pAdjusted = StudentizedRangeUpperTail(std::sqrt(2.0) * std::fabs(pair.difference) / differenceSe[k],
                                                       count, errorDf);
            pairs.push_back(pair);
        }
    return pairs;
}

} // namespace ls
