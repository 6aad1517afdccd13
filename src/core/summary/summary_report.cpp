#include "core/summary/summary_report.h"

#include "core/summary/letter_groups.h"
#include "core/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ls {

namespace {

constexpr const char* kUndefined = "no definido";

// Figures in the data's units, to four decimals.
std::string InUnits(double x, char separator)
{
    if (!std::isfinite(x))
        return kUndefined;
    const double rounded = std::round(x * 1e4) / 1e4;
    return FloatToStr(rounded == 0.0 ? 0.0 : rounded, separator);
}

// Ratios, statistics and p-values, to four significant digits.
std::string Figure(double x, char separator)
{
    if (!std::isfinite(x))
        return kUndefined;
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", x);
    return FloatToStr(std::strtod(text, nullptr), separator);
}

std::string Label(const std::vector<std::string>& labels, int t)
{
    return labels.empty() ? std::to_string(t) : labels[t - 1];
}

// Fields padded to their widths, the last one as it stands.
std::string Row(const std::vector<std::string>& fields, const std::vector<int>& widths)
{
    std::string line;
    for (std::size_t k = 0; k < fields.size(); ++k)
        line += k + 1 < fields.size() ? PadRight(fields[k], widths[k]) : fields[k];
    return line;
}

const std::vector<int> kMeanWidths{16, 16, 16};
const std::vector<int> kResidualWidths{6, 9, 14, 14, 14};

struct Writer {
    ReportLines& lines;
    double alpha;
    char separator;

    std::string AtAlpha() const { return "Con alpha = " + FloatToStr(alpha, separator); }

    void Figures(const AnovaSummary& s)
    {
        lines.push_back("Media general: " + InUnits(s.grandMean, separator));
        lines.push_back("Raíz del cuadrado medio del error: " + InUnits(s.rootMse, separator));
        lines.push_back("Coeficiente de variación: " +
                        (std::isfinite(s.cvPercent) ? Figure(s.cvPercent, separator) + "%"
                                                    : std::string(kUndefined) + " (media general 0)"));
        lines.push_back("R²: " + Figure(s.rSquared, separator));
        lines.push_back("Eta² parcial de Tratamientos: " + Figure(s.etaSquaredPartial, separator));
        lines.push_back("Omega² de Tratamientos: " + Figure(s.omegaSquared, separator));
        lines.push_back("Eficiencia relativa del cuadrado latino frente a");
        lines.push_back("  bloques completos al azar, con las filas como bloques: " +
                        Figure(s.efficiency.rowsAsBlocks, separator));
        lines.push_back("  bloques completos al azar, con las columnas como bloques: " +
                        Figure(s.efficiency.columnsAsBlocks, separator));
        lines.push_back("  un diseño completamente al azar: " + Figure(s.efficiency.completelyRandomized, separator));
    }

    void Means(const AnovaSummary& s, const std::vector<std::string>& labels)
    {
        lines.push_back("");
        lines.push_back(Row({"Tratamiento", "Media", "Error estándar", "Grupo"}, kMeanWidths));
        for (const TreatmentMean& m : s.means)
            lines.push_back(Row({Label(labels, m.treatment), InUnits(m.mean, separator),
                                 InUnits(m.standardError, separator), m.group},
                                kMeanWidths));
        lines.push_back("Las medias con una letra en común no difieren según Tukey (alpha = " +
                        FloatToStr(alpha, separator) + ").");
    }

    void Residuals(const Diagnostics& d)
    {
        lines.push_back(Row({"Fila", "Columna", "Observado", "Ajustado", "Residuo", "Estandarizado"}, kResidualWidths));
        for (const PlotResidual& p : d.plots)
            lines.push_back(Row({std::to_string(p.row), std::to_string(p.column), InUnits(p.observed, separator),
                                 InUnits(p.fitted, separator), InUnits(p.residual, separator),
                                 Figure(p.standardized, separator)},
                                kResidualWidths));
        std::string outliers;
        for (const PlotResidual& p : d.outliers)
            outliers += (outliers.empty() ? "" : "; ") + std::string("fila ") + std::to_string(p.row) +
                        ", columna " + std::to_string(p.column);
        lines.push_back("Posibles valores atípicos (|residuo estandarizado| > 3): " +
                        (outliers.empty() ? std::string("ninguno") : outliers) + ".");
    }

    void Verdict(double p, const char* differs, const char* holds)
    {
        if (std::isnan(p))
            lines.push_back("  No se puede calcular con estos datos.");
        else
            lines.push_back("  " + AtAlpha() + (Differs(p, alpha) ? differs : holds));
    }

    void F(const char* title, const FTestResult& t)
    {
        lines.push_back(std::string(title) + ": F(" + std::to_string(t.df1) + "," + std::to_string(t.df2) +
                        ") = " + Figure(t.f, separator) + ", p = " + Figure(t.pValue, separator));
    }

    void Checks(const Diagnostics& d)
    {
        lines.push_back("Normalidad de los residuos (Shapiro-Wilk): W = " + Figure(d.shapiroWilk.w, separator) +
                        ", p = " + Figure(d.shapiroWilk.pValue, separator));
        Verdict(d.shapiroWilk.pValue,
                " los residuos se apartan de la normal: las pruebas F y de Tukey son menos fiables.",
                " nada indica que los residuos no sigan una normal.");
        F("No aditividad de Tukey", d.nonadditivity);
        Verdict(d.nonadditivity.pValue,
                " los efectos de filas, columnas y tratamientos no parecen sumarse: puede convenir transformar "
                "los datos (por ejemplo, con su logaritmo).",
                " nada indica que los efectos de filas, columnas y tratamientos no se sumen.");
        F("Igualdad de varianzas entre tratamientos (Brown-Forsythe)", d.brownForsythe);
        Verdict(d.brownForsythe.pValue, " la variabilidad de los residuos difiere entre tratamientos.",
                " nada indica que la variabilidad de los residuos difiera entre tratamientos.");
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

ReportLines SummaryBlock(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator)
{
    ReportLines lines;
    Writer writer{lines, alpha, decimalSeparator};
    lines.push_back("Resumen");
    writer.Figures(figures.summary);
    writer.Means(figures.summary, labels);
    lines.push_back("");
    lines.push_back("Diagnóstico");
    writer.Residuals(figures.diagnostics);
    writer.Checks(figures.diagnostics);
    return lines;
}

} // namespace ls
