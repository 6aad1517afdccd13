#include "core/summary/summary_report.h"

#include "core/summary/least_squares_summary.h"
#include "core/summary/letter_groups.h"
#include "core/text/document.h"
#include "core/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

    // Omega² estimates a share of variance, which cannot be negative; a
    // negative estimate (treatments that explain less than chance would) is
    // reported as 0 with a note, the usual convention for a negative
    // estimate of a variance component (Kirk, R. E., 1995, Experimental
    // Design, 3rd ed., Brooks/Cole). The JSON keeps the estimate itself.
    std::string Omega(double omega) const
    {
        if (omega < 0.0)
            return "0 (estimación negativa, se informa 0)";
        return Figure(omega, separator);
    }

    ReportLines Figures(const AnovaSummary& s) const
    {
        ReportLines lines{
                std::string(s.leastSquares ? "Media general de las parcelas observadas: " : "Media general: ") +
                    InUnits(s.grandMean, separator),
                // Four significant digits: four decimals would print 0
                // beside a coefficient of variation that is not.
                "Raíz del cuadrado medio del error: " + Figure(s.rootMse, separator),
                "Coeficiente de variación: " +
                    (std::isfinite(s.cvPercent) ? Figure(s.cvPercent, separator) + "%"
                     : s.grandMean == 0.0       ? std::string(kUndefined) + " (media general 0)"
                                                : std::string(kUndefined) + " (media general negativa)"),
                "R²: " + Figure(s.rSquared, separator),
                "Eta² parcial de Tratamientos: " + Figure(s.etaSquaredPartial, separator),
                "Omega² de Tratamientos: " + Omega(s.omegaSquared)};
        for (std::string& line : Efficiencies(s))
            lines.push_back(std::move(line));
        lines.push_back("");
        return lines;
    }

    std::string GroupsSentence(const AnovaSummary& s) const
    {
        if (!Grouped(s))
            return "Sin varianza del error no hay comparaciones de Tukey ni grupos de medias.";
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

    // Without an error variance Tukey forms no groups: the column of
    // letters is left out rather than shown empty.
    static bool Grouped(const AnovaSummary& s)
    {
        for (const TreatmentMean& m : s.means)
            if (m.group.empty())
                return false;
        return !s.means.empty();
    }

    DocumentBlock Means(const AnovaSummary& s, const std::vector<std::string>& labels) const
    {
        const bool grouped = Grouped(s);
        std::vector<std::vector<std::string>> rows;
        for (const TreatmentMean& m : s.means) {
            rows.push_back({Label(labels, m.treatment), InUnits(m.mean, separator),
                            InUnits(m.standardError, separator)});
            if (grouped)
                rows.back().push_back(m.group);
        }
        if (!grouped)
            return Table({"Tratamiento", "Media", "Error estándar"}, std::move(rows), kMeanWidths);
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
        const bool judges = d.errorDf >= kFewestErrorDfToJudge;
        const std::string tooFew = "  No se puede juzgar con " + std::to_string(d.errorDf) +
                                   (d.errorDf == 1 ? " grado" : " grados") +
                                   " de libertad del error (hacen falta al menos " +
                                   std::to_string(kFewestErrorDfToJudge) + "); no se saca conclusión.";
        lines.push_back(Outliers(d));
        if (!judges) {
            lines.push_back("Normalidad de los residuos (Shapiro-Wilk): no se juzga");
            lines.push_back(tooFew);
        } else if (static_cast<int>(d.plots.size()) > kMostShapiroWilkObservations) {
            lines.push_back("Normalidad de los residuos (Shapiro-Wilk): no se calcula");
            lines.push_back("  La prueba está definida para " + std::to_string(kMostShapiroWilkObservations) +
                            " observaciones como mucho; hay " + std::to_string(d.plots.size()) + " residuos.");
        } else {
            lines.push_back("Normalidad de los residuos (Shapiro-Wilk): W = " + Figure(d.shapiroWilk.w, separator) +
                            ", p = " + Figure(d.shapiroWilk.pValue, separator));
            lines.push_back(Verdict(d.shapiroWilk.pValue,
                                    " los residuos se apartan de la normal: las pruebas F y de Tukey son menos "
                                    "fiables.",
                                    " nada indica que los residuos no sigan una normal."));
        }
        lines.push_back(F("No aditividad de Tukey", d.nonadditivity));
        lines.push_back(Verdict(d.nonadditivity.pValue,
                                " los efectos de filas, columnas y tratamientos no parecen sumarse: puede convenir "
                                "transformar los datos (por ejemplo, con su logaritmo).",
                                " nada indica que los efectos de filas, columnas y tratamientos no se sumen."));
        if (!judges) {
            lines.push_back("Igualdad de varianzas entre tratamientos (Brown-Forsythe): no se juzga");
            lines.push_back(tooFew);
        } else {
            lines.push_back(F("Igualdad de varianzas entre tratamientos (Brown-Forsythe)", d.brownForsythe));
            lines.push_back(Verdict(d.brownForsythe.pValue,
                                    " la variabilidad de los residuos difiere entre tratamientos.",
                                    " nada indica que la variabilidad de los residuos difiera entre tratamientos."));
        }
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
    PaperFigures figures{Summarise(anova, n, comparisons, alpha), Diagnose(sample, layout)};
    // Where the table judges the error variance to be 0, what is left of the
    // residuals is rounding: the summary says 0 and scales nothing by it, so
    // that no line contradicts the table (a root mean square of 0 beside a
    // coefficient of variation that is not, residuals standardized by
    // rounding, efficiencies of 1e14).
    if (!HasErrorVariance(anova) && !std::isnan(anova.ss.total)) {
        AnovaSummary& summary = figures.summary;
        summary.rootMse = 0.0;
        if (std::isfinite(summary.cvPercent))
            summary.cvPercent = 0.0;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        summary.efficiency = {nan, nan, nan};
        for (PlotResidual& p : figures.diagnostics.plots)
            p.standardized = nan;
        figures.diagnostics.outliers.clear();
    }
    return figures;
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
