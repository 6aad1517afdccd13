/*
 * Writes the lines on p-values that stand below a report, out of evidence that is already filled:
 * it runs no test and changes nothing in it. PValueBlock puts the p-value that decided first and
 * marks it, then adds whatever else the evidence holds. The optional fields steer it: an empty one
 * drops its line, and a present `field` moves the degrees of freedom to the least-squares fit and
 * leaves out the parts that suit one complete square. It belongs after RunTest, and after
 * AddPValues where the further p-values are wanted.
 */
#include "core/analysis/evidence.h"

#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/statistics/zimmerman.h"
#include "core/text/report_lines.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

std::string Number(double x, char separator, Language language) { return FloatToStr(x, separator, language); }
// The p-values and their standard error: four significant digits are all a
// reader needs (JSON keeps every digit).
std::string P(double x, char separator, Language language) { return FourSignificant(x, separator, language); }

// The comma is fixed, whatever the decimal separator: a complete 5 x 5 square gives "4,12" for its
// treatments.
std::string Degrees(int d1, int d2) { return std::to_string(d1) + "," + std::to_string(d2); }
std::string Degrees(FDegrees df) { return Degrees(df.numerator, df.denominator); }

// Which null distribution the test's own p-value comes from.
std::string OwnDistribution(const TestEvidence& e, char separator, Language language)
{
    const int n = e.n;
    switch (e.test) {
    case TestKind::Anova:
        // Field data have their degrees of freedom in the fit, where lost plots lower those of the
        // error; e.anova is not filled for them.
        if (e.field)
            return Say(language, "F({}) de Tratamientos, ajustada",
                       {Degrees(e.field->Source(ModelTerm::Treatments).df, e.field->errorDf)});
        return Say(language, "F({}) de Tratamientos", {Degrees(e.anova.sourceDf, e.anova.errorDf)});
    case TestKind::Bennett:
        return Say(language, "Chi2({})", {std::to_string(n - 1)});
    case TestKind::Zimmerman:
        return "F(" + Degrees(RankFDegrees(n)) + ")";
    case TestKind::C:
        // The flag tells which figures hold: an exact table is named as such, otherwise the Normal
        // is shown with the mean and deviation it used.
        if (e.sequence.exact)
            return Say(language, "distribución exacta de C");
        return Say(language, "Normal(media = {}, desviación estándar = {})",
                   {P(e.sequence.meanC, separator, language), P(e.sequence.sdC, separator, language)});
    case TestKind::M:
        if (e.sequence.exact)
            return Say(language, "distribución exacta de M");
        return "F(" + Degrees(RankFDegrees(n)) + ")";
    }
    return {};
}

// Said after the p-value that the verdict rests on.
std::string Decides(Language language) { return Say(language, " (decide la prueba)"); }

// The reciprocal of smallestP is rounded because the division can miss the integer by a binary
// residue: 0.041666... must read 1/24. A smallestP of 0 or NaN fails the `> 0.0` test, so no bound
// is written and nothing is divided by zero.
std::string RandomizationLine(const RandomizationPValue& r, char separator, Language language)
{
    std::string line =
        Say(language, "Aleatorización ({} permutaciones de filas y columnas, ", {std::to_string(r.permutations)});
    // An exact share has no sampling error, so the word "exacto" takes the place of the standard
    // error inside the bracket, which the next line closes.
    line += r.exact ? Say(language, "exacto") : Say(language, "error estándar {}", {P(r.standardError, separator, language)});
    line += "): p = " + P(r.pValue, separator, language);
    // 1/k: the permutations that only renumber the treatments are a k-th of
    // them all.
    if (r.exact && r.smallestP > 0.0)
        line += Say(language, "; el menor valor p posible es 1/{}", {std::to_string(std::llround(1.0 / r.smallestP))});
    if (r.excluded > 0)
        line += Say(language, "; {} de {} diseños permutados no permiten estimar los tratamientos y se excluyen",
                    {std::to_string(r.excluded), std::to_string(r.permutations)});
    return line;
}

std::string TreatmentName(int t, const std::vector<std::string>& labels)
{
    // A treatment beyond the list falls back to its number, so an empty or a short list works:
    // with three labels, treatment 4 reads "4".
    return t >= 1 && t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t);
}

void AppendTukey(ReportLines& lines, const TestEvidence& e, char separator, const std::vector<std::string>& labels,
                 Language language)
{
    const double confidence = std::round((1.0 - e.alpha) * 1e10) / 1e8;
    std::vector<std::string> pairs;
    int width = 10; // and at least two blanks after the longest pair
    // A first pass builds the names, because the width of the first column must be known before
    // the heading is written. A longest pair of 13 characters gives 15; pairs of up to 8 keep the
    // 10. Characters are counted, not bytes, as an accented letter takes more than one byte in
    // UTF-8.
    for (const TukeyComparison& c : e.comparisons) {
        pairs.push_back(TreatmentName(c.a, labels) + " - " + TreatmentName(c.b, labels));
        width = std::max(width, CharacterCount(pairs.back()) + 2);
    }
    lines.push_back("");
    lines.push_back(
        Say(language, "Comparaciones de Tukey (intervalos simultáneos al {}%)", {Number(confidence, separator, language)}));
    lines.push_back(PadRight(Say(language, "Par"), width) + PadRight(Say(language, "Diferencia"), 14) +
                    PadRight(Say(language, "Inferior"), 14) + PadRight(Say(language, "Superior"), 14) +
                    Say(language, "p ajustado"));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const TukeyComparison& c = e.comparisons[k];
        lines.push_back(PadRight(pairs[k], width) + PadRight(FourDecimals(c.difference, separator, language), 14) +
                        PadRight(FourDecimals(c.lower, separator, language), 14) +
                        PadRight(FourDecimals(c.upper, separator, language), 14) + PValueInColumn(c.pAdjusted, separator, language));
    }
}

// The rows and the columns of the analysis of variance, against the same F.
void AppendBlocks(ReportLines& lines, const TestEvidence& e, char separator, Language language)
{
    // One text serves both lines: rows, columns and treatments of a complete square have n - 1
    // degrees of freedom alike.
    const std::string f = "F(" + Degrees(e.anova.sourceDf, e.anova.errorDf) + ")";
    const std::vector<AnovaSource> sources = AnovaSources(e.anova, e.n);
    // Without an error variance a source is judged as the treatments are: F
    // infinite and p = 0 where it explains a share past rounding, 0/0 (not
    // defined) where it explains nothing.
    const auto p = [&e](const AnovaSource& source) {
        // A total that is not a number cannot be split into shares, so it takes this way out too;
        // a source without a p-value then gives NaN.
        if (HasErrorVariance(e.anova) || std::isnan(e.anova.ss.total))
            return source.pValue.value_or(std::nan(""));
        return ExplainsASharePastRounding(e.anova, source.ss) ? 0.0 : std::nan("");
    };
    // Relies on AnovaSources listing the rows first and the columns second.
    lines.push_back(Say(language, "Filas, {}: p = {}", {f, P(p(sources[0]), separator, language)}));
    lines.push_back(Say(language, "Columnas, {}: p = {}", {f, P(p(sources[1]), separator, language)}));
}

} // namespace

ReportLines PValueBlock(const TestEvidence& e, char separator, const std::vector<std::string>& labels,
                        Language language)
{
    ReportLines lines;
    lines.push_back(Say(language, "Valores p"));
    // The p-value that decided comes first and says so; the others follow
    // as further evidence.
    const bool byRandomization = e.decidedBy == DecidedBy::Randomization && e.randomization;
    // Both conditions behind this flag matter: without a stored randomization the other branch
    // prints e.pValue, and an empty optional is not read.
    if (byRandomization) {
        lines.push_back(RandomizationLine(*e.randomization, separator, language) + Decides(language));
        if (e.pApproximation)
            lines.push_back(Say(language, "Aproximación por la {}, no decide: p = {}",
                                {OwnDistribution(e, separator, language), P(*e.pApproximation, separator, language)}));
    } else
        lines.push_back(Say(language, "Prueba, {}: p = {}",
                            {OwnDistribution(e, separator, language), P(e.pValue, separator, language)}) +
                        Decides(language));
    // Field data are left out because their rows and columns are in the fit, not in e.anova.
    if (e.test == TestKind::Anova && !e.field)
        AppendBlocks(lines, e, separator, language);
    // When the report itself used the exact table, its p-value already stands in the first line,
    // and this one would repeat it.
    if (e.pExact && !e.sequence.exact) {
        const std::string size = std::to_string(e.n) + "x" + std::to_string(e.n);
        lines.push_back(Say(language, "Distribución exacta de {} ({}): p = {}",
                            {e.test == TestKind::C ? "C" : "M", size, P(*e.pExact, separator, language)}));
    }
    // Here the randomization is further evidence, so it comes without the mark of the deciding
    // p-value.
    if (e.randomization && !byRandomization)
        lines.push_back(RandomizationLine(*e.randomization, separator, language));
    // Field data list their Tukey–Kramer comparisons in the report itself.
    if (!e.comparisons.empty() && !e.field)
        AppendTukey(lines, e, separator, labels, language);
    return lines;
}

} // namespace ls
