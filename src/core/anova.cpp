/*
 * Splits the variation of a Latin square into rows, columns, treatments and error, either as a
 * printed report or as bare figures. Both entry points draw on the same sums of squares, so their
 * figures agree for the same layout. The report assumes the cyclic layout and ends early when the
 * error variance is zero or NaN, whereas the table takes the caller's layout and leaves that check
 * to the caller. No state is kept between calls.
 */
#include "core/anova.h"

#include "core/distributions.h"
#include "core/format.h"

#include <cmath>
#include <string>
#include <vector>

namespace ls {

namespace {

// Sums of squared deviations, not yet divided by degrees of freedom; the treatment totals are kept
// so that means can be formed without a second pass.
struct SumsOfSquares {
    double rows = 0.0;
    double columns = 0.0;
    double treatments = 0.0;
    double total = 0.0;
    double error = 0.0;
    std::vector<double> treatmentTotals; // [t - 1]
};

// The order of every sum below is fixed: the printed figures of nearly
// additive squares depend on how the rounding errors fall.
SumsOfSquares ComputeSumsOfSquares(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    double grand = 0.0;
    double squares = 0.0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const double y = sample.y(i, j);
            grand = grand + y;
            squares = squares + y * y;
        }
    // The part of the raw squares due to the overall mean, subtracted from each sum below. With n
    // = 3 and every observation 2, grand is 18 and the correction 324 / 9 = 36, equal to the raw
    // squares, so the total comes out 0.
    const double correction = grand * grand / (n * n);

    double rowSquares = 0.0;
    for (int i = 1; i <= n; ++i) {
        double row = 0.0;
        for (int j = 1; j <= n; ++j)
            row = row + sample.y(i, j);
        rowSquares = rowSquares + row * row;
    }

    double columnSquares = 0.0;
    for (int j = 1; j <= n; ++j) {
        double column = 0.0;
        for (int i = 1; i <= n; ++i)
            column = column + sample.y(i, j);
        columnSquares = columnSquares + column * column;
    }

    // Treatments are numbered from 1, so slot 0 stays unused and is dropped when the totals are
    // copied out.
    std::vector<double> treatment(n + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            treatment[layout.At(i, j)] += sample.y(i, j);
    double treatmentSquares = 0.0;
    for (int t = 1; t <= n; ++t)
        treatmentSquares = treatmentSquares + treatment[t] * treatment[t];

    SumsOfSquares ss;
    ss.rows = rowSquares / n - correction;
    ss.columns = columnSquares / n - correction;
    ss.treatments = treatmentSquares / n - correction;
    ss.total = squares - correction;
    // The error is what remains after subtraction, not a sum of squared residuals, so for a nearly
    // additive square it is mostly rounding and may even fall slightly below 0.
    ss.error = ss.total - ss.rows - ss.columns - ss.treatments;
    ss.treatmentTotals.assign(treatment.begin() + 1, treatment.end());
    return ss;
}

std::string Blanks(int count) { return std::string(count, ' '); }

// Lays out the report's fixed-width rows; n serves only to give the degrees of freedom shared by
// the three sources.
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

    std::string SourceLine(const char* label, double ss, double ms, double msError, double critical) const
    {
        // The divisor must not be zero, which the caller settles before any row is written.
        const double f = ms / msError;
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

ReportLines ClassicalAnova(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator)
{
    const SumsOfSquares ss = ComputeSumsOfSquares(sample, TreatmentLayout::Cyclic(n));
    const int sourceDf = n - 1;
    // What is left of n * n - 1 after three sources of n - 1 each: for n = 4, 15 - 9 = 6. At n = 2
    // it is 0, so the mean square below divides by zero.
    const int errorDf = (n - 1) * (n - 2);
    const double msRows = ss.rows / sourceDf;
    const double msColumns = ss.columns / sourceDf;
    const double msTreatments = ss.treatments / sourceDf;
    const double msError = ss.error / errorDf;

    ReportLines lines;
    lines.push_back(Blanks(17) + "Análisis de Covarianza (Enfoque Clásico)" + Blanks(17));
    lines.push_back(" ");
    // Must come before any F ratio is formed. The comparison is exact, so a tiny rounding
    // remainder still counts as an error variance; NaN covers 0 / 0.
    if (msError == 0.0 || std::isnan(msError)) {
        lines.push_back("**** EXCEPCION : La varianza del error es 0, no se pueden calcular estadísticas. "
                        "La hipótesis se rechaza con alpha = 0");
        return lines;
    }

    // One critical value serves all three sources because they share the same degrees of freedom.
    // The quantile is lower-tail, so alpha = 0.05 asks for the 0.95 point.
    const double critical = FQuantile(1.0 - alpha, sourceDf, errorDf);
    const TableWriter table(n, decimalSeparator);
    const std::string rule(75, '-');

    lines.push_back("Fuentes de" + Blanks(4) + "Grados de" + Blanks(5) + "Suma de" + Blanks(4) + "Varianzas"
                    + Blanks(4) + "Estadística" + Blanks(5) + "Valor" + Blanks(1));
    lines.push_back("Variación" + Blanks(5) + "Libertad" + Blanks(5) + "Cuadrados" + Blanks(21) + "F" + Blanks(9)
                    + "F(" + FloatToStr(alpha, decimalSeparator) + ")");
    lines.push_back(rule);
    lines.push_back(table.SourceLine("Filas", ss.rows, msRows, msError, critical));
    lines.push_back(table.SourceLine("Columnas", ss.columns, msColumns, msError, critical));
    lines.push_back(table.SourceLine("Tratamientos", ss.treatments, msTreatments, msError, critical));
    lines.push_back(table.Start("Error", errorDf, ss.error, msError));
    lines.push_back(rule);
    // The leading blank plus 15 columns matches the 16-column label of the other rows, keeping the
    // figures aligned.
    lines.push_back(" " + PadRight("TOTAL", 15) + PadRight(std::to_string(n * n - 1), 2) + Blanks(10)
                    + table.Number(ss.total));
    lines.push_back("");
    lines.push_back(" *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico");
    return lines;
}

// A zero error mean square is passed through: F then becomes infinite or NaN, and callers must be
// ready for it. Each treatment occurs n times in the square, hence the division of its total by n.
AnovaTable ComputeAnova(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const SumsOfSquares ss = ComputeSumsOfSquares(sample, layout);
    AnovaTable table;
    table.sourceDf = n - 1;
    table.errorDf = (n - 1) * (n - 2);
    table.msTreatments = ss.treatments / table.sourceDf;
    table.msError = ss.error / table.errorDf;
    table.fTreatments = table.msTreatments / table.msError;
    for (const double total : ss.treatmentTotals)
        table.treatmentMeans.push_back(total / n);
    return table;
}

} // namespace ls
