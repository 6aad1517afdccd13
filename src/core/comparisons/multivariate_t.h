#pragma once

// Rectangle probabilities of the multivariate t (and Normal) distribution,
// for the simultaneous tests and intervals of many-to-one comparisons.
//
// Genz, A. and Bretz, F. (2002). Comparison of methods for the computation
// of multivariate t probabilities. Journal of Computational and Graphical
// Statistics 11(4), 950-971; and Genz, A. and Bretz, F. (2009). Computation
// of Multivariate Normal and t Probabilities. Lecture Notes in Statistics
// 195, Springer: sections 4.1 (separation of variables with the Cholesky
// factor, the chi variable of the t as one more integration variable) and
// 4.2.2 (randomized lattice rules with the baker's transformation), with
// the variables prioritised as in section 4.1.3. Correlations of product
// form, those of comparisons with one control when the means are
// uncorrelated, take Dunnett's double integral instead (no random error).
// Departures: the number of lattice
// points doubles until three standard errors fall below the requested
// absolute error, from a fixed seed, so a report repeats to the last digit.

#include <cstdint>
#include <vector>

namespace ls {

struct MultivariateTOptions {
    // Three standard errors of the estimate below this: one standard error
    // below 2e-5, so p-values are good to 1e-4.
    double absoluteError = 5e-5;
    std::int64_t maxPoints = 4'000'000; // lattice points over all the shifts
    std::uint64_t seed = 20020101;
};

struct MultivariateTResult {
    double probability = 0.0;
    double error = 0.0; // three standard errors of the randomized estimate
};

// P(lower_i < T_i < upper_i for every i) for T with the given correlation
// matrix (m x m, row-major, positive definite) and df degrees of freedom;
// df <= 0 means the Normal distribution. Bounds may be infinite.
MultivariateTResult MultivariateTProbability(const std::vector<double>& lower, const std::vector<double>& upper,
                                             const std::vector<double>& correlation, double df,
                                             const MultivariateTOptions& options = {});

enum class Tail { TwoSided, Lower, Upper };

// The equicoordinate quantile: the c with P(|T_i| < c for all i) = p
// (TwoSided), P(T_i < c for all i) = p (Upper tail of the maximum) or
// P(T_i > -c for all i) = p (Lower).
double MultivariateTQuantile(double p, const std::vector<double>& correlation, double df, Tail tail,
                             const MultivariateTOptions& options = {});

} // namespace ls
