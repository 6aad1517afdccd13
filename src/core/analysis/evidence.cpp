#include "core/analysis/evidence.h"

#include "core/statistics/anova.h"
#include "core/statistics/distributions.h"
#include "core/exact/exact_cache.h"
#include "core/statistics/p_value.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/bennett.h"
#include "core/statistics/bennett_field.h"
#include "core/analysis/randomization.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"
#include "core/statistics/test_verdict.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <algorithm>
#include <cmath>
#include <numeric>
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
        // everything reject at any alpha (F infinite, p = 0), treatments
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

// The decision on the randomization distribution: rejected when its p-value
// is at most alpha, against its own critical value. The test's own
// approximation keeps its p-value beside it; the randomization's decides.
RandomizationDecision DecideByRandomization(TestEvidence& e, const LatinSquareSample& sample,
                                            const TreatmentLayout& layout, const Progress& progress,
                                            std::uint64_t monteCarloDraws)
{
    e.randomization = monteCarloDraws > 0 ? RandomizationEstimate(e.test, sample, layout, monteCarloDraws,
                                                                  kRandomizationSeed, progress)
                                          : RandomizationTest(e.test, sample, layout, progress);
    const RandomizationPValue& r = *e.randomization;
    const RandomizationDecision decision{r.permutations, r.exact, RandomizationCritical(r, e.alpha),
                                         r.pValue <= e.alpha}; // false for an undefined p-value
    return decision;
}

void TakeRandomization(TestEvidence& e, const RandomizationDecision& decision)
{
    e.pApproximation = e.pValue;
    e.pValue = e.randomization->pValue;
    e.decidedBy = DecidedBy::Randomization;
    e.critical = decision.critical;
    e.reject = decision.reject;
}

void RunZimmerman(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                  char decimalSeparator, Language language, const Progress& progress, std::uint64_t monteCarloDraws)
{
    const ZimmermanValues values = ComputeZimmerman(sample, layout);
    const TestVerdict verdict = ZimmermanVerdict(values, e.n, e.alpha);
    ReadZimmerman(e, verdict);
    if (ZimmermanDecision(e.n, e.alpha) == RankDecision::kApproximation) {
        e.report = ZimmermanReport(values, verdict, e.n, e.alpha, decimalSeparator, nullptr, language);
        return;
    }
    const RandomizationDecision decision = DecideByRandomization(e, sample, layout, progress, monteCarloDraws);
    TakeRandomization(e, decision);
    e.report = ZimmermanReport(values, verdict, e.n, e.alpha, decimalSeparator, &decision, language);
}

// C and M on their exact tables up to n = 4 (size 4 from the cache). Above,
// C always by the randomization distribution (its Normal approximation
// rejects too often), and M by it where its F cannot reject.
void RunSequence(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                 char decimalSeparator, Language language, const std::string& cacheFolder,
                 const Progress& progress, std::uint64_t monteCarloDraws)
{
    const bool isC = e.test == TestKind::C;
    std::optional<ExactDistribution> exact;
    if (e.n == 4)
        exact = ExactNullDistribution(isC ? 'C' : 'M', 4, cacheFolder, progress);
    if (SequenceDecision(isC ? 'C' : 'M', e.n, e.alpha) != RankDecision::kRandomization) {
        const ExactDistribution* table = exact ? &*exact : nullptr;
        e.sequence = isC ? CTest(sample, layout, e.alpha, decimalSeparator, table, nullptr, language)
                         : MTest(sample, layout, e.alpha, decimalSeparator, table, nullptr, language);
        e.report = e.sequence.lines;
        ReadSequence(e);
        return;
    }
    const RandomizationDecision decision = DecideByRandomization(e, sample, layout, progress, monteCarloDraws);
    e.sequence = isC ? CTest(sample, layout, e.alpha, decimalSeparator, nullptr, &decision, language)
                     : MTest(sample, layout, e.alpha, decimalSeparator, nullptr, &decision, language);
    e.report = e.sequence.lines;
    ReadSequence(e);
    TakeRandomization(e, decision);
}

std::string Fraction(std::uint64_t count, std::uint64_t total)
{
    const std::uint64_t divisor = std::gcd(count, total);
    return std::to_string(count / divisor) + "/" + std::to_string(total / divisor);
}

// The least p-value the test can give, where it is bounded away from 0: on
// an exact table the probability of its largest value; on the
// randomization distribution the share at its largest value.
std::optional<SmallestP> SmallestAttainableP(const TestEvidence& e, char separator)
{
    if (e.decidedBy == DecidedBy::Exact) {
        const ExactDistribution& d = e.sequence.distribution;
        if (d.total == 0 || d.count.empty())
            return std::nullopt;
        // The merged table keeps the values within a relative 1e-12 as one
        // entry, so its last count is the upper tail at its largest value.
        return SmallestP{static_cast<double>(d.count.back()) / static_cast<double>(d.total),
                         Fraction(d.count.back(), d.total), true};
    }
    if (e.decidedBy != DecidedBy::Randomization || !e.randomization || e.randomization->distribution.empty())
        return std::nullopt;
    const RandomizationPValue& r = *e.randomization;
    const std::vector<RandomizationValue>& values = r.distribution;
    const double largest = values.back().value;
    const auto first = std::partition_point(values.begin(), values.end(), [largest](const RandomizationValue& x) {
        return !AtLeastObserved(x.value, largest);
    });
    // The distribution keeps each distinct value once with its count.
    const auto countOf = [](std::uint64_t sum, const RandomizationValue& x) { return sum + x.count; };
    const std::uint64_t atLargest = std::accumulate(first, values.end(), std::uint64_t{0}, countOf);
    const std::uint64_t size = std::accumulate(values.begin(), values.end(), std::uint64_t{0}, countOf);
    SmallestP smallest;
    if (r.exact && r.smallestP > e.alpha) {
        // The layout's own bound: the permutations that only renumber its
        // treatments give the observed statistic whatever the data, a k-th
        // of them all.
        smallest.p = r.smallestP;
        smallest.text = "1/" + std::to_string(std::llround(1.0 / r.smallestP));
    } else if (r.exact) {
        // These data: ties among them give the largest value to more
        // layouts than the design alone would.
        smallest.p = static_cast<double>(atLargest) / static_cast<double>(size);
        smallest.text = Fraction(atLargest, size);
        smallest.byDesign = false;
    } else {
        // (b + 1) / (m + 1): the observed statistic is among the values.
        smallest.p = static_cast<double>(atLargest) / static_cast<double>(size);
        smallest.text = FourSignificant(smallest.p, separator);
        smallest.byDesign = atLargest == 1;
    }
    return smallest;
}

// Where no data could bring the p-value within alpha, the verdict says so in
// place of an acceptance that reads as a finding.
void SayWhenItCannotReject(TestEvidence& e, char separator, Language language)
{
    if (const std::optional<SmallestP> smallest = SmallestAttainableP(e, separator); smallest && !e.report.empty())
        SayItCannotReject(e, *smallest, e.report.size() - 1, separator, language);
}

} // namespace

std::optional<SmallestP> BennettSmallestP(std::vector<int> twiceRanks, const std::vector<int>& counts,
                                          double tieTerm, int n, double alpha, char separator)
{
    const double anyData = ChiSquareUpperTail(BennettBound(static_cast<int>(twiceRanks.size())), n - 1);
    if (anyData > alpha)
        return SmallestP{anyData, FourSignificant(anyData, separator), true};
    const double these = ChiSquareUpperTail(LargestBennett(std::move(twiceRanks), counts, tieTerm), n - 1);
    if (these > alpha) // false for an undefined bound
        return SmallestP{these, FourSignificant(these, separator), false};
    return std::nullopt;
}

void SayItCannotReject(TestEvidence& e, const SmallestP& smallest, std::size_t line, char separator,
                       Language language)
{
    if (!(smallest.p > e.alpha) || line >= e.report.size())
        return;
    const std::string alpha = FloatToStr(e.alpha, separator);
    std::string text;
    if (e.test == TestKind::Zimmerman || e.test == TestKind::Bennett) {
        const std::string_view statistic = e.test == TestKind::Zimmerman ? "Z" : "B";
        text = smallest.byDesign
                   ? Say(language,
                         "Según el valor de {1}, con este diseño la prueba no puede rechazar H0 con alpha = {2} "
                         "(el menor valor p posible es {3})",
                         {statistic, alpha, smallest.text})
                   : Say(language,
                         "Según el valor de {1}, con estos datos la prueba no puede rechazar H0 con alpha = {2} "
                         "(el menor valor p posible es {3})",
                         {statistic, alpha, smallest.text});
    } else {
        text = smallest.byDesign
                   ? Say(language,
                         "Con este diseño la prueba no puede rechazar H0 con alpha = {} (el menor valor p posible es "
                         "{}).",
                         {alpha, smallest.text})
                   : Say(language,
                         "Con estos datos la prueba no puede rechazar H0 con alpha = {} (el menor valor p posible es "
                         "{}).",
                         {alpha, smallest.text});
    }
    e.report[line] = text;
    if ((e.test == TestKind::C || e.test == TestKind::M) && !e.sequence.lines.empty())
        e.sequence.lines.back() = text;
}

TestEvidence RunTest(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                     char decimalSeparator, const std::string& cacheFolder, const Progress& progress,
                     std::uint64_t monteCarloDraws, Language language)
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
        e.report = AnovaReport(e.anova, e.n, alpha, decimalSeparator, language);
        ReadAnova(e);
        break;
    case TestKind::Bennett: {
        const TestVerdict verdict = BennettVerdict(sample, layout, alpha);
        e.report = BennettReport(verdict, e.n, alpha, decimalSeparator, language);
        ReadBennett(e, verdict);
        const WholeSquareRanking ranking = WholeSquareRanks(sample, e.n);
        if (const auto smallest = BennettSmallestP(ranking.twiceRank, std::vector<int>(e.n + 1, e.n), ranking.tieTerm,
                                                   e.n, alpha, decimalSeparator))
            SayItCannotReject(e, *smallest, e.report.size() - 1, decimalSeparator, language);
        break;
    }
    case TestKind::Zimmerman:
        RunZimmerman(e, sample, layout, decimalSeparator, language, progress, monteCarloDraws);
        break;
    case TestKind::C:
    case TestKind::M:
        RunSequence(e, sample, layout, decimalSeparator, language, cacheFolder, progress, monteCarloDraws);
        break;
    }
    SayWhenItCannotReject(e, decimalSeparator, language);
    return e;
}

void AddPValues(TestEvidence& e, const LatinSquareSample& sample, const TreatmentLayout& layout,
                const std::string& cacheFolder, const Progress& progress, const RandomizationOptions& options)
{
    const bool sequence = e.test == TestKind::C || e.test == TestKind::M;
    if (sequence && e.sequence.exact)
        e.pExact = e.pValue;
    else if (sequence && e.n == 4) { // evidence not from RunTest's exact path
        const ExactTablesFour& tables = SharedExactTablesFour(cacheFolder, progress);
        e.pExact = (e.test == TestKind::C ? tables.c : tables.m).UpperTail(e.statistic);
    }
    if (!e.randomization && options.run) // not already behind the decision
        e.randomization = options.draws ? RandomizationEstimate(e.test, sample, layout, *options.draws,
                                                                kRandomizationSeed, progress)
                                        : RandomizationTest(e.test, sample, layout, progress);
    if (e.test == TestKind::Anova) {
        const AnovaTable& table = e.anova;
        // Tukey's intervals need an error variance, as the F tests do; they
        // are formed from the treatment means less the grand mean, whose
        // differences keep their digits for data far from zero.
        // In the unit scale, and back: exact, and no mean square of data
        // beyond 1e154 overflows on the way.
        if (HasErrorVariance(table)) {
            const int scale = table.unitExponent;
            std::vector<double> deviations;
            for (const double d : table.treatmentDeviations)
                deviations.push_back(std::ldexp(d, scale));
            e.comparisons =
                TukeyHsd(deviations, e.n, table.unit.error / table.errorDf, table.errorDf, e.alpha);
            for (TukeyComparison& c : e.comparisons) {
                c.difference = std::ldexp(c.difference, -scale);
                c.lower = std::ldexp(c.lower, -scale);
                c.upper = std::ldexp(c.upper, -scale);
            }
        }
    }
}

} // namespace ls
