#include "core/statistics/anova.h"

#include "core/statistics/distributions.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ls {

namespace {

struct Totals {
    SumsOfSquares ss{};
    std::vector<double> treatment; // treatment t at index t
};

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

// A sum formed from these squares is held to within some tens of units in
// the last place of the largest of them: less than that is what rounding
// may leave of an exact 0.
constexpr double kRoundingUnits = 64 * std::numeric_limits<double>::epsilon();

// A sum of squares that rounding leaves a hair below 0 is 0.
double NotNegative(double ss) { return ss < 0.0 ? 0.0 : ss; }

// The centred treatment totals under the layout, and with them every sum of
// squares.
Totals ComputeTotals(const LatinSquareSample& sample, const TreatmentLayout& layout, double& centre)
{
    const int n = layout.Size();
    const LayoutFreeSumsOfSquares free = LayoutFreeSums(sample, n);
    Totals totals;
    totals.treatment.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            totals.treatment[layout.At(i, j)] += sample.y(i, j) - free.centre;
    totals.ss = WithTreatmentTotals(free, totals.treatment.data(), n);
    centre = free.centre;
    return totals;
}

std::string Blanks(int count) { return std::string(count, ' '); }

class TableWriter {
public:
    TableWriter(int n, char separator) : n_(n), separator_(separator) {}

    std::string Number(double x) const { return PadRight(TableFigure(x, separator_), 7); }

    // Columns 1-47: label, degrees of freedom, sum of squares, mean square.
    // A figure longer than its column (the degrees of freedom from n = 11 on,
    // large sums) takes blanks from the gap after it, so the columns stay
    // where they are.
    std::string Start(const char* label, int df, double ss, double ms) const
    {
        return PadRight(label, 16) + TableCell(std::to_string(df), 12) + TableCell(TableFigure(ss, separator_), 12) +
               Number(ms);
    }

    std::string SourceLine(const char* label, double ss, double ms, double f, double critical) const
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
LayoutFreeSumsOfSquares LayoutFreeSums(const LatinSquareSample& sample, int n)
{
    LayoutFreeSumsOfSquares sums;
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
    sums.ss.roundingBound = kRoundingUnits * squares;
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

// Below this share of the total a sum of squares is what rounding leaves of
// an exact 0: the observations carry some 16 digits, and a sum formed from
// them keeps its error within a few units of the last.
constexpr double kNegligibleShare = 1e-12;

// At most 1e-12 of the total, or what rounding may leave of an exact 0.
double Negligible(const SumsOfSquares& ss) { return std::max(kNegligibleShare * ss.total, ss.roundingBound); }

bool HasErrorVariance(const AnovaTable& table)
{
    return table.ss.error > Negligible(table.ss); // false for NaN and for a total of 0
}

// Data that are not numbers keep the exception they always had.
bool TreatmentsExplainEverything(const AnovaTable& table)
{
    return ExplainsASharePastRounding(table, table.ss.treatments);
}

bool ExplainsASharePastRounding(const AnovaTable& table, double ss) { return !(ss <= Negligible(table.ss)); }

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
    double centre = 0.0;
    const Totals totals = ComputeTotals(sample, layout, centre);
    AnovaTable table = AnovaFromSumsOfSquares(totals.ss, n);
    table.treatmentMeans.reserve(static_cast<std::size_t>(n));
    table.treatmentDeviations.reserve(static_cast<std::size_t>(n));
    for (int t = 1; t <= n; ++t) {
        table.treatmentDeviations.push_back(totals.treatment[t] / n);
        table.treatmentMeans.push_back(centre + totals.treatment[t] / n);
    }
    return table;
}

ReportLines ClassicalAnova(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                           char decimalSeparator)
{
    return AnovaReport(ComputeAnova(sample, layout), layout.Size(), alpha, decimalSeparator);
}

ReportLines AnovaReport(const AnovaTable& anova, int n, double alpha, char decimalSeparator)
{
    const SumsOfSquares& ss = anova.ss;

    ReportLines lines;
    lines.push_back(Blanks(18) + "Análisis de Varianza (Enfoque Clásico)" + Blanks(18));
    lines.push_back(" ");
    if (!HasErrorVariance(anova)) {
        if (TreatmentsExplainEverything(anova))
            lines.push_back("**** EXCEPCION : La varianza del error es 0, no se pueden calcular estadísticas. "
                            "La hipótesis se rechaza con cualquier alpha");
        else
            lines.push_back("**** EXCEPCION : La varianza del error es 0 y los tratamientos no difieren entre sí: "
                            "no hay nada que probar. La hipótesis se acepta");
        return lines;
    }

    const double critical = TreatmentVerdict(anova, alpha).critical;
    const TableWriter table(n, decimalSeparator);
    const std::string rule(75, '-');

    lines.push_back("Fuentes de" + Blanks(4) + "Grados de" + Blanks(5) + "Suma de" + Blanks(4) + "Varianzas"
                    + Blanks(4) + "Estadística" + Blanks(5) + "Valor" + Blanks(1));
    lines.push_back("Variación" + Blanks(5) + "Libertad" + Blanks(5) + "Cuadrados" + Blanks(21) + "F" + Blanks(9)
                    + "F(" + FloatToStr(alpha, decimalSeparator) + ")");
    lines.push_back(rule);
    lines.push_back(table.SourceLine("Filas", ss.rows, anova.msRows, anova.fRows, critical));
    lines.push_back(table.SourceLine("Columnas", ss.columns, anova.msColumns, anova.fColumns, critical));
    lines.push_back(table.SourceLine("Tratamientos", ss.treatments, anova.msTreatments, anova.fTreatments, critical));
    lines.push_back(table.Start("Error", anova.errorDf, ss.error, anova.msError));
    lines.push_back(rule);
    lines.push_back(" " + PadRight("TOTAL", 15) + TableCell(std::to_string(n * n - 1), 12) + table.Number(ss.total));
    lines.push_back("");
    lines.push_back(" *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico");
    return lines;
}

} // namespace ls
