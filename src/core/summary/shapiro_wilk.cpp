#include "core/summary/shapiro_wilk.h"

#include "core/statistics/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

// Royston, P. (1995). Remark AS R94: A remark on algorithm AS 181: The
// W-test for normality. Applied Statistics 44(4), 547-551; the
// approximations are those of Royston, P. (1992). Approximating the
// Shapiro-Wilk W-test for non-normality. Statistics and Computing 2,
// 117-119. Complete samples only (no censoring).

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// c[0] + c[1] x + c[2] x^2 + ...
template <std::size_t N>
double Polynomial(const double (&c)[N], double x)
{
    double value = 0.0;
    for (std::size_t k = N; k-- > 0;)
        value = value * x + c[k];
    return value;
}

// The coefficients a[0 .. n/2 - 1] of the largest half of the ordered
// sample (a[0] for the largest), each the negative of its mirror's: the
// normal scores m scaled to unit length, the two outermost corrected by
// Royston's polynomials in 1/sqrt(n).
std::vector<double> Coefficients(int n)
{
    const int half = n / 2;
    std::vector<double> a(static_cast<std::size_t>(half));
    if (n == 3) {
        a[0] = std::sqrt(0.5);
        return a;
    }
    std::vector<double> m(static_cast<std::size_t>(half));
    double sumSquares = 0.0;
    for (int i = 0; i < half; ++i) {
        m[i] = -NormalQuantile((i + 1 - 0.375) / (n + 0.25)); // the largest scores, positive
        sumSquares += m[i] * m[i];
    }
    sumSquares *= 2.0;
    const double length = std::sqrt(sumSquares);
    const double u = 1.0 / std::sqrt(static_cast<double>(n));
    static const double c1[] = {0.0, 0.221157, -0.147981, -2.071190, 4.434685, -2.706056};
    static const double c2[] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
    a[0] = m[0] / length + Polynomial(c1, u);
    int first = 1;
    double phi = 0.0;
    if (n > 5) {
        a[1] = m[1] / length + Polynomial(c2, u);
        phi = (sumSquares - 2.0 * m[0] * m[0] - 2.0 * m[1] * m[1]) / (1.0 - 2.0 * a[0] * a[0] - 2.0 * a[1] * a[1]);
        first = 2;
    } else {
        phi = (sumSquares - 2.0 * m[0] * m[0]) / (1.0 - 2.0 * a[0] * a[0]);
    }
    const double scale = std::sqrt(phi);
    for (int i = first; i < half; ++i)
        a[i] = m[i] / scale;
    return a;
}

// W as the squared correlation of the ordered sample with the coefficients,
// 1 - W formed directly so that W near 1 keeps its digits (as AS R94 does).
// The sample is scaled by its range first.
double OneMinusW(const std::vector<double>& x, const std::vector<double>& a)
{
    const int n = static_cast<int>(x.size());
    const double range = x.back() - x.front();
    auto coefficient = [&](int i) {
        const int mirror = n - 1 - i;
        if (i == mirror)
            return 0.0;
        return i < mirror ? -a[i] : a[mirror];
    };
    double meanA = 0.0, meanX = 0.0;
    for (int i = 0; i < n; ++i) {
        meanA += coefficient(i);
        meanX += x[i] / range;
    }
    meanA /= n;
    meanX /= n;
    double ssa = 0.0, ssx = 0.0, sax = 0.0;
    for (int i = 0; i < n; ++i) {
        const double da = coefficient(i) - meanA;
        const double dx = x[i] / range - meanX;
        ssa += da * da;
        ssx += dx * dx;
        sax += da * dx;
    }
    const double root = std::sqrt(ssa * ssx);
    return (root - sax) * (root + sax) / (ssa * ssx);
}

// The upper tail of W's normalizing transformation: for n = 3 the exact
// distribution, otherwise log(1 - W) (n >= 12) or -log(gamma - log(1 - W))
// (4 <= n <= 11) taken as Normal with mean and deviation polynomial in n or
// log n.
double PValue(int n, double w, double oneMinusW)
{
    if (n == 3) {
        const double sixOverPi = 1.90985931710274;
        const double asinRootThreeQuarters = 1.04719755119660;
        return std::clamp(sixOverPi * (std::asin(std::sqrt(w)) - asinRootThreeQuarters), 0.0, 1.0);
    }
    double y = std::log(oneMinusW);
    double mean = 0.0, sd = 0.0;
    if (n <= 11) {
        static const double g[] = {-2.273, 0.459};
        static const double c3[] = {0.544, -0.39978, 0.025054, -6.714e-4};
        static const double c4[] = {1.3822, -0.77857, 0.062767, -0.0020322};
        const double gamma = Polynomial(g, n);
        if (y >= gamma)
            return 1e-99; // beyond the transformation's reach: as small as it gets
        y = -std::log(gamma - y);
        mean = Polynomial(c3, n);
        sd = std::exp(Polynomial(c4, n));
    } else {
        static const double c5[] = {-1.5861, -0.31082, -0.083751, 0.0038915};
        static const double c6[] = {-0.4803, -0.082676, 0.0030302};
        const double logN = std::log(static_cast<double>(n));
        mean = Polynomial(c5, logN);
        sd = std::exp(Polynomial(c6, logN));
    }
    return NormalUpperTail((y - mean) / sd);
}

} // namespace

ShapiroWilkResult ShapiroWilk(std::vector<double> x)
{
    const int n = static_cast<int>(x.size());
    if (n < 3 || n > 5000)
        return {kNaN, kNaN};
    std::sort(x.begin(), x.end());
    if (!(x.back() - x.front() > 0.0))
        return {kNaN, kNaN};
    const double oneMinusW = OneMinusW(x, Coefficients(n));
    const double w = 1.0 - oneMinusW;
    return {w, PValue(n, w, oneMinusW)};
}

} // namespace ls
