#pragma once

// Zimmerman's rank test: every observation ranked within its row and within
// its column, the two ranks added, and the share of their spread that lies
// between the treatment means turned into Z.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/randomization_decision.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"
#include "core/statistics/test_verdict.h"

#include <vector>

namespace ls {

struct ZimmermanValues {
    double t = 0.0;
    double z = 0.0;
};

// The spread of the rank sums R of the n*n cells, row-major (rank[(i - 1) *
// n + (j - 1)]), about their mean, from their total: the part of T that no
// layout changes, which a caller scoring many layouts works out once. R and
// its total are given in the same scale (the callers give them doubled, see
// RowColumnRanks).
inline double ZimmermanTotalSpread(const int* rank, int rankTotal, int n)
{
    const double mean = static_cast<double>(rankTotal) / (n * n);
    double total = 0.0;
    for (int cell = 0; cell < n * n; ++cell) {
        const double deviation = static_cast<double>(rank[cell]) - mean;
        total = total + deviation * deviation;
    }
    return total;
}

// T and Z from the total of the rank sums, their spread and their sums by
// treatment (treatmentSum[1 .. n]), in the scale of R. Every path that
// computes Z ends here.
//
// When every R is the same (all observations equal, say) both spreads
// vanish. Such a sample shows no treatment effect, so T and Z are taken as 0
// rather than 0/0: the report then accepts and never prints NaN, and the
// power study's comparison Z > crit counts no rejection.
inline ZimmermanValues ZimmermanFromSpread(int rankTotal, double totalSpread, const int* treatmentSum, int n)
{
    const double mean = static_cast<double>(rankTotal) / (n * n);
    double between = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double deviation = static_cast<double>(treatmentSum[t]) / n - mean;
        between = between + deviation * deviation;
    }
    ZimmermanValues values;
    if (totalSpread == 0.0)
        return values;
    values.t = between / totalSpread;
    const double w = (n * values.t) / (1.0 - values.t);
    values.z = (static_cast<double>(n - 1) / (n + 1)) * w;
    return values;
}

// The same from the rank sums themselves.
inline ZimmermanValues ZimmermanFromRanks(const int* rank, int rankTotal, const int* treatmentSum, int n)
{
    return ZimmermanFromSpread(rankTotal, ZimmermanTotalSpread(rank, rankTotal, n), treatmentSum, n);
}

// Twice R(i, j), R(i, j) = rank of y(i, j) within its row + rank within its
// column, equal values sharing their mid-rank; row-major as above. Doubled,
// every R is a whole number, and T and Z, ratios of spreads, are the same to
// the bit as from R itself (doubling is exact in binary floating point).
std::vector<int> RowColumnRanks(const LatinSquareSample& sample, int n);

// The degrees of freedom of the F that Z is read against for a square of size
// n, n - 1 and n(n - 1); M, an analysis of variance of run indices in the
// same shape, is read against the same F.
struct FDegrees {
    int numerator;
    int denominator;
};
inline FDegrees RankFDegrees(int n) { return {n - 1, n * (n - 1)}; }

// n = layout.Size() for all three.
ZimmermanValues ComputeZimmerman(const LatinSquareSample& sample, const TreatmentLayout& layout);
double ZimmermanStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout);
// Z against the F quantile with n - 1 and n(n - 1) degrees of freedom; Z
// equal to the critical value rejects.
TestVerdict ZimmermanVerdict(const ZimmermanValues& values, int n, double alpha);
ReportLines ZimmermanTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                          char decimalSeparator, Language language = Language::Spanish);
// The same report from the values and the verdict already worked out; with
// a randomization decision (where the F approximation cannot reject:
// ZimmermanBound) its critical value and source in place of the F one.
ReportLines ZimmermanReport(const ZimmermanValues& values, const TestVerdict& verdict, int n, double alpha,
                            char decimalSeparator, const RandomizationDecision* randomization = nullptr,
                            Language language = Language::Spanish);

} // namespace ls
