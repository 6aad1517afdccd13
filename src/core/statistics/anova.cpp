#include "core/statistics/anova.h"

#include "core/statistics/distributions.h"
#include "core/text/format.h"

#include <cmath>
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

// The treatment totals under the layout, and with them every sum of squares.
Totals ComputeTotals(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    Totals totals;
    totals.treatment.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            totals.treatment[layout.At(i, j)] += sample.y(i, j);
    totals.ss = WithTreatmentTotals(LayoutFreeSums(sample, n), totals.treatment.data(), n);
    return totals;
}

std::string Blanks(int count) { return std::string(count, ' '); }

class TableWriter {
public:
    TableWriter(int n, char separator) : n_(n), separator_(separator) {}

    std::string Number(double x) const { return PadRight(FormatFloat("#.##", x, separator_), 7); }

    // Columns 1-47: label, degrees of freedom, sum of squares, mean square.
    std::string Start(const char* label, int df, double ss, double ms) const
    {
        return PadRight(label, 16) + PadRight(std::to_string(df), 2) + Blanks(10) + Number(ss) + Blanks(5)
            + Number(ms);
    }

    std::string SourceLine(const char* label, double ss, double ms, double f, double critical) const
    {
        std::string line = Start(label, n_ - 1, ss, ms) + Blanks(6) + Number(f) + Blanks(6) + Number(critical);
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
    double grand = 0.0;
    double squares = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const double y = sample.y(i, j);
            grand = grand + y;
            squares = squares + y * y;
        }
    LayoutFreeSumsOfSquares sums;
    sums.correction = grand * grand / (n * n);
    const double rowSquares = SquaredLineTotals(n, [&sample](int i, int j) { return sample.y(i, j); });
    const double columnSquares = SquaredLineTotals(n, [&sample](int j, int i) { return sample.y(i, j); });
    sums.ss.rows = rowSquares / n - sums.correction;
    sums.ss.columns = columnSquares / n - sums.correction;
    sums.ss.total = squares - sums.correction;
    return sums;
}

SumsOfSquares WithTreatmentTotals(const LayoutFreeSumsOfSquares& free, const double* treatmentTotal, int n)
{
    double treatmentSquares = 0.0;
    for (int t = 1; t <= n; ++t)
        treatmentSquares = treatmentSquares + treatmentTotal[t] * treatmentTotal[t];
    SumsOfSquares ss = free.ss;
    ss.treatments = treatmentSquares / n - free.correction;
    ss.error = ss.total - ss.rows - ss.columns - ss.treatments;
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

bool HasErrorVariance(const AnovaTable& table) { return !(table.msError == 0.0 || std::isnan(table.msError)); }

TestVerdict TreatmentVerdict(const AnovaTable& table, double alpha)
{
    TestVerdict verdict;
    verdict.statistic = table.fTreatments;
    verdict.critical = FQuantile(1.0 - alpha, table.sourceDf, table.errorDf);
    verdict.reject = verdict.statistic > verdict.critical; // strict, and false for NaN
    return verdict;
}

AnovaTable ComputeAnova(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const Totals totals = ComputeTotals(sample, layout);
    AnovaTable table = AnovaFromSumsOfSquares(totals.ss, n);
    table.treatmentMeans.reserve(static_cast<std::size_t>(n));
    for (int t = 1; t <= n; ++t)
        table.treatmentMeans.push_back(totals.treatment[t] / n);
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
    lines.push_back(Blanks(17) + "Análisis de Covarianza (Enfoque Clásico)" + Blanks(17));
    lines.push_back(" ");
    if (!HasErrorVariance(anova)) {
        lines.push_back("**** EXCEPCION : La varianza del error es 0, no se pueden calcular estadísticas. "
                        "La hipótesis se rechaza con alpha = 0");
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
    lines.push_back(" " + PadRight("TOTAL", 15) + PadRight(std::to_string(n * n - 1), 2) + Blanks(10)
                    + table.Number(ss.total));
    lines.push_back("");
    lines.push_back(" *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico");
    return lines;
}

} // namespace ls
