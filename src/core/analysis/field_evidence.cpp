/*
 * Analyses squares with lost plots, or several squares together, and leaves figures and report in
 * one TestEvidence. RunFieldTest turns away the tests that need a whole square, sets the size,
 * alpha, blocking and lost count that the later steps read, then hands over to a least-squares fit
 * or to Bennett's ranks. The fit path works out the decision and the comparisons first and writes
 * its report from them last. AddFieldPValues comes afterwards, on that same evidence and the same
 * squares, because it takes the test and the blocking from it; it adds a randomization p-value and
 * leaves report and decision alone.
 */
#include "core/analysis/field_evidence.h"

#include "core/analysis/randomization.h"
#include "core/statistics/bennett_field.h"
#include "core/statistics/distributions.h"
#include "core/statistics/bennett.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/text/report_lines.h"
#include "core/statistics/test_verdict.h"

#include <cmath>
#include <limits>

namespace ls {

namespace {

// Treatments leaves the switch for the last return, so a string comes back on every path, even for
// a value outside the enumerators.
std::string SourceLabel(ModelTerm term, Language language)
{
    switch (term) {
    case ModelTerm::Squares:
        return Say(language, "Cuadrados");
    case ModelTerm::Rows:
        return Say(language, "Filas");
    case ModelTerm::Columns:
        return Say(language, "Columnas");
    case ModelTerm::Carryover:
        return Say(language, "Efecto residual");
    case ModelTerm::Treatments:
        break;
    }
    return Say(language, "Tratamientos");
}

// Four decimals read a figure; the p-values keep all their digits.
std::string Short(double x, char separator, Language language)
{
    // 2.34567 becomes 23456.7, rounds to 23457 and comes back as 2.3457.
    const double rounded = std::round(x * 1e4) / 1e4;
    // A small negative such as -0.00003 rounds to minus zero, which equals 0.0; putting the
    // literal in its place drops the sign. NaN fails the comparison and goes through unchanged.
    return FloatToStr(rounded == 0.0 ? 0.0 : rounded, separator, language);
}

std::string Squares(int count, Language language)
{
    return count == 1 ? Say(language, "{} cuadrado", {std::to_string(count)})
                      : Say(language, "{} cuadrados", {std::to_string(count)});
}

std::string LostPlots(int count, Language language)
{
    // Zero takes the plural, which several complete squares do reach: "0 parcelas perdidas".
    return count == 1 ? Say(language, "{} parcela perdida", {std::to_string(count)})
                      : Say(language, "{} parcelas perdidas", {std::to_string(count)});
}

std::string WhatWasFitted(const LinearFit& fit, Language language)
{
    std::string line = Say(language, "Mínimos cuadrados: ");
    // Whether rows and columns are shared or belong to their square is a question for two squares
    // or more, so one square gets the lost count alone.
    if (fit.squares > 1) {
        const auto words = [language](Blocking b) {
            return b == Blocking::Within ? Say(language, "propias de cada cuadrado") : Say(language, "comunes");
        };
        // In Spanish, two squares with their own rows and common columns and one lost plot read
        // "Mínimos cuadrados: 2 cuadrados (filas propias de cada cuadrado, columnas comunes), 1
        // parcela perdida."
        line += Say(language, "{} (filas {}, columnas {}), ",
                    {Squares(fit.squares, language), words(fit.blocking.rows), words(fit.blocking.columns)});
    }
    return line + LostPlots(fit.lost, language) + ".";
}

// "La fila 3 del cuadrado 1 no tiene parcelas observadas: se ajusta sin ella."
// for each row and column whose every plot was lost.
std::vector<std::string> LevelsWithoutPlots(const LinearFit& fit, Language language)
{
    std::vector<std::string> lines;
    for (int s = 1; s <= fit.squares; ++s)
        for (const bool row : {true, false})
            for (int level = 1; level <= fit.n; ++level) {
                // Stays false when the scan meets no plot of this row or column that was observed.
                // The scan covers the whole fit for each level: two 5 x 5 squares make 20 levels
                // against 50 plots, 1000 checks.
                bool observed = false;
                for (const FittedPlot& p : fit.plots)
                    observed = observed || (p.square == s && (row ? p.row : p.column) == level && !p.lost);
                if (observed)
                    continue;
                // Level first, then square, in the order of the placeholders; the sentences for
                // one square have a single placeholder, for the level.
                const std::vector<std::string> figures{std::to_string(level), std::to_string(s)};
                if (fit.squares > 1)
                    lines.push_back(
                        row ? Say(language, "La fila {} del cuadrado {} no tiene parcelas observadas: se ajusta sin ella.",
                                  figures)
                            : Say(language,
                                  "La columna {} del cuadrado {} no tiene parcelas observadas: se ajusta sin ella.",
                                  figures));
                else
                    lines.push_back(
                        row ? Say(language, "La fila {} no tiene parcelas observadas: se ajusta sin ella.", figures)
                            : Say(language, "La columna {} no tiene parcelas observadas: se ajusta sin ella.", figures));
            }
    return lines;
}

// The table in the columns of the classical one, each source with its own
// degrees of freedom and critical value.
class FieldTable {
public:
    FieldTable(const LinearFit& fit, double alpha, char separator, Language language)
        : fit_(fit), alpha_(alpha), separator_(separator), language_(language)
    {
    }

    std::string Number(double x) const { return PadRight(TableFigure(x, separator_), 7); }

    // As the classical table: a long figure takes blanks from the gap after
    // it, so the columns stay where they are.
    std::string Start(const std::string& label, int df, double ss, double ms) const
    {
        // The variance ends this line, so it takes the 7 characters of Number instead of the 13 it
        // has where an F follows.
        return PadRight(label, 16) + TableCell(std::to_string(df), 12) + TableCell(TableFigure(ss, separator_), 12) +
               Number(ms);
    }

    std::string SourceLine(const ModelSource& s) const
    {
        // Sources may differ in degrees of freedom, so the critical value is worked out per line:
        // with alpha 0.05, the 95% point of F(s.df, errorDf). This needs an error variance;
        // FieldAnovaReport returns before the table when there is none.
        const double critical = FQuantile(1.0 - alpha_, s.df, fit_.errorDf);
        std::string line = PadRight(SourceLabel(s.term, language_), 16) + TableCell(std::to_string(s.df), 12) +
                           TableCell(TableFigure(s.ss, separator_), 12) + TableCell(TableFigure(s.ms, separator_), 13) +
                           TableCell(TableFigure(s.f, separator_), 13) + Number(critical);
        if (s.f > critical) // strict, and false for NaN
            line += " *";
        return line;
    }

private:
    // Held by reference: the fit must outlive the table, as it does in AppendTable, where the
    // table is a local.
    const LinearFit& fit_;
    double alpha_;
    char separator_;
    Language language_;
};

void AppendTable(ReportLines& lines, const LinearFit& fit, double alpha, char separator, Language language)
{
    const FieldTable table(fit, alpha, separator, language);
    // 75 is the width of a starred source line, 16 + 12 + 12 + 13 + 13 + 7 characters plus 2 for
    // the star; change it together with the cells of SourceLine.
    const std::string rule(75, '-');
    lines.push_back(Say(language, "Fuentes de    Grados de     Suma de    Varianzas    Estadística     Valor "));
    lines.push_back(Say(language, "Variación     Libertad     Cuadrados                     F         F({})",
                        {FloatToStr(alpha, separator)}));
    lines.push_back(rule);
    for (const ModelSource& source : fit.sources)
        lines.push_back(table.SourceLine(source));
    lines.push_back(table.Start(Say(language, "Error"), fit.errorDf, fit.ssError, fit.msError));
    lines.push_back(rule);
    // The leading blank and 15 characters make up the 16 of the other labels, so the figures stay
    // in their columns.
    lines.push_back(" " + PadRight(Say(language, "TOTAL"), 15) + TableCell(std::to_string(fit.totalDf), 12) +
                    table.Number(fit.ssTotal));
    lines.push_back("");
    lines.push_back(
        Say(language, " *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico"));
}

void AppendEstimates(ReportLines& lines, const LinearFit& fit, const std::vector<std::string>& labels,
                     char separator, Language language)
{
    // Several complete squares come here too, with nothing to estimate; the heading would stand
    // over an empty list.
    if (fit.lost == 0)
        return;
    lines.push_back("");
    lines.push_back(Say(language, "Estimaciones de las parcelas perdidas (valores ajustados)"));
    // The widths 10, 6, 9 and 14 are repeated in the rows below, and both places must change
    // together.
    lines.push_back(PadRight(Say(language, "Cuadrado"), 10) + PadRight(Say(language, "Fila"), 6) +
                    PadRight(Say(language, "Columna"), 9) + PadRight(Say(language, "Tratamiento"), 14) +
                    Say(language, "Estimación"));
    for (const FittedPlot& plot : fit.plots)
        if (plot.lost)
            lines.push_back(PadRight(std::to_string(plot.square), 10) + PadRight(std::to_string(plot.row), 6) +
                            PadRight(std::to_string(plot.column), 9) + PadRight(labels[plot.treatment - 1], 14) +
                            Short(plot.fitted, separator, language));
}

void AppendMeans(ReportLines& lines, const LinearFit& fit, const std::vector<std::string>& labels, char separator,
                 Language language)
{
    lines.push_back("");
    lines.push_back(Say(language, "Medias de mínimos cuadrados de los tratamientos"));
    lines.push_back(PadRight(Say(language, "Tratamiento"), 14) + PadRight(Say(language, "Media"), 14) +
                    Say(language, "Error estándar"));
    // Treatments count from 1 and the vectors from 0. The labels are indexed without a fallback to
    // numbers, so the caller must give at least n of them.
    for (int t = 1; t <= fit.n; ++t)
        lines.push_back(PadRight(labels[t - 1], 14) + PadRight(Short(fit.means[t - 1].mean, separator, language), 14) +
                        Short(fit.means[t - 1].se, separator, language));
}

void AppendComparisons(ReportLines& lines, const std::vector<TukeyComparison>& comparisons,
                       const std::vector<std::string>& labels, double alpha, char separator, Language language)
{
    // Multiplying by 1e10 and dividing by 1e8 gives a percentage; the rounding between them clears
    // the binary residue of 1 - alpha, so 0.05 reads 95 and 0.001 reads 99.9.
    const double confidence = std::round((1.0 - alpha) * 1e10) / 1e8;
    lines.push_back("");
    lines.push_back(Say(language,
                        "Comparaciones de Tukey–Kramer de las medias de mínimos cuadrados (intervalos simultáneos "
                        "al {}%)",
                        {FloatToStr(confidence, separator)}));
    lines.push_back(PadRight(Say(language, "Par"), 20) + PadRight(Say(language, "Diferencia"), 14) +
                    PadRight(Say(language, "Inferior"), 14) + PadRight(Say(language, "Superior"), 14) +
                    Say(language, "p ajustado"));
    for (const TukeyComparison& c : comparisons)
        lines.push_back(PadRight(labels[c.a - 1] + " - " + labels[c.b - 1], 20) +
                        PadRight(Short(c.difference, separator, language), 14) + PadRight(Short(c.lower, separator, language), 14) +
                        PadRight(Short(c.upper, separator, language), 14) + PValueInColumn(c.pAdjusted, separator, language));
}

ReportLines FieldAnovaReport(const LinearFit& fit, const std::vector<TukeyComparison>& comparisons,
                             const std::vector<std::string>& labels, double alpha, char separator, Language language)
{
    ReportLines lines;
    lines.push_back(Say(language, "                  Análisis de Varianza (Enfoque Clásico)                  "));
    lines.push_back(" ");
    lines.push_back(WhatWasFitted(fit, language));
    for (const std::string& level : LevelsWithoutPlots(fit, language))
        lines.push_back(level);
    lines.push_back(
        Say(language, "Cada suma de cuadrados está ajustada por las demás fuentes que no la contienen (tipo II)."));
    // With no error variance there is no F, standard error or interval to print, so the report
    // ends with the exception. The sentence is picked by treatmentsDiffer, the same flag that sets
    // the decision in RunFieldAnova, which keeps text and verdict in agreement.
    if (!fit.errorVariance) {
        if (fit.treatmentsDiffer)
            lines.push_back(Say(language, "**** EXCEPCION : La varianza del error es 0, no se pueden calcular "
                                          "estadísticas. La hipótesis se rechaza con cualquier alpha"));
        else
            lines.push_back(Say(language, "**** EXCEPCION : La varianza del error es 0 y los tratamientos no "
                                          "difieren entre sí: no hay nada que probar. La hipótesis se acepta"));
        return lines;
    }
    AppendTable(lines, fit, alpha, separator, language);
    AppendEstimates(lines, fit, labels, separator, language);
    AppendMeans(lines, fit, labels, separator, language);
    AppendComparisons(lines, comparisons, labels, alpha, separator, language);
    return lines;
}

void RunFieldAnova(TestEvidence& e, const std::vector<FieldSquare>& squares, const std::vector<std::string>& labels,
                   char separator, Language language, const Progress& progress)
{
    // The fit is stored in the evidence before it is read: `fit` below refers to that stored copy,
    // and PValueBlock later takes its degrees of freedom from it. Assigning e.field again in this
    // function would leave the reference unusable.
    e.field = FitLinearModel(squares, e.blocking, progress);
    const LinearFit& fit = *e.field;
    // The blocking the fit reports replaces the one asked for, so that AddFieldPValues permutes
    // under the model that was fitted.
    e.blocking = fit.blocking;
    const ModelSource& treatments = fit.Source(ModelTerm::Treatments);
    e.statistic = treatments.f;
    if (fit.errorVariance) {
        e.comparisons = LeastSquaresComparisons(fit, e.alpha);
        e.critical = FQuantile(1.0 - e.alpha, treatments.df, fit.errorDf);
        // The same strict comparison, against the same quantile, that puts the star on the
        // treatments' line of the table; an F equal to the critical value does not reject.
        e.reject = e.statistic > *e.critical;
        e.pValue = treatments.pValue;
    } else {
        // As for one complete square: treatments that explain everything
        // reject (F infinite, p = 0), treatments that do not differ leave
        // nothing to test (F undefined, p = 1): an F that cannot be computed
        // is never a rejection by itself.
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        // `critical` stays empty here, and so do the comparisons. The p-values 0 and 1 keep p <=
        // alpha in step with `reject` for any alpha between them.
        e.reject = fit.treatmentsDiffer;
        e.statistic = e.reject ? std::numeric_limits<double>::infinity() : kNaN;
        e.pValue = e.reject ? 0.0 : 1.0;
    }
    e.report = FieldAnovaReport(fit, e.comparisons, labels, e.alpha, separator, language);
}

void RunFieldBennett(TestEvidence& e, const std::vector<FieldSquare>& squares, char separator, Language language)
{
    TestVerdict verdict;
    verdict.statistic = FieldBennettStatistic(squares);
    verdict.critical = ChiSquareQuantile(1.0 - e.alpha, e.n - 1);
    // Equality rejects here, unlike the strict comparison of the F test.
    verdict.reject = verdict.statistic >= verdict.critical;
    e.statistic = verdict.statistic;
    e.critical = verdict.critical;
    e.reject = verdict.reject;
    e.pValue = ChiSquareUpperTail(e.statistic, e.n - 1);
    e.report = BennettReport(verdict, e.n, e.alpha, separator, language);
    // The bound of B over the observed plots, each treatment with as many
    // as it has here.
    const ObservedRanking ranking = ObservedRanks(squares);
    // One entry more than there are treatments, so that treatment t is counts[t]; entry 0 stays 0.
    std::vector<int> ranks, counts(static_cast<std::size_t>(e.n) + 1, 0);
    // Counts lost plots too: it advances in the loop header, by square, row and column, the order
    // in which twiceRank is read. With n = 4 the first plot of the second square is number 16,
    // whatever was lost before it. Advancing it inside the `if` would pair plots with the wrong
    // ranks.
    int plot = 0;
    for (const FieldSquare& square : squares)
        for (int i = 1; i <= e.n; ++i)
            for (int j = 1; j <= e.n; ++j, ++plot)
                if (!square.Lost(i, j)) {
                    // Doubled ranks stay integers where ties give halves: a rank of 2.5 is held as
                    // 5.
                    ranks.push_back(ranking.twiceRank[static_cast<std::size_t>(plot)]);
                    ++counts[static_cast<std::size_t>(square.layout.At(i, j))];
                }
    // The verdict has to be the last line of the report at this point, since report.size() - 1
    // picks it out. The lines on the ranks are therefore added afterwards.
    if (const auto smallest = BennettSmallestP(std::move(ranks), counts, ranking.tieTerm, e.n, e.alpha, separator))
        SayItCannotReject(e, *smallest, e.report.size() - 1, separator, language);
    // Lost plots are included: two 5 x 5 squares make 50, and with 3 lost the line below says 47
    // observed.
    const int plots = e.squares * e.n * e.n;
    e.report.push_back("");
    e.report.push_back(Say(language, "Rangos de las {} parcelas observadas de {} ({}).",
                           {std::to_string(plots - e.lostPlots), Squares(e.squares, language),
                            LostPlots(e.lostPlots, language)}));
}

} // namespace

std::optional<std::string> FieldRefusal(TestKind test, Language language)
{
    switch (test) {
    case TestKind::Anova:
    case TestKind::Bennett:
        return std::nullopt;
    case TestKind::Zimmerman:
        return Say(language, "La prueba de Zimmerman necesita un cuadrado completo; con parcelas perdidas o varios "
                             "cuadrados use el análisis de varianza o la prueba de Bennett.");
    // C and M share the sentence after the switch. The other tests have returned by then, so its
    // choice between two names is enough.
    case TestKind::C:
    case TestKind::M:
        break;
    }
    return Say(language,
               "La prueba {} necesita un cuadrado completo; con parcelas perdidas o varios cuadrados use el análisis "
               "de varianza o la prueba de Bennett.",
               {test == TestKind::C ? "C" : "M"});
}

TestEvidence RunFieldTest(TestKind test, const std::vector<FieldSquare>& squares, FieldBlocking blocking,
                          const std::vector<std::string>& labels, double alpha, char decimalSeparator,
                          const Progress& progress, Language language)
{
    // Comes before the squares are touched. It also leaves two tests standing, which is why the
    // plain `else` below can mean Bennett's.
    if (const auto refusal = FieldRefusal(test, language))
        throw ModelRefused(*refusal);
    TestEvidence e;
    e.test = test;
    // At least one square is required, as front() of an empty vector is undefined. The size of the
    // first one is used for them all.
    e.n = squares.front().Size();
    e.alpha = alpha;
    e.squares = static_cast<int>(squares.size());
    // With one square there is nothing to share rows or columns with, so the caller's choice is
    // dropped for the default.
    e.blocking = e.squares < 2 ? FieldBlocking{} : blocking;
    e.lostPlots = LostCount(squares);
    if (test == TestKind::Anova)
        RunFieldAnova(e, squares, labels, decimalSeparator, language, progress);
    else
        RunFieldBennett(e, squares, decimalSeparator, language);
    return e;
}

void AddFieldPValues(TestEvidence& e, const std::vector<FieldSquare>& squares, const Progress& progress,
                     const RandomizationOptions& options)
{
    // Leaves e.randomization as it was, so the p-value from RunFieldTest stands alone.
    if (!options.run)
        return;
    // A given number of draws forces the estimate, from a fixed seed, so that a repeated run can
    // draw the same permutations. Without one, FieldRandomizationTest is left to choose the
    // method.
    e.randomization = options.draws ? FieldRandomizationEstimate(e.test, squares, e.blocking, *options.draws,
                                                                 kRandomizationSeed, progress)
                                    : FieldRandomizationTest(e.test, squares, e.blocking, progress);
}

} // namespace ls
