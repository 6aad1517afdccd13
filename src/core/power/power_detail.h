#pragma once

// The pieces of the power study, open to the tests and the benchmark so they
// can run the trials against the reference statistics with the same
// critical values.

#include "core/power/power.h"
#include "core/statistics/exact_distribution.h"
#include "core/statistics/randomization_decision.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/treatment_sequence.h"
#include "core/text/report_lines.h"

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace ls::detail {

// A sequence statistic decided on its exact table as SequenceTest decides
// it, ExactUpperTail(table, x) <= alpha, that tail read only for the few x
// that fall between the largest value of the table whose tail is above
// alpha and the smallest whose tail is not: the tail never grows with x.
struct ExactTableRule {
    ExactDistribution table;
    double alpha = 0.05;
    double accepted = -std::numeric_limits<double>::infinity(); // tail above alpha
    double rejected = std::numeric_limits<double>::infinity();  // tail within alpha

    ExactTableRule() = default;
    ExactTableRule(ExactDistribution distribution, double level);
    bool Rejects(double x) const;
};

struct CriticalValues {
    double critZ = 0.0;
    double critB = 0.0;
    double critC = 0.0; // on C itself for n <= 3, on the standardised C above
    double critM = 0.0;
    double meanC = 0.0; // null moments of C, used for n >= 4 only
    double sdC = 0.0;
    // Tests decided as their reports decide them: the classical F joins
    // the study and Bennett's B at its critical value rejects.
    bool reportRule = false;
    double critF = 0.0;      // its critical value, F(n - 1, (n - 1)(n - 2)) at the level
    // The report rule's rank tests, each as RankDecision says for the study's
    // size and alpha = 1 - level: C and M on their exact tables (n <= 4,
    // here), M and Z by their F where it can be reached (critM, critZ, a
    // value equal to it rejecting), the rest by the randomization
    // distribution of each trial's square.
    double alpha = 0.05;
    RankDecision decideC = RankDecision::kApproximation;
    RankDecision decideM = RankDecision::kApproximation;
    RankDecision decideZ = RankDecision::kApproximation;
    ExactTableRule exactC;
    ExactTableRule exactM;
    // Per trial: every row-and-column permutation of the square where they
    // are no more than kPowerRandomizationDraws (n <= 4), else that many
    // drawn at random from the trial's own engine (TrialEngine).
    bool exactRandomization = false;
    std::uint64_t permutationSeed = 0; // drawn from the study's integer generator
};

// The first value at which the running sum of the probabilities, from the
// smallest value up, reaches the level; the last value if it never does.
double ExactQuantile(const ExactDistribution& distribution, double level);

// For n >= 4 this draws the 5000 null samples of C from `integer`.
// Under kReport it draws instead the seed of the trials' permutations, where
// they are drawn, and reads the exact tables of C and M up to n = 4 (size 4
// from settings.cacheFolder, built when missing; `progress` may stop that).
CriticalValues ComputeCriticalValues(const PowerSettings& settings, RuntimeRandomGenerator& integer,
                                     const Progress& progress = {});

// 0, 0.05, ..., 1: 21 values accumulated by steps of 0.05 while below 1.05.
std::vector<double> StudyDifferences();

struct Statistics {
    double c;
    double m;
    double z;
    double b;
};

// Which of M and Z a study computes: a statistic that can never exceed its
// critical value is left out, its count staying 0.
struct WantedStatistics {
    bool m = true;
    bool z = true;
};

// Leaves out a statistic only where its critical value is at or above its
// bound (ZimmermanBound, SequenceMBound, with room for rounding), so that it
// could never reject.
WantedStatistics StatisticsThatCanReject(const CriticalValues& critical, int n);

// The four statistics of one sample, equal to the double to StatisticC,
// StatisticM, ZimmermanStatistic and BennettStatistic, from a single sort of
// the sample; M and Z are NaN (rejecting nothing) unless wanted. Sizes 3 to
// 6 take a path compiled for the size that allocates nothing; any other size
// goes through the reference functions.
class SampleStatistics {
public:
    explicit SampleStatistics(int n, WantedStatistics wanted = {});

    // rowMajor[(i - 1) * n + (j - 1)] = y(i, j).
    Statistics Compute(const double* rowMajor);

    // The same for the sample whose cell c holds unshifted[c] + shift[c].
    Statistics ComputeShifted(const double* unshifted, const double* shift);

    // The observation of a cell (numbered as in rowMajor).
    using ExactValue = double (*)(const void* context, int cell);

    // The same from estimates of the observations, each within `tolerance`
    // of its observation; exact(context, cell) is asked only for the cells
    // whose place in the order the estimates leave open. The result is that
    // of Compute on the observations themselves.
    Statistics ComputeFromEstimates(const double* estimate, double tolerance, ExactValue exact,
                                    const void* context);

    // Whether the classical analysis of variance of the sample (rowMajor as
    // in Compute) rejects equal treatments against `critF`, as its report
    // decides (TreatmentsRejected).
    bool ClassicalFRejects(const double* rowMajor, double critF);

private:
    int n_;
    WantedStatistics wanted_;
    TreatmentLayout layout_; // the cyclic square
    LatinSquareSample sample_;
    WorkArea work_;
    std::vector<int> sequence_; // the ordered treatment sequence, shared by C and M
    std::vector<double> values_;
};

struct Rejections {
    std::int64_t c = 0;
    std::int64_t m = 0;
    std::int64_t b = 0;
    std::int64_t z = 0;
    std::int64_t f = 0;

    Rejections& operator+=(const Rejections& other)
    {
        f += other.f;
        c += other.c;
        m += other.m;
        b += other.b;
        z += other.z;
        return *this;
    }
};

// The randomization tests of one trial, as the reports decide them: the
// observations stay where they are and the rows and the columns of the
// study's cyclic square are permuted, the treatments going with them; a
// test rejects when its p-value, counted as RandomizationTest counts it
// (exact: the share of all (n!)^2 permutations at least the observed
// statistic; Monte Carlo: MonteCarloPValue of the draws), is at most alpha.
// C, M and Z are scored together from each permutation, through the
// formulas of their statistics (CFromRunSums, MFromRuns,
// ZimmermanFromSpread), on the same order of the cells (OrderedCells) and
// ranks (RowColumnRanks) the reports' randomization reads. One per thread.
class TrialRandomization {
public:
    TrialRandomization(int n, const CriticalValues& critical);

    // Which of the randomized tests reject for the observations (row-major as
    // SampleStatistics takes them); a Monte Carlo count draws from `engine`.
    Rejections Decide(const double* rowMajor, std::mt19937_64& engine);

    // The share of the (n!)^2 permutations of the cyclic square that only
    // renumber its treatments: the least p-value an exact randomization of
    // it can give, whatever the data (1/2 at n = 3, 1/18 at n = 4).
    static double SmallestExactP(int n);

private:
    struct Scores {
        double c, m, z;
    };
    Scores Score(const int* rows, const int* columns);
    // A uniform pair of a row and a column permutation into rows_ and columns_.
    void Draw(std::mt19937_64& engine);

    int n_;
    int cells_;
    bool c_, m_, z_;
    bool exact_;
    double alpha_;
    std::uint64_t draws_;
    std::vector<int> layout_;    // the cyclic square, row-major, treatments 1 .. n
    std::vector<int> cellRow_, cellColumn_; // of the cells in OrderedCells order, from 0
    std::vector<int> rank_;      // RowColumnRanks of the trial's sample
    int rankTotal_ = 0;
    double rankSpread_ = 0.0;
    std::vector<int> sequence_, rowStart_, runIndex_, runSum_, treatmentSum_;
    std::vector<int> rows_, columns_;
    // Every permutation of 0 .. n - 1, n at a time, for n <= 6: a draw then
    // takes one word for both orders instead of a shuffle's 2(n - 1).
    std::vector<int> permutations_;
    std::uint64_t orders_ = 0;      // n!, where permutations_ holds them
    std::uint64_t drawLimit_ = 0;   // the words below it map evenly onto (n!)^2
    LatinSquareSample sample_;
};

// The engine of trial `trial` (numbered through the whole study): seeded by
// the study's permutation seed and the trial's number through the standard
// seed sequence, so that a trial draws the same permutations on any thread.
std::mt19937_64 TrialEngine(std::uint64_t seed, std::int64_t trial);

// Strict comparisons: a value equal to its critical value, or NaN, does not
// reject; under the report rule B at its critical value rejects, as
// BennettVerdict decides.
Rejections Judge(const Statistics& statistics, const CriticalValues& critical, int n);

// The notes of a study under the report rule, from its critical values and
// its row at difference 0: the columns that cannot reach alpha, and those
// conservative by construction with their size. None under kApproximation.
ReportLines PowerNotes(const PowerSettings& settings, const CriticalValues& critical, const PowerRow& null,
                       char separator);

PowerRow MakePowerRow(double dif, const Rejections& rejections, int trials);
// The row's lines of the log; `classicalF` adds the F column's line.
ReportLines PowerRowLines(const PowerRow& row, char decimalSeparator, bool classicalF = false,
                          Language language = Language::Spanish);

// Runs the trials of all differences from `uniform`, each sample on the
// uniform values the one-threaded order gives it, and hands each
// difference's row on, in order and on the calling thread, once its trials
// are done; `uniform` then stands after all of them. The rows are the same for any
// number of threads. At most 200,000,000 trials (21 times that many samples
// must stay below 2^32). Progress is reported and a stop request honoured
// as PowerStudy describes; a stopped run leaves the generator where it
// found it.
void RunPowerTrials(const PowerSettings& settings, const CriticalValues& critical, UniformGenerator& uniform,
                    int threads, const PowerRowSink& rowSink, const Progress& progress = {});

} // namespace ls::detail
