#include "core/analysis/evidence.h"

#include "core/statistics/anova.h"
#include "core/statistics/distributions.h"
#include "core/exact/exact_cache.h"
#include "core/statistics/p_value.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/bennett.h"
#include "core/analysis/randomization.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"
#include "core/statistics/test_verdict.h"

#include <cmath>
#include <limits>
#include <optional>

namespace ls {

namespace {

void Take(TestEvidence& e, const TestVerdict& verdict)
{
    e.statistic = verdict.statistic;
    e.critical = verdict.critical;
    e.reject = verdict.reject;
}

void ReadAnova(TestEvidence& e)
{
    const AnovaTable& table = e.anova;
    if (!HasErrorVariance(table)) {
        // The report's exception, without a table: treatments that explain
        // everything reject "with alpha = 0" (F infinite, p = 0), treatments
        // that do not differ leave nothing to test (F undefined, p = 1), and
        // data that are not numbers leave both undefined.
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        const bool numbers = !std::isnan(table.ss.total);
        e.reject = TreatmentsExplainEverything(table);
        e.statistic = numbers && e.reject ? std::numeric_limits<double>::infinity() : kNaN;
        e.pValue = !numbers ? kNaN : e.reject ? 0.0 : 1.0;
        return;
    }
    Take(e, TreatmentVerdict(table, e.alpha));
    e.pValue = FUpperTail(e.statistic, table.sourceDf, table.errorDf);
}

void ReadBennett(TestEvidence& e, const TestVerdict& verdict)
{
    Take(e, verdict);
    e.pValue = ChiSquareUpperTail(e.statistic, e.n - 1);
}

void ReadZimmerman(TestEvidence& e, const TestVerdict& verdict)
{
    Take(e, verdict);
    const FDegrees df = RankFDegrees(e.n);
    e.pValue = FUpperTail(e.statistic, df.numerator, df.denominator);
}

// The figures the sequence test already worked out for its report.
void ReadSequence(TestEvidence& e)
{
    const SequenceTestResult& s = e.sequence;
    e.statistic = s.statistic;
    e.reject = s.reject;
    if (s.exact) {
        e.decidedBy = DecidedBy::Exact;
        e.pValue = ExactUpperTail(s.distribution, s.statistic);
        return;
    }
    if (!std::isnan(s.critical))
        e.critical = s.critical;
    const FDegrees df = RankFDegrees(e.n);
    e.pValue = e.test == TestKind::C ? NormalUpperTail(s.standardised)
                                      : FUpperTail(s.statistic, df.numerator, df.denominator);
}

// Where the F approximation cannot reach its critical value, the decision
// rests on the randomization distribution: rejected when its p-value is at
// most alpha, against its own critical value.
RandomizationDecision DecideByRandomization(TestEvidence& e, const LatinSquareSample& sample,
                                            const TreatmentLayout& layout, const Progress& progress)
{
    e.randomization = RandomizationTest(e.test, sample, layout, progress);
    const RandomizationPValue& r = *e.randomization;
    const RandomizationDecision decision{r.permutations, r.exact, RandomizationCritical(r, e.alpha),
                                         r.pValue <= e.alpha}; // false for an undefined p-value
    e.decidedBy = DecidedBy::Randomization;
    e.critical = decision.critical;
    e.reject = decision.reject;
    return decision;
}

void RunZimmerman(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                  char decimalSeparator, const Progress& progress)
{
    const ZimmermanValues values = ComputeZimmerman(sample, layout);
    const TestVerdict verdict = ZimmermanVerdict(values, e.n, e.alpha);
    ReadZimmerman(e, verdict);
    if (CanReach(ZimmermanBound(e.n), verdict.critical)) {
        e.report = ZimmermanReport(values, verdict, e.n, e.alpha, decimalSeparator);
        return;
    }
    const RandomizationDecision decision = DecideByRandomization(e, sample, layout, progress);
    e.report = ZimmermanReport(values, verdict, e.n, e.alpha, decimalSeparator, &decision);
}

// C and M on their exact tables up to n = 4 (size 4 from the cache); above,
// C by its Normal approximation and M by the randomization distribution
// where its F cannot reject.
void RunSequence(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                 char decimalSeparator, const std::string& cacheFolder, const Progress& progress)
{
    const bool isC = e.test == TestKind::C;
    std::optional<ExactDistribution> exact;
    if (e.n == 4)
        exact = ExactNullDistribution(isC ? 'C' : 'M', 4, cacheFolder, progress);
    const FDegrees df = RankFDegrees(e.n);
    if (isC || e.n <= 4 || CanReach(SequenceMBound(e.n), FQuantile(1.0 - e.alpha, df.numerator, df.denominator))) {
        const ExactDistribution* table = exact ? &*exact : nullptr;
        e.sequence = isC ? CTest(sample, layout, e.alpha, decimalSeparator, table)
                         : MTest(sample, layout, e.alpha, decimalSeparator, table);
        e.report = e.sequence.lines;
        ReadSequence(e);
        return;
    }
    const RandomizationDecision decision = DecideByRandomization(e, sample, layout, progress);
    e.sequence = MTest(sample, layout, e.alpha, decimalSeparator, nullptr, &decision);
    e.report = e.sequence.lines;
    ReadSequence(e);
    e.critical = decision.critical;
}

} // namespace

TestEvidence RunTest(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                     char decimalSeparator, const std::string& cacheFolder, const Progress& progress)
{
    TestEvidence e;
    e.test = test;
    e.n = layout.Size();
    e.alpha = alpha;
    // Each test is worked out once: its report and its figures read the same
    // values.
    switch (test) {
    case TestKind::Anova:
        e.anova = ComputeAnova(sample, layout);
        e.report = AnovaReport(e.anova, e.n, alpha, decimalSeparator);
        ReadAnova(e);
        break;
    case TestKind::Bennett: {
        const TestVerdict verdict = BennettVerdict(sample, layout, alpha);
        e.report = BennettReport(verdict, e.n, alpha, decimalSeparator);
        ReadBennett(e, verdict);
        break;
    }
    case TestKind::Zimmerman:
        RunZimmerman(e, sample, layout, decimalSeparator, progress);
        break;
    case TestKind::C:
    case TestKind::M:
        RunSequence(e, sample, layout, decimalSeparator, cacheFolder, progress);
        break;
    }
    return e;
}

void AddPValues(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                const std::string& cacheFolder, const Progress& progress)
{
    const bool sequence = e.test == TestKind::C || e.test == TestKind::M;
    if (sequence && e.sequence.exact)
        e.pExact = e.pValue;
    else if (sequence && e.n == 4) { // evidence not from RunTest's exact path
        const ExactTablesFour& tables = SharedExactTablesFour(cacheFolder, progress);
        e.pExact = (e.test == TestKind::C ? tables.c : tables.m).UpperTail(e.statistic);
    }
    if (!e.randomization) // not already behind the decision
        e.randomization = RandomizationTest(e.test, sample, layout, progress);
    if (e.test == TestKind::Anova) {
        const AnovaTable& table = e.anova;
        // Tukey's intervals need an error variance, as the F tests do; they
        // are formed from the treatment means less the grand mean, whose
        // differences keep their digits for data far from zero.
        if (HasErrorVariance(table))
            e.comparisons = TukeyHsd(table.treatmentDeviations, e.n, table.msError, table.errorDf, e.alpha);
    }
}

} // namespace ls
