/*
 * Condenses an analysis of variance into a summary and a set of residual checks, then words both
 * as report text. SummariseAnalysis serves a complete square and SummariseFieldAnalysis a
 * least-squares fit; both return PaperFigures, so the rendering half does not depend on which one
 * ran. SummaryDocument hands those figures to a Writer, whose methods build sentences through Say
 * and tables through Table, and SummaryBlock flattens the same document into lines. The figures
 * are computed first with some alpha and rendered later with an alpha passed again; the two must
 * be equal, because nothing compares them.
 */
#include "core/summary/summary_report.h"

#include "core/summary/least_squares_summary.h"
#include "core/summary/letter_groups.h"
#include "core/text/document.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ls {

namespace {

// Figures in the data's units, to four decimals.
std::string InUnits(double x, char separator, Language language) { return FourDecimals(x, separator, language); }

// Ratios, statistics and p-values, to four significant digits.
std::string Figure(double x, char separator, Language language)
{
    return FourSignificant(x, separator, language);
}

// Treatments count from 1 and the vector from 0, so t = 1 reads labels[0]. A list that is not
// empty must reach t, since the index is not checked; an empty list gives the number itself.
std::string Label(const std::vector<std::string>& labels, int t)
{
    return labels.empty() ? std::to_string(t) : labels[t - 1];
}

// Widths go by column position, so they must follow the order of the headings in Means and
// Residuals. The last column has no entry when the table is at its full width: Grupo in the first
// list, Estandarizado in the other two. The list for several squares is the residual list with one
// width put in front, for Cuadrado.
const std::vector<int> kMeanWidths{16, 16, 16};
const std::vector<int> kResidualWidths{6, 9, 14, 14, 14};
const std::vector<int> kSquareResidualWidths{9, 6, 9, 14, 14, 14};

std::string Plot(const PlotResidual& p, bool squares, Language language)
{
    // The square always goes first in the list, even when it is not printed. That is why the
    // shorter pattern starts at {2}: for square 1, row 3, column 2 it reads figures 2 and 3 and
    // gives "fila 3, columna 2". Its English entry has to keep the numbers 2 and 3 as well.
    const std::vector<std::string> figures{std::to_string(p.square), std::to_string(p.row), std::to_string(p.column)};
    return squares ? Say(language, "cuadrado {}, fila {}, columna {}", figures)
                   : Say(language, "fila {2}, columna {3}", figures);
}

// Holds the settings that all the sentences of one report share, so that the methods take only the
// figures. SummaryDocument fills it by position, so the order of the three fields is part of that
// call.
struct Writer {
    // Printed beside the letters and compared with the p-values of the checks. It has to be the
    // level the comparisons were made with, or the sentence about the letters would name another
    // one.
    double alpha;
    char separator;
    Language language;

    std::string Undefined() const { return Say(language, "no definido"); }

    ReportLines Efficiencies(const AnovaSummary& s) const
    {
        // Carryover is asked first, so an analysis that is both a carryover one and a
        // least-squares one gets the reason about the residual effect, not the one about lost
        // plots. Both early returns give one line where the full case gives four.
        if (s.carryover)
            return {Say(language,
                        "Eficiencia relativa del cuadrado latino: {} (se define sin efecto residual; la eficiencia "
                        "del diseño frente al efecto residual está en el informe de la prueba)",
                        {Undefined()})};
        if (s.leastSquares)
            return {Say(language,
                        "Eficiencia relativa del cuadrado latino: {} (se define para un cuadrado completo, sin "
                        "parcelas perdidas)",
                        {Undefined()})};
        return {Say(language, "Eficiencia relativa del cuadrado latino frente a"),
                Say(language, "  bloques completos al azar, con las filas como bloques: {}",
                    {Figure(s.efficiency.rowsAsBlocks, separator, language)}),
                Say(language, "  bloques completos al azar, con las columnas como bloques: {}",
                    {Figure(s.efficiency.columnsAsBlocks, separator, language)}),
                Say(language, "  un diseño completamente al azar: {}",
                    {Figure(s.efficiency.completelyRandomized, separator, language)})};
    }

    // Omega² estimates a share of variance, which cannot be negative; a
    // negative estimate (treatments that explain less than chance would) is
    // reported as 0 with a note, the usual convention for a negative
    // estimate of a variance component (Kirk, R. E., 1995, Experimental
    // Design, 3rd ed., Brooks/Cole). The JSON keeps the estimate itself.
    std::string Omega(double omega) const
    {
        // An estimate of -0.03 prints the note and 0.03 prints as a figure. NaN is not below 0, so
        // it goes on to Figure and is not reported as 0.
        if (omega < 0.0)
            return Say(language, "0 (estimación negativa, se informa 0)");
        return Figure(omega, separator, language);
    }

    std::string Variation(const AnovaSummary& s) const
    {
        // A coefficient that is not finite marks one that is undefined, and the general mean then
        // tells which reason to print. SummariseAnalysis relies on this: it sets only finite
        // coefficients to 0, so the reason survives for data without error variance.
        if (std::isfinite(s.cvPercent))
            return Figure(s.cvPercent, separator, language) + "%";
        return s.grandMean == 0.0 ? Say(language, "{} (media general 0)", {Undefined()})
                                  : Say(language, "{} (media general negativa)", {Undefined()});
    }

    ReportLines Figures(const AnovaSummary& s) const
    {
        const std::string mean = InUnits(s.grandMean, separator, language);
        // Only the label of the mean depends on the kind of analysis: with least squares it says
        // that the mean is of the observed plots, so a reader does not take it for the mean of a
        // complete square.
        ReportLines lines{
                s.leastSquares ? Say(language, "Media general de las parcelas observadas: {}", {mean})
                               : Say(language, "Media general: {}", {mean}),
                // Four significant digits: four decimals would print 0
                // beside a coefficient of variation that is not.
                Say(language, "Raíz del cuadrado medio del error: {}", {Figure(s.rootMse, separator, language)}),
                Say(language, "Coeficiente de variación: {}", {Variation(s)}),
                "R²: " + Figure(s.rSquared, separator, language),
                Say(language, "Eta² parcial de Tratamientos: {}", {Figure(s.etaSquaredPartial, separator, language)}),
                Say(language, "Omega² de Tratamientos: {}", {Omega(s.omegaSquared)})};
        // The vector returned by Efficiencies lives until the loop ends, so its lines can be moved
        // out instead of copied.
        for (std::string& line : Efficiencies(s))
            lines.push_back(std::move(line));
        // The empty line sets the figures apart from the table of means that SummaryDocument puts
        // next.
        lines.push_back("");
        return lines;
    }

    std::string GroupsSentence(const AnovaSummary& s) const
    {
        // Asks the same question as Means does for its column, so the sentence about letters
        // appears exactly when the letters do.
        if (!Grouped(s))
            return Say(language, "Sin varianza del error no hay comparaciones de Tukey ni grupos de medias.");
        const std::string level = Level();
        // A method named in groupsBy wins. Only when that is empty does the kind of analysis
        // decide: Tukey-Kramer for least squares, Tukey otherwise.
        const std::string method = !s.groupsBy.empty() ? s.groupsBy : s.leastSquares ? "Tukey-Kramer" : "Tukey";
        if (s.leastSquares)
            return Say(language,
                       "Medias de mínimos cuadrados; las que tienen una letra en común no difieren según {} "
                       "(alpha = {}).",
                       {method, level});
        return Say(language, "Las medias con una letra en común no difieren según {} (alpha = {}).", {method, level});
    }

    // Without an error variance Tukey forms no groups: the column of
    // letters is left out rather than shown empty.
    static bool Grouped(const AnovaSummary& s)
    {
        // One mean without a letter is enough to drop the whole column, so the table never has a
        // gap in it. No means at all also counts as not grouped, which the loop alone would let
        // through.
        for (const TreatmentMean& m : s.means)
            if (m.group.empty())
                return false;
        return !s.means.empty();
    }

    DocumentBlock Means(const AnovaSummary& s, const std::vector<std::string>& labels) const
    {
        // Decided once for the rows and the heading together: both get a fourth cell or neither
        // does, so the cells stay under their headings.
        const bool grouped = Grouped(s);
        std::vector<std::vector<std::string>> rows;
        for (const TreatmentMean& m : s.means) {
            rows.push_back({Label(labels, m.treatment), InUnits(m.mean, separator, language),
                            InUnits(m.standardError, separator, language)});
            if (grouped)
                rows.back().push_back(m.group);
        }
        std::vector<std::string> header{Say(language, "Tratamiento"), Say(language, "Media"),
                                        Say(language, "Error estándar")};
        if (grouped)
            header.push_back(Say(language, "Grupo"));
        return Table(std::move(header), std::move(rows), kMeanWidths);
    }

    DocumentBlock Residuals(const Diagnostics& d) const
    {
        // Diagnostics of a single square leave the square out, both here and in the list of
        // outliers, where it would repeat the same number.
        const bool squares = d.squares > 1;
        std::vector<std::vector<std::string>> rows;
        for (const PlotResidual& p : d.plots) {
            std::vector<std::string> row{std::to_string(p.row), std::to_string(p.column),
                                         InUnits(p.observed, separator, language), InUnits(p.fitted, separator, language),
                                         InUnits(p.residual, separator, language), Figure(p.standardized, separator, language)};
            // The square is put in front of a row already built, and the heading below gets the
            // same treatment. With two squares, row 3 and column 2 of square 2 starts 2, 3, 2
            // under Cuadrado, Fila, Columna. Changing one insertion without the other would shift
            // the cells against their headings.
            if (squares)
                row.insert(row.begin(), std::to_string(p.square));
            rows.push_back(std::move(row));
        }
        std::vector<std::string> header{Say(language, "Fila"),     Say(language, "Columna"),
                                        Say(language, "Observado"), Say(language, "Ajustado"),
                                        Say(language, "Residuo"),   Say(language, "Estandarizado")};
        if (squares)
            header.insert(header.begin(), Say(language, "Cuadrado"));
        // The choice of widths must follow the same flag as the insertions, because the extra
        // column comes first and moves the others along by one.
        return Table(std::move(header), std::move(rows), squares ? kSquareResidualWidths : kResidualWidths);
    }

    std::string Outliers(const Diagnostics& d) const
    {
        // The limit of 3 is only wording here: the plots come already chosen in d.outliers, so a
        // change of limit there needs a change of this text and of its English entry. An empty
        // list prints "ninguno", also when SummariseAnalysis has cleared it.
        std::string outliers;
        for (const PlotResidual& p : d.outliers)
            outliers += (outliers.empty() ? "" : "; ") + Plot(p, d.squares > 1, language);
        return Say(language, "Posibles valores atípicos (|residuo estandarizado| > 3): {}.",
                   {outliers.empty() ? Say(language, "ninguno") : outliers});
    }

    std::string Level() const { return FloatToStr(alpha, separator); }

    // The conclusion of a check at alpha: `differs` where p is at most alpha,
    // `holds` otherwise.
    std::string Verdict(double p, const std::string& differs, const std::string& holds) const
    {
        // Tested before the comparison, so a p-value that could not be computed leads to neither
        // conclusion.
        if (std::isnan(p))
            return Say(language, "  No se puede calcular con estos datos.");
        return Differs(p, alpha) ? differs : holds;
    }

    std::string F(const std::string& title, const FTestResult& t) const
    {
        // With 2 and 6 degrees of freedom this reads "title: F(2,6) = ..., p = ...". The text is
        // joined here without a pattern, so only the title passes through the catalogue.
        return title + ": F(" + std::to_string(t.df1) + "," + std::to_string(t.df2) + ") = " +
               Figure(t.f, separator, language) + ", p = " + Figure(t.pValue, separator, language);
    }

    // Each test gives a line with its statistic and a line with its conclusion or the reason for
    // having none. Too few error degrees of freedom silence Shapiro-Wilk and Brown-Forsythe, but
    // not the test of nonadditivity, which falls back on Verdict when its p-value is NaN.
    ReportLines Checks(const Diagnostics& d) const
    {
        ReportLines lines;
        if (d.lost > 0)
            lines.push_back(
                d.lost == 1
                    ? Say(language, "La parcela perdida no tiene residuo; las pruebas usan las parcelas observadas.")
                    : Say(language,
                          "Las {} parcelas perdidas no tienen residuo; las pruebas usan las parcelas observadas.",
                          {std::to_string(d.lost)}));
        const bool judges = d.errorDf >= kFewestErrorDfToJudge;
        const std::vector<std::string> few{std::to_string(d.errorDf), std::to_string(kFewestErrorDfToJudge)};
        // Made once because two tests may need it. The singular is a separate pattern since the
        // noun changes with the number; both take the degrees of freedom first and the minimum
        // second.
        const std::string tooFew =
            d.errorDf == 1 ? Say(language,
                                 "  No se puede juzgar con {} grado de libertad del error (hacen falta al menos {}); "
                                 "no se saca conclusión.",
                                 few)
                           : Say(language,
                                 "  No se puede juzgar con {} grados de libertad del error (hacen falta al menos {}); "
                                 "no se saca conclusión.",
                                 few);
        lines.push_back(Outliers(d));
        if (!judges) {
            lines.push_back(Say(language, "Normalidad de los residuos (Shapiro-Wilk): no se juzga"));
            lines.push_back(tooFew);
        } else if (static_cast<int>(d.plots.size()) > kMostShapiroWilkObservations) {
            lines.push_back(Say(language, "Normalidad de los residuos (Shapiro-Wilk): no se calcula"));
            lines.push_back(Say(language, "  La prueba está definida para {} observaciones como mucho; hay {} residuos.",
                                {std::to_string(kMostShapiroWilkObservations), std::to_string(d.plots.size())}));
        } else {
            lines.push_back(Say(language, "Normalidad de los residuos (Shapiro-Wilk): W = {}, p = {}",
                                {Figure(d.shapiroWilk.w, separator, language), Figure(d.shapiroWilk.pValue, separator, language)}));
            // Both conclusions are worded before the call and Verdict returns one of them, or
            // neither for NaN, so each text must stand as a full line of its own.
            lines.push_back(Verdict(d.shapiroWilk.pValue,
                                    Say(language,
                                        "  Con alpha = {} los residuos se apartan de la normal: las pruebas F y de "
                                        "Tukey son menos fiables.",
                                        {Level()}),
                                    Say(language, "  Con alpha = {} nada indica que los residuos no sigan una normal.",
                                        {Level()})));
        }
        lines.push_back(F(Say(language, "No aditividad de Tukey"), d.nonadditivity));
        lines.push_back(Verdict(d.nonadditivity.pValue,
                                Say(language,
                                    "  Con alpha = {} los efectos de filas, columnas y tratamientos no parecen "
                                    "sumarse: puede convenir transformar los datos (por ejemplo, con su logaritmo).",
                                    {Level()}),
                                Say(language,
                                    "  Con alpha = {} nada indica que los efectos de filas, columnas y tratamientos "
                                    "no se sumen.",
                                    {Level()})));
        if (!judges) {
            lines.push_back(Say(language, "Igualdad de varianzas entre tratamientos (Brown-Forsythe): no se juzga"));
            lines.push_back(tooFew);
        } else {
            lines.push_back(F(Say(language, "Igualdad de varianzas entre tratamientos (Brown-Forsythe)"),
                              d.brownForsythe));
            lines.push_back(Verdict(d.brownForsythe.pValue,
                                    Say(language,
                                        "  Con alpha = {} la variabilidad de los residuos difiere entre tratamientos.",
                                        {Level()}),
                                    Say(language,
                                        "  Con alpha = {} nada indica que la variabilidad de los residuos difiera "
                                        "entre tratamientos.",
                                        {Level()})));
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
    // Summarise takes the comparisons made just above with the same alpha, while Diagnose works
    // from the sample and layout and needs no level.
    PaperFigures figures{Summarise(anova, n, comparisons, alpha), Diagnose(sample, layout)};
    // Where the table judges the error variance to be 0, what is left of the
    // residuals is rounding: the summary says 0 and scales nothing by it, so
    // that no line contradicts the table (a root mean square of 0 beside a
    // coefficient of variation that is not, residuals standardized by
    // rounding, efficiencies of 1e14).
    if (!HasErrorVariance(anova) && !std::isnan(anova.ss.total)) {
        AnovaSummary& summary = figures.summary;
        summary.rootMse = 0.0;
        // A coefficient that is already undefined stays so, and Variation can still say that the
        // mean is 0 or negative.
        if (std::isfinite(summary.cvPercent))
            summary.cvPercent = 0.0;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN rather than 0, since a ratio to an error variance of 0 has no value.
        summary.efficiency = {nan, nan, nan};
        for (PlotResidual& p : figures.diagnostics.plots)
            p.standardized = nan;
        // These were picked by the standardized residuals that have just been discarded, so
        // keeping them would name plots as outliers on the strength of rounding.
        figures.diagnostics.outliers.clear();
    }
    return figures;
}

PaperFigures SummariseFieldAnalysis(const LinearFit& fit, const std::vector<FieldSquare>& squares, double alpha)
{
    // Without an error variance there is nothing to compare the means by, so an empty list goes on
    // to SummariseLeastSquares and LeastSquaresComparisons is not called.
    const std::vector<TukeyComparison> comparisons =
        fit.errorVariance ? LeastSquaresComparisons(fit, alpha) : std::vector<TukeyComparison>{};
    return {SummariseLeastSquares(fit, comparisons, alpha), DiagnoseLeastSquares(fit, squares)};
}

Document SummaryDocument(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator, Language language)
{
    // The alpha given here only words and judges; it does not regroup the means. To report at
    // another level, make the figures again with that level first.
    const Writer writer{alpha, decimalSeparator, language};
    return {Heading(Say(language, "Resumen")),
            Paragraphs(writer.Figures(figures.summary)),
            writer.Means(figures.summary, labels),
            Paragraphs({writer.GroupsSentence(figures.summary), ""}),
            Heading(Say(language, "Diagnóstico")),
            writer.Residuals(figures.diagnostics),
            Paragraphs(writer.Checks(figures.diagnostics))};
}

ReportLines SummaryBlock(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator, Language language)
{
    // Goes through the document instead of wording anything itself, so the report pane and the
    // document cannot come to say different things.
    return TextLines(SummaryDocument(figures, labels, alpha, decimalSeparator, language));
}

} // namespace ls
