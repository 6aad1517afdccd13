#include "core/comparisons/multivariate_t.h"

#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/roots.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>

namespace ls {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Phi(double z)
{
    if (z == kInfinity)
        return 1.0;
    if (z == -kInfinity)
        return 0.0;
    return 0.5 * std::erfc(-z / std::numbers::sqrt2);
}

double PhiInverse(double p)
{
    // The integrand never needs the far tails: a clamp keeps a point on the
    // edge of the cube from giving an infinite coordinate.
    p = std::clamp(p, 1e-300, 1.0 - 1e-16);
    return -std::numbers::sqrt2 * boost::math::erfc_inv(2.0 * p);
}

// Square roots of the first primes: the generating vector of Richtmyer's
// lattice (Genz and Bretz 2009, section 4.2.2), one per dimension.
double RichtmyerCoordinate(int dimension)
{
    static const std::array<int, 100> primes = [] {
        std::array<int, 100> p{};
        int count = 0;
        for (int candidate = 2; count < 100; ++candidate) {
            bool prime = true;
            for (int d = 2; d * d <= candidate; ++d)
                if (candidate % d == 0) {
                    prime = false;
                    break;
                }
            if (prime)
                p[count++] = candidate;
        }
        return p;
    }();
    if (dimension < 100)
        return std::sqrt(static_cast<double>(primes[dimension]));
    // Beyond a hundred dimensions, square roots of the integers that are
    // not squares keep the coordinates rationally independent enough.
    return std::sqrt(static_cast<double>(primes[99] + 2 * (dimension - 99)) + 0.5);
}

class Integrand {
public:
    Integrand(const std::vector<double>& lower, const std::vector<double>& upper, const std::vector<double>& correlation,
              double df)
        : m_(static_cast<int>(lower.size())), df_(df), lower_(lower), upper_(upper), y_(static_cast<std::size_t>(m_), 0.0)
    {
        Prioritise(correlation);
    }

    // Dimensions of the unit cube: one per variable but the last, and the
    // chi variable of the t.
    int Dimensions() const { return (m_ - 1) + (df_ > 0 ? 1 : 0); }

    double operator()(const double* w)
    {
        double scale = 1.0;
        int next = 0;
        if (df_ > 0) {
            // T = Z / sqrt(chi2 / df): the rectangle for Z is the t's, times s.
            const double u = std::clamp(w[next++], 1e-300, 1.0 - 1e-16);
            scale = std::sqrt(2.0 * boost::math::gamma_p_inv(df_ / 2.0, u) / df_);
        }
        double product = 1.0;
        for (int i = 0; i < m_; ++i) {
            double shift = 0.0;
            for (int j = 0; j < i; ++j)
                shift += cholesky_[i * m_ + j] * y_[j];
            const double diagonal = cholesky_[i * m_ + i];
            const double e = Phi((Scaled(lower_[i], scale) - shift) / diagonal);
            const double f = Phi((Scaled(upper_[i], scale) - shift) / diagonal);
            const double width = f - e;
            if (!(width > 0.0))
                return 0.0;
            product *= width;
            if (i + 1 < m_)
                y_[i] = PhiInverse(e + w[next++] * width);
        }
        return product;
    }

private:
    static double Scaled(double bound, double scale) { return std::isinf(bound) ? bound : bound * scale; }

    // The variables reordered as the factor is formed, the one with the
    // least expected probability of its interval first, given those before
    // it at their conditional means (Genz and Bretz 2009, section 4.1.3):
    // the outer variables then carry most of the integrand's variation,
    // which the lattice rule integrates best.
    void Prioritise(std::vector<double> r)
    {
        const int m = m_;
        cholesky_.assign(static_cast<std::size_t>(m) * m, 0.0);
        for (int i = 0; i < m; ++i) {
            int best = i;
            double bestWidth = kInfinity;
            for (int j = i; j < m; ++j) {
                double shift = 0.0, variance = r[j * m + j];
                for (int k = 0; k < i; ++k) {
                    shift += cholesky_[j * m + k] * y_[k];
                    variance -= cholesky_[j * m + k] * cholesky_[j * m + k];
                }
                const double sd = std::sqrt(std::max(variance, 1e-300));
                const double width = Phi((upper_[j] - shift) / sd) - Phi((lower_[j] - shift) / sd);
                if (width < bestWidth) {
                    bestWidth = width;
                    best = j;
                }
            }
            if (best != i) {
                std::swap(lower_[i], lower_[best]);
                std::swap(upper_[i], upper_[best]);
                for (int k = 0; k < m; ++k)
                    std::swap(r[i * m + k], r[best * m + k]);
                for (int k = 0; k < m; ++k)
                    std::swap(r[k * m + i], r[k * m + best]);
                for (int k = 0; k < i; ++k)
                    std::swap(cholesky_[i * m + k], cholesky_[best * m + k]);
            }
            double diagonal = r[i * m + i];
            for (int k = 0; k < i; ++k)
                diagonal -= cholesky_[i * m + k] * cholesky_[i * m + k];
            if (!(diagonal > 1e-12))
                throw std::invalid_argument("the correlation matrix is not positive definite");
            cholesky_[i * m + i] = std::sqrt(diagonal);
            for (int j = i + 1; j < m; ++j) {
                double sum = r[j * m + i];
                for (int k = 0; k < i; ++k)
                    sum -= cholesky_[j * m + k] * cholesky_[i * m + k];
                cholesky_[j * m + i] = sum / cholesky_[i * m + i];
            }
            // The conditional mean of the chosen variable within its bounds.
            double shift = 0.0;
            for (int k = 0; k < i; ++k)
                shift += cholesky_[i * m + k] * y_[k];
            const double a = (lower_[i] - shift) / cholesky_[i * m + i];
            const double b = (upper_[i] - shift) / cholesky_[i * m + i];
            const double mass = Phi(b) - Phi(a);
            const auto density = [](double z) { return std::isinf(z) ? 0.0 : std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi); };
            y_[i] = mass > 1e-300 ? (density(a) - density(b)) / mass : (std::isinf(a) ? b : a);
        }
        std::fill(y_.begin(), y_.end(), 0.0);
    }

    int m_;
    double df_;
    std::vector<double> lower_;
    std::vector<double> upper_;
    std::vector<double> cholesky_;
    std::vector<double> y_;
};


// Whether the correlation has the product form r_ij = l_i l_j (0 <= l_i < 1),
// as the comparisons of many treatments with one control have when the
// treatments' means are uncorrelated (Dunnett 1955); the factors in `l`.
bool ProductForm(const std::vector<double>& r, int m, std::vector<double>& l)
{
    if (m < 2)
        return false;
    if (m == 2 && !(r[1] > 0.0 && r[1] < 1.0))
        return false;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            if (i != j && !(r[i * m + j] > 0.0))
                return false;
    l.assign(static_cast<std::size_t>(m), 0.0);
    for (int i = 0; i < m; ++i) {
        if (m == 2) {
            l[i] = std::sqrt(r[1]);
            continue;
        }
        const int j = (i + 1) % m, k = (i + 2) % m;
        l[i] = std::sqrt(r[i * m + j] * r[i * m + k] / r[j * m + k]);
        if (!(l[i] < 1.0))
            return false;
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < i; ++j)
            if (std::fabs(r[i * m + j] - l[i] * l[j]) > 1e-12)
                return false;
    return true;
}

// The product form reduces the rectangle to a double integral (Dunnett
// 1989, Applied Statistics algorithm AS 251, with T = Z / S): given the
// common Normal variable z and the scale s, the coordinates are independent.
// Both integrals are smooth, so adaptive Gauss-Kronrod gives them to about
// 1e-12, with no random error.
double ProductFormProbability(const std::vector<double>& lower, const std::vector<double>& upper,
                              const std::vector<double>& l, double df)
{
    using boost::math::quadrature::gauss_kronrod;
    const std::size_t m = l.size();
    std::vector<double> root(m);
    for (std::size_t i = 0; i < m; ++i)
        root[i] = std::sqrt(1.0 - l[i] * l[i]);
    const auto given = [&](double s) {
        const auto inner = [&](double z) {
            double product = std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
            for (std::size_t i = 0; i < m; ++i) {
                const double hi = std::isinf(upper[i]) ? upper[i] : (upper[i] * s - l[i] * z) / root[i];
                const double lo = std::isinf(lower[i]) ? lower[i] : (lower[i] * s - l[i] * z) / root[i];
                product *= Phi(hi) - Phi(lo);
            }
            return product;
        };
        // Beyond |z| = 12 the Normal density is below 1e-31.
        return gauss_kronrod<double, 61>::integrate(inner, -12.0, 12.0, 10, 1e-12);
    };
    if (df <= 0)
        return given(1.0);
    // The density of S = sqrt(chi2(df) / df), on its logarithm for stability.
    const double logNorm = (df / 2.0) * std::log(df / 2.0) + std::log(2.0) - std::lgamma(df / 2.0);
    const auto outer = [&](double s) {
        if (s <= 0.0)
            return 0.0;
        const double logDensity = logNorm + (df - 1.0) * std::log(s) - df * s * s / 2.0;
        return std::exp(logDensity) * given(s);
    };
    // S has mean about 1 and standard deviation about 1 / sqrt(2 df); its
    // upper tail falls as exp(-df s^2 / 2), below 1e-30 past 1 + 12 / sqrt(df)
    // (and past 8 for the heavy tail of df = 1).
    const double top = std::max(8.0, 1.0 + 12.0 / std::sqrt(df));
    return gauss_kronrod<double, 61>::integrate(outer, 0.0, top, 10, 1e-12);
}

} // namespace

MultivariateTResult MultivariateTProbability(const std::vector<double>& lower, const std::vector<double>& upper,
                                             const std::vector<double>& correlation, double df,
                                             const MultivariateTOptions& options)
{
    const int m = static_cast<int>(lower.size());
    if (m == 0 || upper.size() != lower.size() || correlation.size() != static_cast<std::size_t>(m) * m)
        throw std::invalid_argument("multivariate t: bounds and correlation do not match");
    for (int i = 0; i < m; ++i)
        if (!(lower[i] < upper[i]))
            return {0.0, 0.0};
    if (m == 1) {
        if (df <= 0)
            return {Phi(upper[0]) - Phi(lower[0]), 0.0};
        const boost::math::students_t t(df);
        const auto cdf = [&](double x) {
            return std::isinf(x) ? (x > 0 ? 1.0 : 0.0) : boost::math::cdf(t, x);
        };
        return {cdf(upper[0]) - cdf(lower[0]), 0.0};
    }

    if (std::vector<double> l; ProductForm(correlation, m, l))
        return {std::clamp(ProductFormProbability(lower, upper, l, df), 0.0, 1.0), 0.0};

    Integrand integrand(lower, upper, correlation, df);
    const int dimensions = integrand.Dimensions();
    std::vector<double> generator(static_cast<std::size_t>(dimensions));
    for (int d = 0; d < dimensions; ++d)
        generator[d] = RichtmyerCoordinate(d);

    // Twelve random shifts of the lattice give independent estimates whose
    // spread is the error estimate (Genz and Bretz 2009, section 4.2.2).
    constexpr int kShifts = 12;
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> shifts(static_cast<std::size_t>(kShifts) * dimensions);
    for (double& s : shifts)
        s = uniform(random);

    std::vector<double> point(static_cast<std::size_t>(dimensions));
    MultivariateTResult result;
    for (std::int64_t points = 251;; points *= 2) {
        double sum = 0.0, sumSquares = 0.0;
        for (int s = 0; s < kShifts; ++s) {
            double estimate = 0.0;
            for (std::int64_t k = 1; k <= points; ++k) {
                for (int d = 0; d < dimensions; ++d) {
                    double x = static_cast<double>(k) * generator[d] + shifts[s * dimensions + d];
                    x -= std::floor(x);
                    point[d] = 1.0 - std::fabs(2.0 * x - 1.0); // the baker's transformation
                }
                estimate += integrand(point.data());
            }
            estimate /= static_cast<double>(points);
            sum += estimate;
            sumSquares += estimate * estimate;
        }
        const double mean = sum / kShifts;
        const double variance = std::max(0.0, (sumSquares - kShifts * mean * mean) / (kShifts - 1));
        result.probability = mean;
        result.error = 3.0 * std::sqrt(variance / kShifts);
        if (result.error <= options.absoluteError || 2 * points * kShifts > options.maxPoints)
            break;
    }
    result.probability = std::clamp(result.probability, 0.0, 1.0);
    return result;
}

double MultivariateTQuantile(double p, const std::vector<double>& correlation, double df, Tail tail,
                             const MultivariateTOptions& options)
{
    const int m = static_cast<int>(std::lround(std::sqrt(static_cast<double>(correlation.size()))));
    if (!(p > 0.0 && p < 1.0) || m < 1)
        throw std::invalid_argument("multivariate t quantile: p outside (0, 1)");
    const auto probability = [&](double c) {
        std::vector<double> lower(static_cast<std::size_t>(m)), upper(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) {
            lower[i] = tail == Tail::Upper ? -kInfinity : -c;
            upper[i] = tail == Tail::Lower ? kInfinity : c;
        }
        return MultivariateTProbability(lower, upper, correlation, df, options).probability;
    };
    // The quantile lies between one comparison's and Bonferroni's.
    const auto univariate = [&](double q) {
        if (df <= 0)
            return PhiInverse(q);
        return boost::math::quantile(boost::math::students_t(df), q);
    };
    const double lowP = tail == Tail::TwoSided ? (1.0 + p) / 2.0 : p;
    const double highP = tail == Tail::TwoSided ? 1.0 - (1.0 - p) / (2.0 * m) : 1.0 - (1.0 - p) / m;
    double low = univariate(lowP) * 0.999, high = univariate(highP) * 1.001 + 1e-6;
    double fLow = probability(low) - p, fHigh = probability(high) - p;
    // The estimates carry a small error: widen the bracket if it hides the root.
    while (fLow > 0.0) {
        low *= 0.9;
        fLow = probability(low) - p;
    }
    while (fHigh < 0.0) {
        high *= 1.1;
        fHigh = probability(high) - p;
    }
    std::uintmax_t iterations = 60;
    const auto root = boost::math::tools::toms748_solve(
        [&](double c) { return probability(c) - p; }, low, high, fLow, fHigh,
        boost::math::tools::eps_tolerance<double>(30), iterations);
    return (root.first + root.second) / 2.0;
}

} // namespace ls
