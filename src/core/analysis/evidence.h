#pragma once

#include "core/parallel/progress.h"
#include "core/linear_model/linear_model.h"
#include "core/statistics/anova.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/treatment_sequence.h"
#include "core/statistics/tukey.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ls {

enum class TestKind { Anova, Bennett, Zimmerman, C, M };

// What a test's decision rests on: its F, chi-square or Normal
// approximation, an exact table (C and M for n <= 4), or the randomization
// distribution (where the approximation cannot reject).
enum class DecidedBy { Approximation, Exact, Randomization };

// One distinct value of a randomization distribution and how many of its
// permutations give it.
struct RandomizationValue {
    double value = 0.0;
    std::uint64_t count = 0;
    bool operator==(const RandomizationValue&) const = default;
};

// The randomization p-value: the share of the row-and-column permutations of
// the layout whose statistic is at least the observed one, over all (n!)^2
// of them (exact) or a Monte Carlo sample with its standard error, the
// permuted layouts that leave the treatments inestimable left out.
struct RandomizationPValue {
    double pValue = 0.0;
    std::uint64_t permutations = 0;
    bool exact = false;
    double standardError = 0.0; // 0 when exact
    // Exact: the least p-value the layout can give (every permutation that
    // only renumbers the treatments gives the observed statistic). Monte
    // Carlo: not a number.
    double smallestP = std::numeric_limits<double>::quiet_NaN();
    // Permutations (exact) or draws (Monte Carlo) whose layout leaves the
    // treatments inestimable from the plots observed: their statistic is not
    // a number, so they are left out of the count and of the distribution.
    std::uint64_t excluded = 0;
    // One square: every distinct value of the statistic under the
    // permutations (exact, each with how many of the permutations give it) or
    // the draws and the observed layout (Monte Carlo, each with how many
    // draws gave it), ascending; what the randomization critical value is
    // read from. Where the distinct values are too many to keep (millions:
    // a 7 x 7 square on a layout without symmetries), the lower ones are
    // folded into a first entry of minus infinity with their count; the upper
    // tail, at least its highest million or so values, stays exact.
    std::vector<RandomizationValue> distribution;
};

// One test's report and the evidence behind and beyond its verdict.
struct TestEvidence {
    TestKind test = TestKind::Anova;
    int n = 0;
    double alpha = 0.05;
    ReportLines report;              // the test's report, exactly as it always reads
    SequenceTestResult sequence;     // C and M: the report's exact table, title, figures
    AnovaTable anova;                // the analysis of variance: the table behind its report
    double statistic = 0.0;          // F of the treatments, B, Z, C or M
    std::optional<double> critical;  // none on the exact path or without an error variance
    bool reject = false;             // the report's decision
    DecidedBy decidedBy = DecidedBy::Approximation;
    // The p-value that decided: the approximation's, the exact table's or
    // the randomization's, as decidedBy says; p <= alpha exactly when reject.
    double pValue = 0.0;
    // The test's own approximation (F, Normal) where it was worked out but
    // the randomization decided.
    std::optional<double> pApproximation;
    // Filled by AddPValues:
    std::optional<double> pExact;    // C and M for n <= 4, from the exact table
    std::optional<RandomizationPValue> randomization; // by RunTest where it decides
    std::vector<TukeyComparison> comparisons; // the analysis of variance only
    // Field data (lost plots or several squares) analysed by least squares:
    // the fit (the analysis of variance) or the squares and plots of Bennett's test.
    std::optional<LinearFit> field;
    int squares = 1;
    FieldBlocking blocking{};
    int lostPlots = 0;
};

// Runs the test and reads its figures, always done. C and M at n = 4 read
// their exact tables from the cache folder (built there when missing); C
// above n = 4, and Zimmerman's test and M where their F cannot reject, run
// the randomization behind their decision (reporting to `progress`).
// monteCarloDraws > 0 puts a decision by randomization on that many Monte
// Carlo draws from the fixed seed, whatever the size (for studying the
// test's size on many squares); 0 takes the usual choice.
TestEvidence RunTest(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                     char decimalSeparator, const std::string& cacheFolder = {}, const Progress& progress = {},
                     std::uint64_t monteCarloDraws = 0, Language language = Language::Spanish);

// Which randomization p-value the p-values take: none at all (`run` false:
// the cheap p-values only, unless the decision already rested on one), the
// default (exact for one square up to kLargestExactRandomization, else
// kRandomizationDraws drawn), or a Monte Carlo estimate from `draws`.
struct RandomizationOptions {
    bool run = true;
    std::optional<std::uint64_t> draws;
};

// The exact n = 4 p-value (tables from the cache folder), the randomization
// p-value and Tukey's comparisons (from evidence.anova), for the sample and
// layout that RunTest was given. The randomization, the long part, reports
// to `progress` and stops (throwing Cancelled) when it asks; above its cost
// bound it throws RandomizationTooCostly before it starts.
void AddPValues(TestEvidence& evidence, const LatinSquareSample& sample, const TreatmentLayout& layout,
                const std::string& cacheFolder, const Progress& progress = {},
                const RandomizationOptions& options = {});

// The least p-value a test can give, where it is bounded away from 0.
// `text` is a fraction ("1/18") where the figure is one, else four
// significant digits; `byDesign` says whether the design alone bounds it
// (whatever the data), not these data (their ties).
struct SmallestP {
    double p = 0.0;
    std::string text;
    bool byDesign = true;
};

// Bennett's B is bounded, so its chi-square p-value is too: by N - 1 for
// any data on the N observed plots (the design's bound, given where it
// exceeds alpha), else by the largest B that these observations' ranks
// (doubled, observed plots only) can give shared among treatments of
// counts[1 .. n] plots (these data's bound). None where neither exceeds
// alpha.
std::optional<SmallestP> BennettSmallestP(std::vector<int> twiceRanks, const std::vector<int>& counts,
                                          double tieTerm, int n, double alpha, char separator);

// Where the least attainable p-value exceeds alpha, the verdict line
// report[line] says that the test cannot reject H0, with that p-value,
// instead of an acceptance that reads as a finding.
void SayItCannotReject(TestEvidence& evidence, const SmallestP& smallest, std::size_t line, char separator,
                       Language language = Language::Spanish);

// The block "Valores p" shown below a report, without the empty line that
// separates it from the report.
// The treatments are named by their labels (labels[t - 1] for treatment t),
// or by their numbers when none are given.
ReportLines PValueBlock(const TestEvidence& evidence, char decimalSeparator,
                        const std::vector<std::string>& labels = {}, Language language = Language::Spanish);

} // namespace ls
