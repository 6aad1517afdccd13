#include "core/statistics/tukey.h"

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ls {

// R's own standalone routines (libRmath): the field's reference for the
// studentized range, which Boost.Math lacks. One range (rr = 1).
double StudentizedRangeUpperTail(double q, int means, double df)
{
    return ptukey(q, 1.0, means, df, /*lower_tail=*/0, /*log_p=*/0);
}

// R's qtukey, where its secant iteration does not settle (some levels at
// 12 to 20 means), prints its complaint on standard output, into the
// tool's report or JSON. The quantile is therefore the root of
// P(Q <= q) - p found here: bracketed by doubling from q = 1, then narrowed
// by Alefeld, Potra and Shi's method (ACM TOMS 748, 1995; Boost.Math's
// toms748_solve) to a few units in the last place. A level whose quantile
// cannot be bracketed gives NaN, which the reports print as not defined.
double StudentizedRangeQuantile(double p, int means, double df)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!(p > 0.0 && p < 1.0))
        return nan;
    const auto below = [&](double q) { return ptukey(q, 1.0, means, df, /*lower_tail=*/1, /*log_p=*/0) - p; };
    double low = 0.0;
    double high = 1.0;
    double atLow = -p;
    double atHigh = below(high);
    for (int k = 0; k < 64 && atHigh < 0.0; ++k) {
        low = high;
        atLow = atHigh;
        high *= 2.0;
        atHigh = below(high);
    }
    if (std::isnan(atHigh) || atHigh < 0.0)
        return nan;
    if (atHigh == 0.0)
        return high;
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(below, low, high, atLow, atHigh,
                                                          boost::math::tools::eps_tolerance<double>(50), iterations);
    return a + (b - a) / 2;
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
