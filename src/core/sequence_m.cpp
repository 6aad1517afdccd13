/*
 * Computes M from the runs in a treatment sequence and writes the report of its test. StatisticM
 * sorts the sample into the work area before reading the treatments from it; MTest then lets
 * BeginSequenceReport open the report and, unless that settles it, decides by an F approximation.
 */
#include "core/sequence_m.h"

#include "core/distributions.h"
#include "core/format.h"

namespace ls {

namespace {

template <class TreatmentAt>
double MFromSequence(TreatmentAt treatmentAt, int n)
{
    // CountRuns fills both buffers, which MFromRuns then reads, so the two calls must stay in this
    // order.
    IntScratch runIndex(n * n);
    IntScratch runSum(n + 1);
    CountRuns(treatmentAt, n * n, runIndex.data(), runSum.data());
    return MFromRuns(runIndex.data(), runSum.data(), n);
}

} // namespace

double SequenceM(const int* sequence, int n)
{
    return MFromSequence([sequence](int k) { return sequence[k]; }, n);
}

double StatisticM(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work)
{
    OrderTreatments(sample, layout, work);
    return MFromSequence([&work](int k) { return work[k].treatment; }, layout.Size());
}

SequenceTestResult MTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                         char decimalSeparator)
{
    const int n = layout.Size();
    SequenceTestResult result;
    WorkArea work;
    const double M = StatisticM(sample, layout, work);
    // A true result ends the test here: the report is returned as it stands and no F quantile is
    // computed.
    if (BeginSequenceReport(result, 'M', SequenceM, M, n, alpha, decimalSeparator))
        return result;

    // For n = 4 these are 3 and 12.
    const int df1 = n - 1;
    const int df2 = n * (n - 1);
    const double crit = FQuantile(1 - alpha, df1, df2);
    result.critical = crit;
    // A statistic equal to the critical value rejects.
    result.reject = M >= crit;
    AppendApproximationOpening(result.lines);
    result.lines.push_back("La distribución de M se aproximó a la F con(" + std::to_string(df1) + "," +
                           std::to_string(df2) + ") grados de libertad.");
    result.lines.push_back("El valor crítico es = " + FloatToStr(crit, decimalSeparator));
    result.lines.push_back("");
    result.lines.push_back(SequenceDecision(alpha, result.reject, decimalSeparator));
    return result;
}

} // namespace ls
