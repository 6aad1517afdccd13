/*
 * Tests whether treatments differ by sorting the observations, reading off the treatments in that
 * order and handing the sequence to a statistic. The statistic comes in as a parameter, so the
 * same steps serve any test of this kind. SequenceTest takes the given approximation for sides
 * above 3 and otherwise builds the exact distribution, and both ways end in a decision line. The
 * work area passed along holds the sorted pairs after the call.
 */
#include "core/treatment_sequence.h"

#include "core/format.h"

#include <limits>

namespace ls {

void OrderTreatments(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work)
{
    const int n = layout.Size();
    const int length = n * n;
    work.resize(static_cast<std::size_t>(length));
    int k = 0;
    // Cells are visited column by column: with n = 3, row 1 of column 2 lands in work[3]. This
    // order matters because it decides how tied observations are arranged, and with them the
    // sequence.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            work[k++] = {sample.y(i, j), layout.At(i, j)};

    // Insertion sort: stable, so it leaves equal observations in visiting
    // order exactly as an exchange sort with a strict comparison would.
    for (k = 1; k < length; ++k) {
        // Larger items move one place up until the gap fits this one: 3, 5, 4 becomes 3, 5, 5 and
        // then 3, 4, 5.
        const ObservationTreatment item = work[k];
        int m = k;
        while (m > 0 && work[m - 1].observation > item.observation) {
            work[m] = work[m - 1];
            --m;
        }
        work[m] = item;
    }
}

namespace {

void AppendHypotheses(ReportLines& lines)
{
    lines.push_back("H0 = Los parámetros de localización son iguales");
    lines.push_back("Ha = Los parametros de localización son diferentes");
}

// An empty line, then "Para alpha = 0.05 se rechaza la hipótesis." or
// "... se acepta ...".
void AppendDecision(ReportLines& lines, double alpha, bool reject, char separator)
{
    lines.push_back("");
    lines.push_back("Para alpha = " + FloatToStr(alpha, separator) +
                    (reject ? " se rechaza la hipótesis." : " se acepta la hipótesis."));
}

} // namespace

std::vector<int> OrderedTreatmentSequence(const LatinSquareSample& sample, const TreatmentLayout& layout,
                                          WorkArea& work)
{
    OrderTreatments(sample, layout, work);
    std::vector<int> sequence;
    sequence.reserve(work.size());
    for (const ObservationTreatment& pair : work)
        sequence.push_back(pair.treatment);
    return sequence;
}

SequenceTestResult SequenceTest(char letter, SequenceStatistic statistic, SequenceApproximation approximation,
                                const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                                char separator)
{
    const int n = layout.Size();
    WorkArea work;
    // The temporary sequence lives until this full expression ends, so the pointer is valid during
    // the call only; the statistic must not keep it.
    const double observed = statistic(OrderedTreatmentSequence(sample, layout, work).data(), n);
    const std::string name(1, letter);
    SequenceTestResult result;
    result.statistic = observed;
    result.lines.push_back(name + " = " + FloatToStr(observed, separator));
    result.title = ExactDistributionTitle(letter, n);
    if (n > 3) {
        result.lines.push_back("");
        AppendHypotheses(result.lines);
        result.lines.push_back("");
        // Nothing else in this branch sets `reject`, so the approximation has to do it before the
        // decision line is written. Its own lines fall between the hypotheses and the decision.
        approximation(result, observed, n, alpha, separator);
        AppendDecision(result.lines, alpha, result.reject, separator);
        return result;
    }

    result.exact = true;
    result.distribution = BuildExactDistribution(statistic, n);
    const double p = CumulativeAt(result.distribution, observed);
    // The exact way decides on the cumulative probability and has no critical value to give.
    result.critical = std::numeric_limits<double>::quiet_NaN();
    // Upper tail: with alpha = 0.05 a cumulative value of 0.96 rejects and 0.94 does not.
    result.reject = p > 1 - alpha;
    result.lines.push_back("Se calculó la distribución exacta para " + name + ".");
    result.lines.push_back("El valor de la distribución acumulada para " + name + " es " + FloatToStr(p, separator));
    result.lines.push_back("");
    AppendHypotheses(result.lines);
    AppendDecision(result.lines, alpha, result.reject, separator);
    return result;
}

} // namespace ls
