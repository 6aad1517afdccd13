/*
 * Computes Zimmerman's rank statistics T and Z for a Latin square, compares Z with an F quantile
 * and writes the report. RowColumnRanks turns the observations into doubled rank sums,
 * ComputeZimmerman totals them overall and by treatment, ZimmermanVerdict draws the decision from
 * Z, and ZimmermanReport puts the figures into words. A randomization decision given to
 * ZimmermanReport takes the place of the F one.
 */
#include "core/statistics/zimmerman.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <string>

namespace ls {

// Twice a mid-rank within a line is (values below) + (values not above) + 1:
// 2r for a value without equals at place r.
std::vector<int> RowColumnRanks(const LatinSquareSample& sample, int n)
{
    std::vector<int> r(static_cast<std::size_t>(n) * n, 0);
    const auto at = [n](int i, int j) { return static_cast<std::size_t>((i - 1) * n + (j - 1)); };
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double y = sample.y(i, j);
            // The 2 is the + 1 of the row and the + 1 of the column; the value counts itself
            // through <= in both lines. In a row 3, 5, 5 a 5 has one value below and three not
            // above, so the row gives 1 + 3 + 1 = 5, twice the mid-rank 2.5.
            int twice = 2;
            for (int k = 1; k <= n; ++k) {
                twice += (sample.y(i, k) < y) + (sample.y(i, k) <= y);
                twice += (sample.y(k, j) < y) + (sample.y(k, j) <= y);
            }
            r[at(i, j)] = twice;
        }
    return r;
}

ZimmermanValues ComputeZimmerman(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const std::vector<int> r = RowColumnRanks(sample, n);
    int total = 0;
    // Treatments are numbered from 1, so slot 0 stays unused, as ZimmermanFromRanks expects.
    std::vector<int> treatmentSum(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int rank = r[static_cast<std::size_t>((i - 1) * n + (j - 1))];
            total += rank;
            treatmentSum[layout.At(i, j)] += rank;
        }
    return ZimmermanFromRanks(r.data(), total, treatmentSum.data(), n);
}

double ZimmermanStatistic(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    return ComputeZimmerman(sample, layout).z;
}

TestVerdict ZimmermanVerdict(const ZimmermanValues& values, int n, double alpha)
{
    TestVerdict verdict;
    verdict.statistic = values.z;
    const FDegrees df = RankFDegrees(n);
    // Only large Z counts against H0, so all of alpha lies in the upper tail: alpha = 0.05 and n =
    // 4 take the 0.95 quantile of F(3, 12).
    verdict.critical = FQuantile(1.0 - alpha, df.numerator, df.denominator);
    verdict.reject = verdict.statistic >= verdict.critical;
    return verdict;
}

ReportLines ZimmermanTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                          char decimalSeparator, Language language)
{
    const int n = layout.Size();
    const ZimmermanValues values = ComputeZimmerman(sample, layout);
    return ZimmermanReport(values, ZimmermanVerdict(values, n, alpha), n, alpha, decimalSeparator, nullptr, language);
}

ReportLines ZimmermanReport(const ZimmermanValues& values, const TestVerdict& verdict, int n, double alpha,
                            char decimalSeparator, const RandomizationDecision* randomization, Language language)
{
    const FDegrees df = RankFDegrees(n);
    const double critical = verdict.critical;
    // The critical value printed below switches on the same pointer, so the figure and the closing
    // sentence come from the same test.
    const bool rejected = randomization ? randomization->reject : verdict.reject;

    ReportLines lines;
    lines.push_back(Say(language, "Prueba de Zimmerman basada en Rangos"));
    lines.push_back("");
    lines.push_back(Say(language, "Valor T = {}", {FloatToStr(values.t, decimalSeparator, language)}));
    // ZimmermanFromSpread leaves T at exactly 0 when all rank sums are equal, so an exact
    // comparison catches that case. The report still goes on to Z and the decision.
    if (values.t == 0.0)
        lines.push_back(Say(language, "T=0 ==> Se acepta la hípótesis."));
    lines.push_back("");
    lines.push_back(Say(language, "H0 = Los parámetros de localización son iguales"));
    lines.push_back(Say(language, "Ha = Los parametros de localización son diferentes"));
    lines.push_back(Say(language, "Estadística Z = {}", {FloatToStr(values.z, decimalSeparator, language)}));
    // The randomization's critical value may be absent, so it is tested before it is read and a
    // phrase is printed in its place.
    if (randomization)
        lines.push_back(Say(language, "Valor Crítico = {}; la distribución de Z se obtuvo por {}",
                            {randomization->critical ? FloatToStr(*randomization->critical, decimalSeparator, language)
                                                     : Say(language, "no definido"),
                             RandomizationSource(*randomization, language)}));
    else
        lines.push_back(Say(language, "Valor Crítico F({},{}) = {}",
                            {std::to_string(df.numerator), std::to_string(df.denominator),
                             FloatToStr(critical, decimalSeparator, language)}));
    lines.push_back("alpha = " + FloatToStr(alpha, decimalSeparator, language));
    lines.push_back("");
    lines.push_back(rejected ? Say(language, "Según el valor de Z, se rechaza H0")
                             : Say(language, "Según el valor de Z, se acepta H0"));
    return lines;
}

} // namespace ls
