#pragma once

// The pieces of the power study, open to the tests and the benchmark so they
// can run the trials against the reference statistics with the same
// critical values.

#include "core/power/power.h"
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/treatment_sequence.h"
#include "core/text/report_lines.h"

#include <cstdint>
#include <vector>

namespace ls::detail {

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
};

// The first value at which the running sum of the probabilities, from the
// smallest value up, reaches the level; the last value if it never does.
double ExactQuantile(const ExactDistribution& distribution, double level);

// For n >= 4 this draws the 5000 null samples of C from `integer`.
CriticalValues ComputeCriticalValues(const PowerSettings& settings, RuntimeRandomGenerator& integer);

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

// Strict comparisons: a value equal to its critical value, or NaN, does not
// reject; under the report rule B at its critical value rejects, as
// BennettVerdict decides.
Rejections Judge(const Statistics& statistics, const CriticalValues& critical, int n);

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
