#include "core/statistics/treatment_sequence.h"

#include "core/statistics/p_value.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <limits>

namespace ls {

namespace {

// Column by column, each top to bottom: the order in which equal
// observations stay. label(i, j) goes with the observation.
template <class Label>
void FillVisitOrder(const LatinSquareSample& sample, int n, Label label, WorkArea& work)
{
    // Resizing to exactly n * n matters when the area is reused, because the sort takes its length
    // from the vector.
    work.resize(static_cast<std::size_t>(n) * n);
    int k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            work[k++] = {sample.y(i, j), label(i, j)};
}

// Insertion sort: stable, so it leaves equal observations in visiting
// order exactly as an exchange sort with a strict comparison would.
void SortByObservation(WorkArea& work)
{
    const int length = static_cast<int>(work.size());
    for (int k = 1; k < length; ++k) {
        // Copied out because the shifting below overwrites place k.
        const ObservationTreatment item = work[k];
        int m = k;
        // The strict comparison stops at an equal observation, so the later visited one stays
        // behind it; with >= ties would be reversed and the run indices could change.
        while (m > 0 && work[m - 1].observation > item.observation) {
            work[m] = work[m - 1];
            --m;
        }
        work[m] = item;
    }
}

} // namespace

void OrderTreatments(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work)
{
    FillVisitOrder(sample, layout.Size(), [&layout](int i, int j) { return layout.At(i, j); }, work);
    SortByObservation(work);
}

std::vector<int> OrderedCells(const LatinSquareSample& sample, int n)
{
    WorkArea work;
    // The treatment field carries the zero-based cell number here: for n = 3, cell (2, 3) becomes
    // 5.
    FillVisitOrder(sample, n, [n](int i, int j) { return (i - 1) * n + (j - 1); }, work);
    SortByObservation(work);
    std::vector<int> cells;
    cells.reserve(work.size());
    for (const ObservationTreatment& item : work)
        cells.push_back(item.treatment);
    return cells;
}

namespace {

void AppendHypotheses(ReportLines& lines, Language language)
{
    lines.push_back(Say(language, "H0 = Los parámetros de localización son iguales"));
    lines.push_back(Say(language, "Ha = Los parametros de localización son diferentes"));
}

// An empty line, then "Para alpha = 0.05 se rechaza la hipótesis." or
// "... se acepta ...".
void AppendDecision(ReportLines& lines, double alpha, bool reject, char separator, Language language)
{
    lines.push_back("");
    const std::string level = FloatToStr(alpha, separator, language);
    lines.push_back(reject ? Say(language, "Para alpha = {} se rechaza la hipótesis.", {level})
                           : Say(language, "Para alpha = {} se acepta la hipótesis.", {level}));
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

SequenceTestResult SequenceTest(char letter, SequenceStatistic statistic, const SequenceApproximation& approximation,
                                const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                                char separator, const ExactDistribution* exact, Language language)
{
    const int n = layout.Size();
    WorkArea work;
    const double observed = statistic(OrderedTreatmentSequence(sample, layout, work).data(), n);
    const std::string name(1, letter);
    SequenceTestResult result;
    result.statistic = observed;
    result.lines.push_back(name + " = " + FloatToStr(observed, separator, language));
    result.title = ExactDistributionTitle(letter, n, language);
    if (n > 3 && !exact) {
        result.lines.push_back("");
        AppendHypotheses(result.lines, language);
        result.lines.push_back("");
        approximation(result, observed, n, alpha, separator, language);
        AppendDecision(result.lines, alpha, result.reject, separator, language);
        return result;
    }

    result.exact = true;
    result.distribution = exact ? *exact : MergedExactDistribution(statistic, n);
    const double p = CumulativeAt(result.distribution, observed);
    result.critical = std::numeric_limits<double>::quiet_NaN();
    // The exact p-value P(X >= observed) decides: rejecting when it is at
    // most alpha keeps the size of the test at or below its level. (A rule on
    // the cumulative P(X <= observed) > 1 - alpha leaves the atom at the
    // observed value out of the tail and rejects above the level.)
    result.reject = ExactUpperTail(result.distribution, observed) <= alpha;
    result.lines.push_back(Say(language, "Se calculó la distribución exacta para {}.", {name}));
    result.lines.push_back(
        Say(language, "El valor de la distribución acumulada para {} es {}", {name, FloatToStr(p, separator, language)}));
    result.lines.push_back("");
    AppendHypotheses(result.lines, language);
    AppendDecision(result.lines, alpha, result.reject, separator, language);
    return result;
}

} // namespace ls
