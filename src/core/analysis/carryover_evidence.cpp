/*
 * Fits a cross-over model with first-order carry-over and turns the fit into test evidence plus a
 * readable report in the chosen language. RunCarryoverTest drives it: it fits the model, hands the
 * fit to a Writer, and calls the Writer's sections in the order they appear in the report. The
 * verdict fields of the evidence come from the treatments source of the same fit, so report and
 * figures share one calculation. A fit without error variance ends early with an exception line in
 * place of the table and the later sections. The two refusal functions stand apart and only supply
 * texts for analyses that cannot take the carry-over.
 */
#include "core/analysis/carryover_evidence.h"

#include "core/linear_model/carryover.h"
#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <cmath>
#include <limits>

namespace ls {

namespace {

std::string Blanks(int count) { return std::string(count, ' '); }

// Four decimals read a figure; the p-values keep all their digits.
std::string Short(double x, char separator)
{
    // The comparison with 0.0 also matches negative zero, so a tiny negative figure loses its
    // sign: -0.00003 scales to -0.3, rounds to -0.0 and is passed on as plain 0.
    const double rounded = std::round(x * 1e4) / 1e4;
    return FloatToStr(rounded == 0.0 ? 0.0 : rounded, separator);
}

// A share as a percentage with two decimals: 0.909090 is "90.91".
std::string Percent(double share, char separator)
{
    return FloatToStr(std::round(share * 1e4) / 1e2, separator);
}

// "1 cuadrado", "2 cuadrados": the text of one, or the pattern of several.
std::string Count(Language language, int count, std::string_view one, std::string_view many)
{
    // Only exactly 1 takes the singular text; 0 goes through the plural pattern, as in "0
    // observaciones perdidas."
    return count == 1 ? Say(language, one) : Say(language, many, {std::to_string(count)});
}

// Row name of a source in the table. Treatments leave the switch and take the final return, so the
// function returns a label on every path while the switch still names each term it handles.
std::string SourceLabel(ModelTerm term, Language language)
{
    switch (term) {
    case ModelTerm::Squares:
        return Say(language, "Cuadrados");
    case ModelTerm::Rows:
        return Say(language, "Periodos");
    case ModelTerm::Columns:
        return Say(language, "Sujetos");
    case ModelTerm::Carryover:
        return Say(language, "Efecto residual");
    case ModelTerm::Treatments:
        break;
    }
    return Say(language, "Tratamientos");
}

// Formats one fit as report lines. Each section method appends to the caller's lines and changes
// nothing in the Writer, so the order of the calls alone fixes the layout. It keeps references to
// the fit and the labels, which must both outlive it, and the labels must hold an entry for each
// treatment from 1 to n.
class Writer {
public:
    Writer(const LinearFit& fit, const std::vector<std::string>& labels, double alpha, char separator,
           Language language)
        : fit_(fit), labels_(labels), alpha_(alpha), separator_(separator), language_(language)
    {
    }

    void WhatWasFitted(ReportLines& lines) const
    {
        // Each square brings its own n subjects, even when the periods are shared: 2 squares of
        // size 4 make 8 subjects.
        const int subjects = fit_.squares * fit_.n;
        std::string line = Say(language_, "Mínimos cuadrados con efecto residual de primer orden: filas = periodos, "
                                          "columnas = sujetos; ") +
                           Count(language_, subjects, "1 sujeto", "{} sujetos") + ", " +
                           Count(language_, fit_.squares, "1 cuadrado", "{} cuadrados");
        // With a single square, shared and separate periods are the same thing, so the remark is
        // added only from two squares on.
        if (fit_.squares > 1)
            line += " " + Say(language_, fit_.blocking.rows == Blocking::Shared ? "(periodos comunes)"
                                                                                 : "(periodos propios de cada cuadrado)");
        lines.push_back(line + ", " +
                        Count(language_, fit_.lost, "1 observación perdida.", "{} observaciones perdidas."));
        lines.push_back(Say(language_, "Efecto residual: el del tratamiento que el sujeto recibió en el periodo "
                                       "anterior (ninguno en el primero); sus efectos suman cero."));
        lines.push_back(Say(language_, "Cada suma de cuadrados está ajustada por las demás fuentes que no la "
                                       "contienen (tipo II): los tratamientos por el efecto residual y el efecto "
                                       "residual por los tratamientos."));
    }

    // Writes the analysis of variance table. Its sums of squares are each adjusted for other
    // sources, so the source rows and the error need not add up to the total row; a difference
    // there is not a rounding slip.
    void Table(ReportLines& lines) const
    {
        // The widths below come to 16 + 12 + 12 + 13 + 13 = 66, plus 7 from Number and 2 for the "
        // *" mark: 75, the length of the rule. Change them together.
        const std::string rule(75, '-');
        // The header of every least-squares table, in either language.
        lines.push_back(Say(language_, "Fuentes de    Grados de     Suma de    Varianzas    Estadística     Valor "));
        lines.push_back(Say(language_, "Variación     Libertad     Cuadrados                     F         F({})",
                            {FloatToStr(alpha_, separator_)}));
        lines.push_back(rule);
        for (const ModelSource& s : fit_.sources) {
            // The critical value is worked out per row because it depends on the source's own
            // degrees of freedom; with alpha 0.05 it is the 0.95 quantile of F.
            const double critical = FQuantile(1.0 - alpha_, s.df, fit_.errorDf);
            std::string line = PadRight(SourceLabel(s.term, language_), 16) + TableCell(std::to_string(s.df), 12) +
                               TableCell(TableFigure(s.ss, separator_), 12) +
                               TableCell(TableFigure(s.ms, separator_), 13) +
                               TableCell(TableFigure(s.f, separator_), 13) + Number(critical);
            if (s.f > critical) // strict, and false for NaN
                line += " *";
            lines.push_back(line);
        }
        lines.push_back(PadRight(Say(language_, "Error"), 16) + TableCell(std::to_string(fit_.errorDf), 12) +
                        TableCell(TableFigure(fit_.ssError, separator_), 12) + Number(fit_.msError));
        lines.push_back(rule);
        // The leading blank and a width of 15 fill the same 16 places as the other row names,
        // which keeps the figures aligned.
        lines.push_back(" " + PadRight(Say(language_, "TOTAL"), 15) + TableCell(std::to_string(fit_.totalDf), 12) +
                        Number(fit_.ssTotal));
        lines.push_back("");
        lines.push_back(Say(language_, " *  Fuente de Variación determinante por ser su Estadística mayor que el "
                                       "valor crítico"));
    }

    // Lists the fitted value for each lost plot. Without lost plots it adds nothing, not even the
    // heading.
    void Estimates(ReportLines& lines) const
    {
        if (fit_.lost == 0)
            return;
        lines.push_back("");
        lines.push_back(Say(language_, "Estimaciones de las observaciones perdidas (valores ajustados)"));
        lines.push_back(PadRight(Say(language_, "Cuadrado"), 10) + PadRight(Say(language_, "Periodo"), 9) +
                        PadRight(Say(language_, "Sujeto"), 8) + PadRight(Say(language_, "Tratamiento"), 14) +
                        Say(language_, "Estimación"));
        for (const FittedPlot& plot : fit_.plots)
            if (plot.lost)
                lines.push_back(PadRight(std::to_string(plot.square), 10) + PadRight(std::to_string(plot.row), 9) +
                                PadRight(std::to_string(plot.column), 8) +
                                PadRight(labels_[plot.treatment - 1], 14) + Short(plot.fitted, separator_));
    }

    // One row per treatment. Treatments are numbered from 1 while the labels and the means are
    // indexed from 0, hence t - 1.
    void Means(ReportLines& lines) const
    {
        lines.push_back("");
        lines.push_back(Say(language_, "Medias de mínimos cuadrados de los efectos directos (ajustadas por el "
                                       "efecto residual)"));
        lines.push_back(PadRight(Say(language_, "Tratamiento"), 14) + PadRight(Say(language_, "Media"), 14) +
                        Say(language_, "Error estándar"));
        for (int t = 1; t <= fit_.n; ++t)
            lines.push_back(PadRight(labels_[t - 1], 14) + PadRight(Short(fit_.means[t - 1].mean, separator_), 14) +
                            Short(fit_.means[t - 1].se, separator_));
    }

    // Writes the Tukey–Kramer intervals as given. The comparisons are passed in because they
    // belong to the evidence, not to the fit, so they must have been computed before this call.
    void Comparisons(ReportLines& lines, const std::vector<TukeyComparison>& comparisons) const
    {
        // Rounds the percentage to eight decimals, so that binary residue from 1 - alpha does not
        // reach the heading: alpha 0.05 gives 0.95, then 9500000000, then 95.
        const double confidence = std::round((1.0 - alpha_) * 1e10) / 1e8;
        lines.push_back("");
        lines.push_back(Say(language_, "Comparaciones de Tukey–Kramer de los efectos directos (intervalos "
                                       "simultáneos al {}%)",
                            {FloatToStr(confidence, separator_)}));
        lines.push_back(PadRight(Say(language_, "Par"), 20) + PadRight(Say(language_, "Diferencia"), 14) +
                        PadRight(Say(language_, "Inferior"), 14) + PadRight(Say(language_, "Superior"), 14) +
                        Say(language_, "p ajustado"));
        for (const TukeyComparison& c : comparisons)
            lines.push_back(PadRight(labels_[c.a - 1] + " - " + labels_[c.b - 1], 20) +
                            PadRight(Short(c.difference, separator_), 14) + PadRight(Short(c.lower, separator_), 14) +
                            PadRight(Short(c.upper, separator_), 14) + PValueInColumn(c.pAdjusted, separator_));
    }

    // Writes the carry-over effects and the verdict on them. This verdict is only text: the
    // evidence's own rejection concerns the treatments.
    void Carryover(ReportLines& lines) const
    {
        lines.push_back("");
        lines.push_back(Say(language_, "Efectos residuales (suman cero)"));
        lines.push_back(PadRight(Say(language_, "Tratamiento"), 14) + PadRight(Say(language_, "Estimación"), 14) +
                        Say(language_, "Error estándar"));
        for (int t = 1; t <= fit_.n; ++t)
            lines.push_back(PadRight(labels_[t - 1], 14) +
                            PadRight(Short(fit_.carryoverEffects[t - 1].estimate, separator_), 14) +
                            Short(fit_.carryoverEffects[t - 1].se, separator_));
        const ModelSource& s = fit_.Source(ModelTerm::Carryover);
        // Builds one argument for both sentences, in the form "F(3, 5) = ..., p = ..." for a
        // source with 3 degrees of freedom and 5 for the error.
        const std::string figures = "F(" + std::to_string(s.df) + ", " + std::to_string(fit_.errorDf) +
                                    ") = " + FourSignificant(s.f, separator_) + ", p = " +
                                    FourSignificant(s.pValue, separator_);
        const std::string alpha = FloatToStr(alpha_, separator_);
        // Decided by the p-value, with equality counting as an effect. An undefined p-value fails
        // the comparison and gets the sentence of no evidence.
        lines.push_back(s.pValue <= alpha_
                            ? Say(language_, "Prueba del efecto residual: {}: hay efecto residual al nivel {}.",
                                  {figures, alpha})
                            : Say(language_, "Prueba del efecto residual: {}: no hay evidencia de efecto residual "
                                             "al nivel {}.",
                                  {figures, alpha}));
    }

    void Efficiency(ReportLines& lines) const
    {
        lines.push_back("");
        lines.push_back(Say(language_, "Eficiencia del diseño frente a uno sin efecto residual: {}% para los "
                                       "efectos directos, {}% para los residuales.",
                            {Percent(fit_.efficiency.direct, separator_),
                             Percent(fit_.efficiency.carryover, separator_)}));
    }

    // Returns the text instead of appending it, since the caller needs it twice: as the separate
    // warning and as a report line.
    std::string Warning() const
    {
        return Say(language_, "El diseño no está equilibrado para el efecto residual (no todo tratamiento sigue a "
                              "cada uno de los demás el mismo número de veces): eficiencia del {}% para los efectos "
                              "directos y del {}% para los residuales. Un diseño de Williams lo equilibra.",
                   {Percent(fit_.efficiency.direct, separator_), Percent(fit_.efficiency.carryover, separator_)});
    }

private:
    // Last figure of a table row, padded to 7 so that the " *" marks line up under one another.
    std::string Number(double x) const { return PadRight(TableFigure(x, separator_), 7); }

    const LinearFit& fit_;
    const std::vector<std::string>& labels_;
    double alpha_;
    char separator_;
    Language language_;
};

// Words the two ways the carry-over can fail to be estimated: no degrees of freedom left for the
// error, or only part of the effect's n - 1 distinguishable from the other sources. With n = 4 and
// why.df = 1 the second text says 1 of 3.
std::string InestimableText(const CarryoverInestimable& why, int n, Language language)
{
    if (why.reason == CarryoverInestimable::Reason::NoErrorLeft)
        return Say(language, "El efecto residual no se puede estimar en este diseño: con él en el modelo no queda "
                             "ningún grado de libertad para el error. Un diseño de Williams (cada tratamiento "
                             "precedido por cada uno de los demás el mismo número de veces) lo permite.");
    return Say(language, "El efecto residual no se puede estimar en este diseño: sólo {} de sus {} grados de "
                         "libertad se distinguen de los efectos directos, los periodos y los sujetos. Un diseño de "
                         "Williams (cada tratamiento precedido por cada uno de los demás el mismo número de veces) "
                         "lo permite.",
               {std::to_string(why.df), std::to_string(n - 1)});
}

} // namespace

// An empty result means that the test accepts the carry-over, so callers must check for a value
// before using the text. M leaves the switch and takes the final return.
std::optional<std::string> CarryoverRefusal(TestKind test, Language language)
{
    switch (test) {
    case TestKind::Anova:
        return std::nullopt;
    case TestKind::Bennett:
        return Say(language, "La prueba de Bennett no admite el efecto residual: sus rangos no tienen un término "
                             "para él; el análisis de varianza ajusta el modelo con efecto residual.");
    case TestKind::Zimmerman:
        return Say(language, "La prueba de Zimmerman no admite el efecto residual: sus rangos no tienen un término "
                             "para él; el análisis de varianza ajusta el modelo con efecto residual.");
    case TestKind::C:
        return Say(language, "La prueba C no admite el efecto residual: su secuencia de tratamientos no tiene un "
                             "término para él; el análisis de varianza ajusta el modelo con efecto residual.");
    case TestKind::M:
        break;
    }
    return Say(language, "La prueba M no admite el efecto residual: su secuencia de tratamientos no tiene un "
                         "término para él; el análisis de varianza ajusta el modelo con efecto residual.");
}

std::string CarryoverRandomizationRefusal(Language language)
{
    return Say(language, "El valor p de aleatorización no se calcula con el efecto residual: sus permutaciones de "
                         "filas y columnas romperían la secuencia de tratamientos de cada sujeto, de la que depende "
                         "el efecto residual.");
}

// `squares` must not be empty, and the size of the first one is taken as n for all. `warning` is
// written only for an unbalanced design and is never cleared here, so a caller that reuses the
// variable must reset it first.
TestEvidence RunCarryoverTest(const std::vector<FieldSquare>& squares, Blocking periods,
                              const std::vector<std::string>& labels, double alpha, char decimalSeparator,
                              Language language, std::optional<std::string>& warning, const Progress& progress)
{
    TestEvidence e;
    e.test = TestKind::Anova;
    e.n = squares.front().Size();
    e.alpha = alpha;
    e.squares = static_cast<int>(squares.size());
    e.lostPlots = LostCount(squares);
    try {
        // The fit reports an inestimable carry-over as figures without words; it is caught here,
        // where the language is known, and rethrown as a readable refusal. Other exceptions, a
        // cancellation among them, pass through.
        e.field = FitCarryoverModel(squares, periods, progress);
    } catch (const CarryoverInestimable& why) {
        throw ModelRefused(InestimableText(why, e.n, language));
    }
    // Refers into e.field, as the Writer does in turn, so e.field must not be reassigned while the
    // report is being written.
    const LinearFit& fit = *e.field;
    e.blocking = fit.blocking;
    const ModelSource& treatments = fit.Source(ModelTerm::Treatments);
    e.statistic = treatments.f;
    const Writer writer(fit, labels, alpha, decimalSeparator, language);
    ReportLines& lines = e.report;
    lines.push_back(Blanks(11) + Say(language, "Análisis de Varianza con Efecto Residual (Cross-over)") + Blanks(11));
    lines.push_back(" ");
    writer.WhatWasFitted(lines);
    // Comes before the check on the error variance, so that an unbalanced design is reported on
    // both ways out of the function.
    if (!fit.balanced) {
        warning = writer.Warning();
        lines.push_back(*warning);
    }
    if (!fit.errorVariance) {
        // As for the other fits: treatments that explain everything reject,
        // treatments that do not differ leave nothing to test.
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        e.reject = fit.treatmentsDiffer;
        e.statistic = e.reject ? std::numeric_limits<double>::infinity() : kNaN;
        e.pValue = e.reject ? 0.0 : 1.0;
        lines.push_back(fit.treatmentsDiffer
                            ? Say(language, "**** EXCEPCION : La varianza del error es 0, no se pueden calcular "
                                            "estadísticas. La hipótesis se rechaza con cualquier alpha")
                            : Say(language, "**** EXCEPCION : La varianza del error es 0 y los tratamientos no "
                                            "difieren entre sí: no hay nada que probar. La hipótesis se acepta"));
        // Leaves before the quantile, the comparisons and the table sections, which rest on an
        // error variance; the critical value and the comparisons are not assigned on this path.
        return e;
    }
    e.comparisons = LeastSquaresComparisons(fit, alpha);
    // The same quantile that Table computes for the treatments row, so the star there and the
    // rejection here agree.
    e.critical = FQuantile(1.0 - alpha, treatments.df, fit.errorDf);
    // Strict, so a statistic equal to the critical value does not reject, nor does an undefined
    // one.
    e.reject = e.statistic > *e.critical;
    e.pValue = treatments.pValue;
    writer.Table(lines);
    writer.Estimates(lines);
    writer.Means(lines);
    writer.Comparisons(lines, e.comparisons);
    writer.Carryover(lines);
    writer.Efficiency(lines);
    return e;
}

} // namespace ls
