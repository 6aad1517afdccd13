/*
 * Computes M from a treatment sequence and tests it. A sample is first ordered into its treatment
 * sequence, whose runs then give M. MTest passes SequenceM to SequenceTest with a callback that
 * fills in the critical value, verdict and report lines, either from F or from a decision the
 * caller has already worked out.
 */
#include "core/statistics/sequence_m.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/statistics/zimmerman.h"
#include "core/text/report_lines.h"

#include <limits>

namespace ls {

namespace {

void ApproximateM(SequenceTestResult& result, double M, int n, double alpha, char separator, Language language)
{
    const FDegrees df = RankFDegrees(n);
    const double crit = FQuantile(1 - alpha, df.numerator, df.denominator);
    result.critical = crit;
    // One-sided: large values of M reject, equality included.
    result.reject = M >= crit;
    ReportLines& lines = result.lines;
    lines.push_back(Say(language, "La distribución de M se aproximó a la F con({},{}) grados de libertad.",
                        {std::to_string(df.numerator), std::to_string(df.denominator)}));
    lines.push_back(Say(language, "El valor crítico es = {}", {FloatToStr(crit, separator, language)}));
}

} // namespace

double SequenceM(const int* sequence, int n)
{
    IntScratch runIndex(n * n);
    IntScratch runSum(n + 1);
    // For n = 2, the sequence 1 1 2 2 has run indices 1 1 2 2 and run sums 2 and 4, so q = 0.5 / 1
    // and M = 2, its bound n / (n - 1).
    CountRuns([sequence](int k) { return sequence[k]; }, n * n, runIndex.data(), runSum.data());
    return MFromRuns(runIndex.data(), runSum.data(), n);
}

double StatisticM(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work)
{
    return SequenceM(OrderedTreatmentSequence(sample, layout, work).data(), layout.Size());
}

SequenceTestResult MTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                         char decimalSeparator, const ExactDistribution* exact,
                         const RandomizationDecision* randomization, Language language)
{
    if (!randomization)
        return SequenceTest('M', SequenceM, ApproximateM, sample, layout, alpha, decimalSeparator, exact, language);
    const auto byRandomization = [randomization](SequenceTestResult& result, double, int, double, char separator,
                                                 Language language) {
        // With no critical value the field becomes NaN, which compares false with everything, so
        // the verdict is copied from the decision rather than derived from M here.
        result.critical = randomization->critical.value_or(std::numeric_limits<double>::quiet_NaN());
        result.reject = randomization->reject;
        result.lines.push_back(Say(language, "La distribución de M se obtuvo por {}.",
                                   {RandomizationSource(*randomization, language)}));
        result.lines.push_back(Say(language, "El valor crítico es = {}", {FloatToStr(result.critical, separator, language)}));
    };
    return SequenceTest('M', SequenceM, byRandomization, sample, layout, alpha, decimalSeparator, exact, language);
}

} // namespace ls
