#pragma once

// The classical analysis of variance of a Latin square: rows, columns and
// treatments as sources of variation, each tested against the error.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"
#include "core/statistics/test_verdict.h"

#include <optional>
#include <vector>

namespace ls {

// Sums of squares by source. None is ever negative: a sum that rounding
// leaves a hair below 0 is 0.
struct SumsOfSquares {
    double rows = 0.0, columns = 0.0, treatments = 0.0;
    double total = 0.0, error = 0.0;
    // What rounding may leave of an exact 0 in any one residual or
    // treatment effect (ComputeAnova), in the units of the sums' own data.
    double roundingBound = 0.0;
};

// Everything the report prints, and what further analyses of the same table
// need.
struct AnovaTable {
    int sourceDf = 0; // n - 1, for rows, columns and treatments alike
    int errorDf = 0;  // (n - 1)(n - 2)
    SumsOfSquares ss{};
    double msRows = 0.0, msColumns = 0.0, msTreatments = 0.0, msError = 0.0;
    double fRows = 0.0, fColumns = 0.0, fTreatments = 0.0; // each mean square over msError
    std::vector<double> treatmentMeans; // treatment t at index t - 1
    // The same less a central observation: their differences keep every
    // digit where data far from zero leave the means themselves few.
    std::vector<double> treatmentDeviations;

    // The data times 2^unitExponent lie in [1, 2) at their largest: the
    // sums of squares of those (unit), from which F and every verdict come,
    // never overflow or underflow, whatever the scale of the data; `ss` and
    // the mean squares are the same in the data's own units, which beyond
    // some 1e154 or below 1e-154 a double cannot hold. Scaling by a power of
    // two is exact, so F does not depend on it to the bit.
    int unitExponent = 0;
    SumsOfSquares unit{};
    // The largest residual and the largest treatment effect in size, in the
    // unit scale (NaN for data that are not all numbers).
    double largestResidual = 0.0, largestTreatmentEffect = 0.0;
};

// What does not depend on the layout: the sums of squares of the rows, the
// columns and the total, the centre the observations are taken from, and
// the correction term of the centred observations, all for the data
// multiplied by `scale` (a power of two that brings the largest to [1, 2),
// so that no sum overflows or underflows: multiplying the data by any
// power of ten changes nothing but the units).
//
// For data far from zero against their spread the sums of squares come
// from the observations less a central one, never from sum y^2 - G^2 / N on
// the observations themselves, which cancels catastrophically there (yields
// of 10^9 + a few units gave negative sums). Centred, the squares are of the
// size of the deviations, and the correction term D^2 / N of the centred
// grand total D removes what is left of the mean (Chan, Golub and LeVeque
// 1983, Amer. Statist. 37, 242-247, the corrected two-pass algorithm). Data
// near zero keep the centre 0, which is the uncorrected formula itself.
struct LayoutFreeSumsOfSquares {
    SumsOfSquares ss; // rows, columns and total set, of the scaled data
    double scale = 1.0;
    double centre = 0.0; // a scaled observation
    double correction = 0.0;
};
// The power of two that brings the largest finite |y| of the square to
// [1, 2) (1 where there is none).
double UnitScale(const LatinSquareSample& sample, int n);
LayoutFreeSumsOfSquares LayoutFreeSums(const LatinSquareSample& sample, int n);

// Adds the treatments (from the totals of their centred observations,
// centredTotal[1 .. n], each a sum of y * free.scale - free.centre) and the
// error by difference: for a statistic ranked over layouts, where only the
// treatments change. The table of the square itself (ComputeAnova) forms
// its error from the residuals.
SumsOfSquares WithTreatmentTotals(const LayoutFreeSumsOfSquares& free, const double* centredTotal, int n);

// Mean squares and F ratios from the sums of squares of a square of size n.
// Every path that forms them ends here.
AnovaTable AnovaFromSumsOfSquares(const SumsOfSquares& ss, int n);

// n = layout.Size() for both.
AnovaTable ComputeAnova(const LatinSquareSample& sample, const TreatmentLayout& layout);

// Whether the table has an error variance to test against: without one
// (every residual within what rounding may leave of an exact 0, or not a
// number) the report prints its exception instead.
bool HasErrorVariance(const AnovaTable& table);
// Without an error variance: whether some treatment effect is clearly
// above that (they explain everything: a rejection) rather than none (they
// do not differ: nothing to test, an acceptance).
bool TreatmentsExplainEverything(const AnovaTable& table);
// The same for any source's sum of squares: clearly above what rounding
// leaves of 0 (true for NaN).
bool ExplainsASharePastRounding(const AnovaTable& table, double ss);
// The treatments' F against the quantile of F(n - 1, (n - 1)(n - 2)),
// strictly; for a table with an error variance.
TestVerdict TreatmentVerdict(const AnovaTable& table, double alpha);
// The report's decision on the treatments, from the critical value of
// TreatmentVerdict worked out once: the F ratio strictly above it where
// there is an error variance, otherwise whether the treatments explain
// everything. For callers that judge many tables at one level.
bool TreatmentsRejected(const AnovaTable& table, double critical);
// One line of the table: the source ("filas", "columnas", "tratamientos",
// "error", "total"), its degrees of freedom and sums, and for the three
// sources tested their F and its upper-tail p-value (NaN without an error
// variance, where the report has no table).
struct AnovaSource {
    const char* source;
    int df;
    double ss;
    std::optional<double> ms; // none for the total
    std::optional<double> f;  // only rows, columns and treatments
    std::optional<double> pValue;
};
std::vector<AnovaSource> AnovaSources(const AnovaTable& table, int n);

ReportLines ClassicalAnova(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                           char decimalSeparator, Language language = Language::Spanish);
// The same report from the table already worked out for a square of size n.
ReportLines AnovaReport(const AnovaTable& anova, int n, double alpha, char decimalSeparator,
                        Language language = Language::Spanish);

} // namespace ls
