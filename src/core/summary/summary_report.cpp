#include "core/summary/summary_report.h"

#include "core/summary/least_squares_summary.h"
#include "core/summary/letter_groups.h"
#include "core/text/document.h"
#include "core/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ls {

namespace {

constexpr const char* kUndefined = "no definido";

// Figures in the data's units, to four decimals.
std::string InUnits(double x, char separator) { return FourDecimals(x, separator); }

// Ratios, statistics and p-values, to four significant digits.
std::string Figure(double x, char separator) { return FourSignificant(x, separator); }

std::string Label(const std::vector<std::string>& labels, int t)
{
    return labels.empty() ? std::to_string(t) : labels[t - 1];
}

const std::vector<int> kMeanWidths{16, 16, 16};
const std::vector<int> kResidualWidths{6, 9, 14, 14, 14};
const std::vector<int> kSquareResidualWidths{9, 6, 9, 14, 14, 14};

std::string Plot(const PlotResidual& p, bool squares)
{
    return (squares ? "cuadrado " + std::to_string(p.square) + ", " : std::string()) + "fila " +
           std::to_string(p.row) + ", columna " + std::to_string(p.column);
}

struct Writer {
    double alpha;
    char separator;

    std::string AtAlpha() const { return "Con alpha = " + FloatToStr(alpha, separator); }

    ReportLines Efficiencies(const AnovaSummary& s) const
    {
        if (s.leastSquares)
            return {"Eficiencia relativa del cuadrado latino: " + std::string(kUndefined) +
                    " (se define para un cuadrado completo, sin parcelas perdidas)"};
        return {"Eficiencia relativa del cuadrado latino frente a",
                "  bloques completos al azar, con las filas como bloques: " +
                    Figure(s.efficiency.rowsAsBlocks, separator),
                "  bloques completos al azar, con las columnas como bloques: " +
                    Figure(s.efficiency.columnsAsBlocks, separator),
                "  un diseño completamente al azar: " + Figure(s.efficiency.completelyRandomized, separator)};
    }

    ReportLines Figures(const AnovaSummary& s) const
    {
        ReportLines lines{
                std::string(s.leastSquares ? "Media general de las parcelas observadas: " : "Media general: ") +
                    InUnits(s.grandMean, separator),
                "Raíz del cuadrado medio del error: " + InUnits(s.rootMse, separator),
                "Coeficiente de variación: " + (std::isfinite(s.cvPercent)
                                                    ? Figure(s.cvPercent, separator) + "%"
                                                    : std::string(kUndefined) + " (media general 0)"),
                "R²: " + Figure(s.rSquared, separator),
                "Eta² parcial de Tratamientos: " + Figure(s.etaSquaredPartial, separator),
                "Omega² de Tratamientos: " + Figure(s.omegaSquared, separator)};
        for (std::string& line : Efficiencies(s))
            lines.push_back(std::move(line));
        lines.push_back("");
        return lines;
    }

    std::string GroupsSentence(const AnovaSummary& s) const
    {
        const std::string at = "(alpha = " + FloatToStr(alpha, separator) + ").";
        if (!s.groupsBy.empty())
            return std::string(s.leastSquares ? "Medias de mínimos cuadrados; las que tienen una letra en común no "
                                                "difieren según "
                                              : "Las medias con una letra en común no difieren según ") +
                   s.groupsBy + " " + at;
        if (s.leastSquares)
            return "Medias de mínimos cuadrados; las que tienen una letra en común no difieren según Tukey-Kramer " + at;
        return "Las medias con una letra en común no difieren según Tukey " + at;
    }

    DocumentBlock Means(const AnovaSummary& s, const std::vector<std::string>& labels) const
    {
        std::vector<std::vector<std::string>> rows;
        for (const TreatmentMean& m : s.means)
            rows.push_back({Label(labels, m.treatment), InUnits(m.mean, separator),
                            InUnits(m.standardError, separator), m.group});
        return Table({"Tratamiento", "Media", "Error estándar", "Grupo"}, std::move(rows), kMeanWidths);
    }

    DocumentBlock Residuals(const Diagnostics& d) const
    {
        const bool squares = d.squares > 1;
        std::vector<std::vector<std::string>> rows;
        for (const PlotResidual& p : d.plots) {
            std::vector<std::string> row{std::to_string(p.row), std::to_string(p.column),
                                         InUnits(p.observed, separator), InUnits(p.fitted, separator),
                                         InUnits(p.residual, separator), Figure(p.standardized, separator)};
            if (squares)
                row.insert(row.begin(), std::to_string(p.square));
            rows.push_back(std::move(row));
        }
        std::vector<std::string> header{"Fila", "Columna", "Observado", "Ajustado", "Residuo", "Estandarizado"};
        if (squares)
            header.insert(header.begin(), "Cuadrado");
        return Table(std::move(header), std::move(rows), squares ? kSquareResidualWidths : kResidualWidths);
    }

    static std::string Outliers(const Diagnostics& d)
    {
        std::string outliers;
        for (const PlotResidual& p : d.outliers)
            outliers += (outliers.empty() ? "" : "; ") + Plot(p, d.squares > 1);
        return "Posibles valores atípicos (|residuo estandarizado| > 3): " +
               (outliers.empty() ? std::string("ninguno") : outliers) + ".";
    }

    std::string Verdict(double p, const char* differs, const char* holds) const
    {
        if (std::isnan(p))
            return "  No se puede calcular con estos datos.";
        return "  " + AtAlpha() + (Differs(p, alpha) ? differs : holds);
    }

    std::string F(const char* title, const FTestResult& t) const
    {
        return std::string(title) + ": F(" + std::to_string(t.df1) + "," + std::to_string(t.df2) +
               ") = " + Figure(t.f, separator) + ", p = " + Figure(t.pValue, separator);
    }

    ReportLines Checks(const Diagnostics& d) const
    {
        ReportLines lines;
        if (d.lost > 0)
            lines.push_back(d.lost == 1 ? "La parcela perdida no tiene residuo; las pruebas usan las parcelas observadas."
                                        : "Las " + std::to_string(d.lost) +
                                              " parcelas perdidas no tienen residuo; las pruebas usan las parcelas "
                                              "observadas.");
        ReportLines checks{Outliers(d),
                "Normalidad de los residuos (Shapiro-Wilk): W = " + Figure(d.shapiroWilk.w, separator) +
                    ", p = " + Figure(d.shapiroWilk.pValue, separator),
                Verdict(d.shapiroWilk.pValue,
                        " los residuos se apartan de la normal: las pruebas F y de Tukey son menos fiables.",
                        " nada indica que los residuos no sigan una normal."),
                F("No aditividad de Tukey", d.nonadditivity),
                Verdict(d.nonadditivity.pValue,
                        " los efectos de filas, columnas y tratamientos no parecen sumarse: puede convenir "
                        "transformar los datos (por ejemplo, con su logaritmo).",
                        " nada indica que los efectos de filas, columnas y tratamientos no se sumen."),
                F("Igualdad de varianzas entre tratamientos (Brown-Forsythe)", d.brownForsythe),
                Verdict(d.brownForsythe.pValue, " la variabilidad de los residuos difiere entre tratamientos.",
                        " nada indica que la variabilidad de los residuos difiera entre tratamientos.")};
        lines.insert(lines.end(), checks.begin(), checks.end());
        return lines;
    }
};

} // namespace

PaperFigures SummariseAnalysis(const LatinSquareSample& sample, const TreatmentLayout& layout,
                               const AnovaTable& anova, double alpha)
{
    const int n = layout.Size();
    const std::vector<TukeyComparison> comparisons =
        TukeyHsd(anova.treatmentMeans, n, anova.msError, anova.errorDf, alpha);
    return {Summarise(anova, n, comparisons, alpha), Diagnose(sample, layout)};
}

PaperFigures SummariseFieldAnalysis(const LinearFit& fit, const std::vector<FieldSquare>& squares, double alpha)
{
    const std::vector<TukeyComparison> comparisons =
        fit.msError > 0.0 ? LeastSquaresComparisons(fit, alpha) : std::vector<TukeyComparison>{};
    return {SummariseLeastSquares(fit, comparisons, alpha), DiagnoseLeastSquares(fit, squares)};
}

Document SummaryDocument(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator)
{
    const Writer writer{alpha, decimalSeparator};
    return {Heading("Resumen"),
            Paragraphs(writer.Figures(figures.summary)),
            writer.Means(figures.summary, labels),
            Paragraphs({writer.GroupsSentence(figures.summary), ""}),
            Heading("Diagnóstico"),
            writer.Residuals(figures.diagnostics),
            Paragraphs(writer.Checks(figures.diagnostics))};
}

ReportLines SummaryBlock(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator)
{
    return TextLines(SummaryDocument(figures, labels, alpha, decimalSeparator));
}

} // namespace ls
