#pragma once

#include <vector>

namespace ls {

// One pair of treatments a < b under Tukey's honestly significant
// differences: the difference of their means (mean_a - mean_b), its
// simultaneous (1 - alpha) interval and its adjusted p-value.
struct TukeyComparison {
    int a = 0;
    int b = 0;
    double difference = 0.0;
    double lower = 0.0;
    double upper = 0.0;
    double pAdjusted = 0.0;
};

// Every pair of the treatment means (means[t - 1] for treatment t), each mean
// over `replicates` observations, with the error mean square and its degrees
// of freedom from the analysis of variance. Pairs come in the order
// (1, 2), (1, 3), ..., (1, n), (2, 3), ...
std::vector<TukeyComparison> TukeyHsd(const std::vector<double>& means, int replicates, double msError,
                                      int errorDf, double alpha);

// Tukey–Kramer (Kramer, "Extension of multiple range tests to group means
// with unequal numbers of replications", Biometrics 1956): every pair of the
// means, as above, where differenceSe lists the standard error of each
// difference in the same pair order.
std::vector<TukeyComparison> TukeyKramer(const std::vector<double>& means, const std::vector<double>& differenceSe,
                                         int errorDf, double alpha);

// The studentized range distribution of `means` means with df degrees of
// freedom: P(Q > q) and the q with P(Q <= q) = p.
double StudentizedRangeUpperTail(double q, int means, double df);
double StudentizedRangeQuantile(double p, int means, double df);

} // namespace ls
