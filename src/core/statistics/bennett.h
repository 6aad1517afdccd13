#pragma once

// Bennett's rank test: the Kruskal-Wallis statistic of the treatments over
// the ranks of the whole square, rows and columns playing no part.

#include "core/square/layout.h"
#include "core/square/sample.h"

#include <vector>

namespace ls {

// B from the rank sums of the treatments (rankSum[1 .. n]). Every path that
// computes B ends here.
inline double BennettFromRankSums(const int* rankSum, int n)
{
    const double N = static_cast<double>(n * n);
    double S = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double r = static_cast<double>(rankSum[t]);
        S = S + r * r;
    }
    const double A = 12.0 / ((N + 1.0) * N);
    const double B = (1.0 / n) * S * A;
    return B - (N + 1.0) * 3.0;
}

// The rank of every cell over the whole square, row-major (index (i - 1) * n
// + (j - 1)): the number of cells whose value is <= y(i, j), so ties share
// the highest rank of their group.
std::vector<int> WholeSquareRanks(const LatinSquareSample& sample, int n);

// The sums of those ranks by treatment, index 1 .. n (index 0 unused).
std::vector<int> TreatmentRankSums(const LatinSquareSample& sample, const TreatmentLayout& layout);

// n = layout.Size() for both.
double BennettStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout);
// B against the chi-square quantile with n - 1 degrees of freedom; B equal to
// the critical value rejects.
TestVerdict BennettVerdict(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha);
ReportLines BennettTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                        char decimalSeparator);
// The same report from the verdict already worked out.
ReportLines BennettReport(const TestVerdict& verdict, int n, double alpha, char decimalSeparator);

} // namespace ls
