#include "core/statistics/anova.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ls {

namespace {

// The sum of the squared totals of n lines (rows or columns, by `at`), each
// line summed in order.
template <class At>
double SquaredLineTotals(int n, At at)
{
    double squares = 0.0;
    for (int line = 1; line <= n; ++line) {
        double total = 0.0;
        for (int k = 1; k <= n; ++k)
            total = total + at(line, k);
        squares = squares + total * total;
    }
    return squares;
}

// The observation nearest the mean (the first such, column by column), the
// centre the sums of squares are taken from. Any centre c gives the same
// sums in exact arithmetic; in floating point the corrected two-pass sum
// sum (y - c)^2 - (sum (y - c))^2 / N carries the rounding of
// sum (y - c)^2 = SS + N (mean - c)^2. The observation nearest the mean has
// (mean - c)^2 <= SS / N, so that is at most 2 SS: as good as centring on
// the mean. An observation also keeps whole-number data whole, so their
// sums stay exact, as they were when formed from the observations
// themselves.
double CentralObservation(const LatinSquareSample& sample, int n)
{
    double grand = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            grand = grand + sample.y(i, j);
    const double mean = grand / (n * n);
    double centre = sample.y(1, 1);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            if (std::fabs(sample.y(i, j) - mean) < std::fabs(centre - mean))
                centre = sample.y(i, j);
    return centre;
}

// Up to this ratio of the correction term G^2 / N to the total sum of
// squares (observations whose mean lies within a thousand standard
// deviations of zero) the sums are formed from the observations themselves,
// as they always were, so the reports of such data keep their figures to the
// bit; sum y^2 - G^2 / N then loses at most six of its sixteen digits.
constexpr double kNearZero = 1e6;

// 0 where the observations lie near zero against their spread, else the
// observation nearest their mean.
double Centre(const LatinSquareSample& sample, int n)
{
    double grand = 0.0;
    double squares = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const double y = sample.y(i, j);
            grand = grand + y;
            squares = squares + y * y;
        }
    const double correction = grand * grand / (n * n);
    if (correction <= kNearZero * (squares - correction)) // false for NaN
        return 0.0;
    return CentralObservation(sample, n);
}

// A sum of squares that rounding leaves a hair below 0 is 0.
double NotNegative(double ss) { return ss < 0.0 ? 0.0 : ss; }

// The square's observations times `scale`.
LatinSquareSample Scaled(const LatinSquareSample& sample, int n, double scale)
{
    LatinSquareSample scaled(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            scaled.SetY(i, j, sample.y(i, j) * scale);
    return scaled;
}

// What rounding may leave of an exact 0 in one residual or effect of a
// square whose largest observation (in size) is `largest`.
//
// Each observation is itself held only to half a unit in its last place,
// eps |y| / 2; a residual y - row mean - column mean - treatment mean + 2
// grand mean adds the rounding of four means of n terms, each within
// (n - 1) eps of the sum of their sizes (Higham, Accuracy and Stability of
// Numerical Algorithms, 2nd ed., SIAM 2002, section 4.2), so within about
// n eps max |y| each. A residual within 8 n eps max |y| is therefore one
// that these doubles cannot tell from 0: the data are additive to their
// own rounding. The bound is taken from the observations as they stand,
// not from their deviations, since the rounding of the data themselves is
// of the size of the data (1e9 + 0.1 i + 0.7 j is additive, although its
// residuals are some 1e-7, half a unit in the last place of 1e9). Anything
// larger is an error variance, however small against the rows and the
// columns: a residual standard deviation of 1e-6 among block effects in
// the hundreds is an ordinary analysis.
double RoundingOfOneValue(double largest, int n)
{
    return 8.0 * n * std::numeric_limits<double>::epsilon() * largest;
}

// The sums of squares of the square under the layout, in the unit scale,
// the treatments and the error from the deviations themselves, never as a
// difference of large sums. With d = y - centre, R_i, C_j and T_t the
// centred totals of row i, column j and treatment t, G their grand total
// and N = n^2, the residual of plot (i, j) of treatment t is
//   e = d - R_i / n - C_j / n - T_t / n + 2 G / N,
// formed as N e = N d - n R_i - n C_j - n T_t + 2 G so that whole-number
// data keep whole-number residuals (and their sums of squares every digit);
// the treatments' sum is n sum_t (T_t / n - G / N)^2, likewise from
// n T_t - G. A difference total - rows - columns - treatments would lose
// every digit of an error that is small against the rows and the columns.
struct UnitTable {
    SumsOfSquares ss;
    std::vector<double> treatment; // centred totals, treatment t at index t
    double largestResidual = 0.0, largestEffect = 0.0;
};

UnitTable ComputeUnitTable(const LatinSquareSample& sample, const TreatmentLayout& layout,
                           const LayoutFreeSumsOfSquares& free)
{
    // In extended precision where the platform has it (the 64-bit mantissa
    // of x86's long double): the residuals of a square whose blocks are a
    // hundred million times its error keep all their digits on the way, and
    // whole-number data give whole-number residuals as in double.
    using Wide = long double;
    const int n = layout.Size();
    const Wide size = n;
    const Wide plots = size * size;
    const auto centred = [&](int i, int j) { return Wide{sample.y(i, j) * free.scale} - Wide{free.centre}; };
    UnitTable t;
    t.ss = free.ss;
    t.treatment.assign(static_cast<std::size_t>(n) + 1, 0.0);
    std::vector<Wide> row(static_cast<std::size_t>(n) + 1, 0.0), column(row), treatment(row);
    double largest = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const Wide d = centred(i, j);
            treatment[layout.At(i, j)] += d;
            row[i] += d;
            column[j] += d;
            const double y = std::fabs(sample.y(i, j) * free.scale);
            largest = std::isnan(y) ? y : std::max(largest, y);
        }
    // The treatment totals in double, summed as every other path sums them
    // (row by row), for the means.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            t.treatment[layout.At(i, j)] += sample.y(i, j) * free.scale - free.centre;
    Wide grand = 0.0;
    for (int k = 1; k <= n; ++k)
        grand += treatment[k];
    bool numbers = !std::isnan(largest) && !std::isnan(static_cast<double>(grand));
    Wide treatmentSquares = 0.0;
    for (int k = 1; k <= n; ++k) {
        const Wide effect = size * treatment[k] - grand;
        treatmentSquares += effect * effect;
        t.largestEffect = std::max(t.largestEffect, static_cast<double>(std::fabs(effect) / plots));
    }
    Wide errorSquares = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const Wide residual = plots * centred(i, j) - size * row[i] - size * column[j] -
                                  size * treatment[layout.At(i, j)] + 2 * grand;
            errorSquares += residual * residual;
            t.largestResidual = std::max(t.largestResidual, static_cast<double>(std::fabs(residual) / plots));
            numbers = numbers && !std::isnan(static_cast<double>(residual));
        }
    t.ss.treatments = static_cast<double>(treatmentSquares / (plots * size));
    t.ss.error = static_cast<double>(errorSquares / (plots * plots));
    t.ss.roundingBound = RoundingOfOneValue(largest, n);
    if (!numbers) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        t.largestResidual = t.largestEffect = kNaN;
        t.ss.error = kNaN;
    }
    return t;
}


class TableWriter {
public:
    TableWriter(int n, char separator) : n_(n), separator_(separator) {}

    std::string Number(double x) const { return PadRight(TableFigure(x, separator_), 7); }

    // Columns 1-47: label, degrees of freedom, sum of squares, mean square.
    // A figure longer than its column (the degrees of freedom from n = 11 on,
    // large sums) takes blanks from the gap after it, so the columns stay
    // where they are.
    std::string Start(const std::string& label, int df, double ss, double ms) const
    {
        return PadRight(label, 16) + TableCell(std::to_string(df), 12) + TableCell(TableFigure(ss, separator_), 12) +
               Number(ms);
    }

    std::string SourceLine(const std::string& label, double ss, double ms, double f, double critical) const
    {
        std::string line = PadRight(label, 16) + TableCell(std::to_string(n_ - 1), 12) +
                           TableCell(TableFigure(ss, separator_), 12) + TableCell(TableFigure(ms, separator_), 13) +
                           TableCell(TableFigure(f, separator_), 13) + Number(critical);
        if (f > critical) // strict, and false for NaN
            line += " *";
        return line;
    }

private:
    int n_;
    char separator_;
};

} // namespace

// Everything but the treatment totals: the layout only regroups the cells
// into treatments, so the rows, the columns and the total do not depend on
// it. The order of every sum below is fixed: the printed figures of nearly
// additive squares depend on how the rounding errors fall.
double UnitScale(const LatinSquareSample& sample, int n)
{
    double largest = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            if (std::isfinite(sample.y(i, j)))
                largest = std::max(largest, std::fabs(sample.y(i, j)));
    return largest > 0.0 ? std::ldexp(1.0, -std::ilogb(largest)) : 1.0;
}

LayoutFreeSumsOfSquares LayoutFreeSums(const LatinSquareSample& original, int n)
{
    LayoutFreeSumsOfSquares sums;
    sums.scale = UnitScale(original, n);
    const LatinSquareSample sample = Scaled(original, n, sums.scale);
    sums.centre = Centre(sample, n);
    const double centre = sums.centre;
    const auto centred = [&sample, centre](int i, int j) { return sample.y(i, j) - centre; };
    double remnant = 0.0;
    double squares = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const double d = centred(i, j);
            remnant = remnant + d;
            squares = squares + d * d;
        }
    sums.correction = remnant * remnant / (n * n);
    const double rowSquares = SquaredLineTotals(n, centred);
    const double columnSquares = SquaredLineTotals(n, [&centred](int j, int i) { return centred(i, j); });
    sums.ss.rows = NotNegative(rowSquares / n - sums.correction);
    sums.ss.columns = NotNegative(columnSquares / n - sums.correction);
    sums.ss.total = NotNegative(squares - sums.correction);
    return sums;
}

SumsOfSquares WithTreatmentTotals(const LayoutFreeSumsOfSquares& free, const double* centredTotal, int n)
{
    double treatmentSquares = 0.0;
    for (int t = 1; t <= n; ++t)
        treatmentSquares = treatmentSquares + centredTotal[t] * centredTotal[t];
    SumsOfSquares ss = free.ss;
    ss.treatments = NotNegative(treatmentSquares / n - free.correction);
    ss.error = NotNegative(ss.total - ss.rows - ss.columns - ss.treatments);
    return ss;
}

AnovaTable AnovaFromSumsOfSquares(const SumsOfSquares& ss, int n)
{
    AnovaTable table;
    table.sourceDf = n - 1;
    table.errorDf = (n - 1) * (n - 2);
    table.ss = ss;
    table.msRows = ss.rows / table.sourceDf;
    table.msColumns = ss.columns / table.sourceDf;
    table.msTreatments = ss.treatments / table.sourceDf;
    table.msError = ss.error / table.errorDf;
    table.fRows = table.msRows / table.msError;
    table.fColumns = table.msColumns / table.msError;
    table.fTreatments = table.msTreatments / table.msError;
    return table;
}

bool HasErrorVariance(const AnovaTable& table)
{
    return table.largestResidual > table.unit.roundingBound; // false for NaN
}

// Data that are not numbers keep the exception they always had.
bool TreatmentsExplainEverything(const AnovaTable& table)
{
    return !(table.largestTreatmentEffect <= table.unit.roundingBound);
}

// A source whose every level's effect is within what rounding may leave of
// 0 has a sum of squares of at most N times its square; compared in the
// unit scale.
bool ExplainsASharePastRounding(const AnovaTable& table, double ss)
{
    const double plots = static_cast<double>(table.sourceDf + 1) * (table.sourceDf + 1);
    const double bound = table.unit.roundingBound;
    return !(std::ldexp(ss, 2 * table.unitExponent) <= plots * bound * bound);
}

TestVerdict TreatmentVerdict(const AnovaTable& table, double alpha)
{
    TestVerdict verdict;
    verdict.statistic = table.fTreatments;
    verdict.critical = FQuantile(1.0 - alpha, table.sourceDf, table.errorDf);
    verdict.reject = verdict.statistic > verdict.critical; // strict, and false for NaN
    return verdict;
}

bool TreatmentsRejected(const AnovaTable& table, double critical)
{
    if (!HasErrorVariance(table))
        return TreatmentsExplainEverything(table);
    return table.fTreatments > critical; // as TreatmentVerdict, strict
}

std::vector<AnovaSource> AnovaSources(const AnovaTable& table, int n)
{
    const bool tested = HasErrorVariance(table);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto source = [&](const char* name, double ss, double ms, double f) {
        return AnovaSource{name, table.sourceDf, ss, ms, tested ? f : nan,
                           tested ? FUpperTail(f, table.sourceDf, table.errorDf) : nan};
    };
    return {
        source("filas", table.ss.rows, table.msRows, table.fRows),
        source("columnas", table.ss.columns, table.msColumns, table.fColumns),
        source("tratamientos", table.ss.treatments, table.msTreatments, table.fTreatments),
        AnovaSource{"error", table.errorDf, table.ss.error, table.msError, std::nullopt, std::nullopt},
        AnovaSource{"total", n * n - 1, table.ss.total, std::nullopt, std::nullopt, std::nullopt},
    };
}

AnovaTable ComputeAnova(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const LayoutFreeSumsOfSquares free = LayoutFreeSums(sample, n);
    const UnitTable unit = ComputeUnitTable(sample, layout, free);
    AnovaTable table = AnovaFromSumsOfSquares(unit.ss, n);
    table.unit = unit.ss;
    table.unitExponent = std::ilogb(free.scale);
    table.largestResidual = unit.largestResidual;
    table.largestTreatmentEffect = unit.largestEffect;
    // Back to the data's units; F stays as the unit sums give it.
    const int e = table.unitExponent;
    const auto squares = [e](double x) { return std::ldexp(x, -2 * e); };
    const auto values = [e](double x) { return std::ldexp(x, -e); };
    SumsOfSquares& ss = table.ss;
    ss.rows = squares(ss.rows);
    ss.columns = squares(ss.columns);
    ss.treatments = squares(ss.treatments);
    ss.total = squares(ss.total);
    ss.error = squares(ss.error);
    ss.roundingBound = values(ss.roundingBound);
    table.msRows = squares(table.msRows);
    table.msColumns = squares(table.msColumns);
    table.msTreatments = squares(table.msTreatments);
    table.msError = squares(table.msError);
    table.treatmentMeans.reserve(static_cast<std::size_t>(n));
    table.treatmentDeviations.reserve(static_cast<std::size_t>(n));
    for (int t = 1; t <= n; ++t) {
        table.treatmentDeviations.push_back(values(unit.treatment[t] / n));
        table.treatmentMeans.push_back(values(free.centre + unit.treatment[t] / n));
    }
    return table;
}

ReportLines ClassicalAnova(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                           char decimalSeparator, Language language)
{
    return AnovaReport(ComputeAnova(sample, layout), layout.Size(), alpha, decimalSeparator, language);
}

ReportLines AnovaReport(const AnovaTable& anova, int n, double alpha, char decimalSeparator, Language language)
{
    const SumsOfSquares& ss = anova.ss;

    ReportLines lines;
    // Each language centres its own title over the table's 75 columns.
    lines.push_back(Say(language, "                  Análisis de Varianza (Enfoque Clásico)                  "));
    lines.push_back(" ");
    if (!HasErrorVariance(anova)) {
        if (TreatmentsExplainEverything(anova))
            lines.push_back(Say(language, "**** EXCEPCION : La varianza del error es 0, no se pueden calcular "
                                          "estadísticas. La hipótesis se rechaza con cualquier alpha"));
        else
            lines.push_back(Say(language, "**** EXCEPCION : La varianza del error es 0 y los tratamientos no "
                                          "difieren entre sí: no hay nada que probar. La hipótesis se acepta"));
        return lines;
    }

    const double critical = TreatmentVerdict(anova, alpha).critical;
    const TableWriter table(n, decimalSeparator);
    const std::string rule(75, '-');

    // The headings as whole lines, so that each language aligns its own
    // words over the columns of the figures.
    lines.push_back(Say(language, "Fuentes de    Grados de     Suma de    Varianzas    Estadística     Valor "));
    lines.push_back(Say(language, "Variación     Libertad     Cuadrados                     F         F({})",
                        {FloatToStr(alpha, decimalSeparator)}));
    lines.push_back(rule);
    lines.push_back(table.SourceLine(Say(language, "Filas"), ss.rows, anova.msRows, anova.fRows, critical));
    lines.push_back(table.SourceLine(Say(language, "Columnas"), ss.columns, anova.msColumns, anova.fColumns, critical));
    lines.push_back(table.SourceLine(Say(language, "Tratamientos"), ss.treatments, anova.msTreatments,
                                     anova.fTreatments, critical));
    lines.push_back(table.Start(Say(language, "Error"), anova.errorDf, ss.error, anova.msError));
    lines.push_back(rule);
    lines.push_back(" " + PadRight(Say(language, "TOTAL"), 15) + TableCell(std::to_string(n * n - 1), 12) +
                    table.Number(ss.total));
    lines.push_back("");
    lines.push_back(
        Say(language, " *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico"));
    return lines;
}

} // namespace ls
