#include "core/statistics/tukey.h"

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace ls {

// R's own standalone routines (libRmath): the field's reference for the
// studentized range, which Boost.Math lacks. One range (rr = 1).
double StudentizedRangeUpperTail(double q, int means, double df)
{
    return ptukey(q, 1.0, means, df, /*lower_tail=*/0, /*log_p=*/0);
}

namespace {

double LowerTail(double q, int means, double df) { return ptukey(q, 1.0, means, df, /*lower_tail=*/1, /*log_p=*/0); }

// The starting value of Lund and Lund's quantile search (Applied Statistics
// algorithm AS 190, 1983, function qtrng0): a Normal quantile by Odeh and
// Evans's rational approximation, corrected for the degrees of freedom and
// scaled by the number of means.
double StartingQuantile(double p, int means, double df)
{
    constexpr double p0 = 0.322232421088, q0 = 0.993484626060e-01;
    constexpr double p1 = -1.0, q1 = 0.588581570495;
    constexpr double p2 = -0.342242088547, q2 = 0.531103462366;
    constexpr double p3 = -0.204231210125, q3 = 0.103537752850;
    constexpr double p4 = -0.453642210148e-04, q4 = 0.38560700634e-02;
    constexpr double c1 = 0.8832, c2 = 0.2368, c3 = 1.214, c4 = 1.208, c5 = 1.4142;
    constexpr double largeDf = 120.0;
    const double ps = 0.5 - 0.5 * p;
    const double yi = std::sqrt(std::log(1.0 / (ps * ps)));
    double t = yi + ((((yi * p4 + p3) * yi + p2) * yi + p1) * yi + p0) /
                        ((((yi * q4 + q3) * yi + q2) * yi + q1) * yi + q0);
    if (df < largeDf)
        t += (t * t * t + t) / df / 4.0;
    double q = c1 - c2 * t;
    if (df < largeDf)
        q += -c3 / df + c4 * t / df;
    return t * (q * std::log(means - 1.0) + c5);
}

// AS 190's secant search from that start, stopped at a step below 1e-4,
// which is also how R's qtukey finds the quantile: the same figures as R
// where it settles. Where it does not settle in 50 steps, empty (R then
// prints a complaint on standard output and may give NaN).
std::optional<double> SecantQuantile(double p, int means, double df)
{
    constexpr double step = 0.0001;
    constexpr int steps = 50;
    double x0 = StartingQuantile(p, means, df);
    double f0 = LowerTail(x0, means, df) - p;
    double x1 = f0 > 0.0 ? std::max(0.0, x0 - 1.0) : x0 + 1.0;
    double f1 = LowerTail(x1, means, df) - p;
    for (int k = 1; k < steps; ++k) {
        double next = x1 - ((f1 * (x1 - x0)) / (f1 - f0));
        f0 = f1;
        x0 = x1;
        if (next < 0.0)
            next = 0.0;
        f1 = LowerTail(next, means, df) - p;
        x1 = next;
        if (std::fabs(x1 - x0) < step)
            return std::isfinite(x1) ? std::optional<double>(x1) : std::nullopt;
    }
    return std::nullopt;
}

// Where the secant fails: the root bracketed by doubling from q = 1, then
// narrowed by Alefeld, Potra and Shi's method (ACM TOMS 748, 1995;
// Boost.Math's toms748_solve) to a few units in the last place. NaN when no
// bracket is found.
double BracketedQuantile(double p, int means, double df)
{
    const auto below = [&](double q) { return LowerTail(q, means, df) - p; };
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
        return std::numeric_limits<double>::quiet_NaN();
    if (atHigh == 0.0)
        return high;
    std::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(below, low, high, atLow, atHigh,
                                                          boost::math::tools::eps_tolerance<double>(50), iterations);
    return a + (b - a) / 2;
}

} // namespace

// Found here rather than by R's qtukey, which prints its failures on
// standard output, into the tool's report or JSON.
double StudentizedRangeQuantile(double p, int means, double df)
{
    if (!(p > 0.0 && p < 1.0) || std::isnan(df))
        return std::numeric_limits<double>::quiet_NaN();
    if (const std::optional<double> q = SecantQuantile(p, means, df))
        return *q;
    return BracketedQuantile(p, means, df);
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
