/*
 * Ranks every observation of a Latin square together, adds the ranks up by treatment, and turns
 * the sums into a Kruskal-Wallis statistic that is judged against a chi-square quantile and worded
 * as a report. The ranking depends on the sample alone and the layout enters only when the ranks
 * are summed, so one ranking can serve many layouts of the same square. Ranks stay doubled whole
 * numbers until BennettFromRankSums halves them, which keeps mid-ranks exact.
 */
#include "core/statistics/bennett.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace ls {

// One sort instead of a count over the whole square per cell: a group of
// equal values spanning the places first + 1 .. last + 1 shares the rank
// (first + last + 2) / 2. A NaN is equal to nothing and ordered against
// nothing, so NaN cells rank 0 and are left out of the sort, whose order they
// would break.
WholeSquareRanking WholeSquareRanks(const LatinSquareSample& sample, int n)
{
    const int cells = n * n;
    std::vector<double> value(static_cast<std::size_t>(cells));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            value[static_cast<std::size_t>((i - 1) * n + (j - 1))] = sample.y(i, j);
    std::vector<int> order(static_cast<std::size_t>(cells));
    std::iota(order.begin(), order.end(), 0);
    const auto numbers =
        std::stable_partition(order.begin(), order.end(), [&value](int cell) { return !std::isnan(value[cell]); });
    // An unstable sort is enough, since the order among equal values does not show: they all
    // receive the same rank below.
    std::sort(order.begin(), numbers, [&value](int a, int b) { return value[a] < value[b]; });

    WholeSquareRanking ranking;
    ranking.twiceRank.assign(static_cast<std::size_t>(cells), 0);
    const int ordered = static_cast<int>(numbers - order.begin());
    // For the sorted values 5, 7, 7, 9 the two 7s give first = 1 and last = 2, hence a doubled
    // rank of 5 (rank 2.5) and 8 - 2 = 6 added to tieTerm. A value on its own adds 1 - 1 = 0, so
    // tieTerm stays exactly 0 without ties, the case BennettFromRankSums tests for.
    for (int first = 0; first < ordered;) {
        int last = first;
        while (last + 1 < ordered && value[order[last + 1]] == value[order[first]])
            ++last;
        for (int k = first; k <= last; ++k)
            ranking.twiceRank[order[k]] = first + last + 2;
        const double size = last - first + 1;
        ranking.tieTerm += size * size * size - size;
        first = last + 1;
    }
    return ranking;
}

// The ranking must come from a square of the layout's size, as both are walked by the same
// row-major index. Without NaN cells the sums total N(N + 1) for N = n * n, for example 90 for n =
// 3.
std::vector<int> TwiceTreatmentRankSums(const WholeSquareRanking& ranking, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    std::vector<int> sum(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sum[layout.At(i, j)] += ranking.twiceRank[static_cast<std::size_t>((i - 1) * n + (j - 1))];
    return sum;
}

double BennettStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const WholeSquareRanking ranking = WholeSquareRanks(sample, layout.Size());
    // The temporary vector behind data() lives until the call has returned.
    return BennettFromRankSums(TwiceTreatmentRankSums(ranking, layout).data(), layout.Size(), ranking.tieTerm);
}

TestVerdict BennettVerdict(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha)
{
    TestVerdict verdict;
    verdict.statistic = BennettStatistic(sample, layout);
    // The whole of alpha lies in the upper tail: alpha = 0.05 and n = 5 take the 0.95 quantile
    // with 4 degrees of freedom, about 9.49.
    verdict.critical = ChiSquareQuantile(1.0 - alpha, layout.Size() - 1);
    verdict.reject = verdict.statistic >= verdict.critical; // false for an undefined B
    return verdict;
}

ReportLines BennettTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                        char decimalSeparator, Language language)
{
    return BennettReport(BennettVerdict(sample, layout, alpha), layout.Size(), alpha, decimalSeparator, language);
}

// Takes the decision from the verdict as it stands; n serves only to print the degrees of freedom.
// An undefined B changes the statistic's line, while the last line still reads as an acceptance
// because its reject flag is false.
ReportLines BennettReport(const TestVerdict& verdict, int n, double alpha, char decimalSeparator, Language language)
{
    const double b = verdict.statistic;
    const double critical = verdict.critical;
    const bool rejected = verdict.reject;

    return {
        Say(language, "Prueba de Bennett basada en Rangos"),
        "",
        std::isnan(b) ? Say(language, "Estadística de prueba B no definida: todas las observaciones son iguales")
                      : Say(language, "Estadística de prueba B= {}", {FloatToStr(b, decimalSeparator, language)}),
        "",
        Say(language, "Valor Crítico Chi2({} grados de libertad) = {}",
            {std::to_string(n - 1), FloatToStr(critical, decimalSeparator, language)}),
        "alpha = " + FloatToStr(alpha, decimalSeparator, language),
        "",
        Say(language, "H0 = Los parámetros de localización son iguales"),
        Say(language, "Ha = Los parametros de localización son diferentes"),
        rejected ? Say(language, "Según el valor de B, se rechaza H0") : Say(language, "Según el valor de B, se acepta H0"),
    };
}

} // namespace ls
