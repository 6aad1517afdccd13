#include "core/statistics/bennett.h"

#include "core/statistics/distributions.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace ls {

// One sort instead of a count over the whole square per cell: the last
// place of a group of equal values is the number of values <= each of them.
// A NaN is <= nothing and nothing is <= a NaN, so NaN cells rank 0 and are
// left out of the sort, whose order they would break.
std::vector<int> WholeSquareRanks(const LatinSquareSample& sample, int n)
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
    std::sort(order.begin(), numbers, [&value](int a, int b) { return value[a] < value[b]; });

    std::vector<int> rank(static_cast<std::size_t>(cells), 0);
    const int ordered = static_cast<int>(numbers - order.begin());
    for (int first = 0; first < ordered;) {
        int last = first;
        while (last + 1 < ordered && value[order[last + 1]] == value[order[first]])
            ++last;
        for (int k = first; k <= last; ++k)
            rank[order[k]] = last + 1;
        first = last + 1;
    }
    return rank;
}

std::vector<int> TreatmentRankSums(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const std::vector<int> rank = WholeSquareRanks(sample, n);
    std::vector<int> sum(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sum[layout.At(i, j)] += rank[static_cast<std::size_t>((i - 1) * n + (j - 1))];
    return sum;
}

double BennettStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    return BennettFromRankSums(TreatmentRankSums(sample, layout).data(), layout.Size());
}

TestVerdict BennettVerdict(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha)
{
    TestVerdict verdict;
    verdict.statistic = BennettStatistic(sample, layout);
    verdict.critical = ChiSquareQuantile(1.0 - alpha, layout.Size() - 1);
    verdict.reject = verdict.statistic >= verdict.critical;
    return verdict;
}

ReportLines BennettTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                        char decimalSeparator)
{
    return BennettReport(BennettVerdict(sample, layout, alpha), layout.Size(), alpha, decimalSeparator);
}

ReportLines BennettReport(const TestVerdict& verdict, int n, double alpha, char decimalSeparator)
{
    const double b = verdict.statistic;
    const double critical = verdict.critical;
    const bool rejected = verdict.reject;

    return {
        "Prueba de Bennett basada en Rangos",
        "",
        "Estadística de prueba B= " + FloatToStr(b, decimalSeparator),
        "",
        "Valor Crítico Chi2(" + std::to_string(n - 1) + " grados de libertad) = "
            + FloatToStr(critical, decimalSeparator),
        "alpha = " + FloatToStr(alpha, decimalSeparator),
        "",
        "H0 = Los parámetros de localización son iguales",
        "Ha = Los parametros de localización son diferentes",
        std::string("Según el valor de B, se ") + (rejected ? "rechaza" : "acepta") + " H0",
    };
}

} // namespace ls
