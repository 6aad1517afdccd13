#pragma once

// Bennett's rank test: the Kruskal-Wallis statistic of the treatments over
// the ranks of the whole square, rows and columns playing no part.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"
#include "core/statistics/test_verdict.h"

#include <limits>
#include <vector>

namespace ls {

// B from the rank sums of the treatments, each given twice over
// (twiceRankSum[1 .. n], whole numbers since a mid-rank is a whole number or
// a half), and tieTerm = sum over the groups of equal values of t^3 - t
// (0 without ties). Kruskal and Wallis (1952, J. Amer. Statist. Assoc. 47,
// 583-621, with their correction for ties): B = (12 / (N (N + 1))
// sum R_t^2 / n - 3 (N + 1)) / (1 - tieTerm / (N^3 - N)), which is what R's
// kruskal.test gives. Without ties the divisor is exactly 1 and B is the
// uncorrected statistic to the bit. When every observation is equal there
// is one group of N and nothing to rank: B is undefined (NaN). Every path
// that computes B ends here.
inline double BennettFromRankSums(const int* twiceRankSum, int n, double tieTerm)
{
    const double N = static_cast<double>(n * n);
    double S = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double r = static_cast<double>(twiceRankSum[t]) * 0.5;
        S = S + r * r;
    }
    const double A = 12.0 / ((N + 1.0) * N);
    const double B = (1.0 / n) * S * A;
    const double uncorrected = B - (N + 1.0) * 3.0;
    if (tieTerm == 0.0)
        return uncorrected;
    const double divisor = 1.0 - tieTerm / (N * N * N - N);
    return divisor > 0.0 ? uncorrected / divisor : std::numeric_limits<double>::quiet_NaN();
}

// The ranks of the cells over the whole square, each twice over, row-major
// (index (i - 1) * n + (j - 1)): equal values share the mean of the places
// they span (their mid-rank), and tieTerm sums t^3 - t over their groups.
struct WholeSquareRanking {
    std::vector<int> twiceRank;
    double tieTerm = 0.0;
};
WholeSquareRanking WholeSquareRanks(const LatinSquareSample& sample, int n);

// The sums of those doubled ranks by treatment, index 1 .. n (index 0
// unused).
std::vector<int> TwiceTreatmentRankSums(const WholeSquareRanking& ranking, const TreatmentLayout& layout);

// n = layout.Size() for both.
double BennettStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout);
// B against the chi-square quantile with n - 1 degrees of freedom; B equal to
// the critical value rejects, an undefined B accepts.
TestVerdict BennettVerdict(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha);
ReportLines BennettTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                        char decimalSeparator, Language language = Language::Spanish);
// The same report from the verdict already worked out.
ReportLines BennettReport(const TestVerdict& verdict, int n, double alpha, char decimalSeparator,
                          Language language = Language::Spanish);

} // namespace ls
