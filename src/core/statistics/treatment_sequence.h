#pragma once

// What the sequence statistics C and M share: the observations put in order
// and replaced by their treatments, the run indices of that sequence, and
// the parts of their reports that read alike.

#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"

#include <functional>
#include <string>
#include <vector>

namespace ls {

struct ObservationTreatment {
    double observation;
    int treatment;
};

// Scratch space of n^2 pairs that the caller owns and may reuse between calls.
using WorkArea = std::vector<ObservationTreatment>;

// The n^2 (observation, treatment) pairs in ascending order of observation;
// equal observations keep the column-by-column visiting order.
void OrderTreatments(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work);
// The treatments of those pairs, in that order.
std::vector<int> OrderedTreatmentSequence(const LatinSquareSample& sample, const TreatmentLayout& layout,
                                          WorkArea& work);

// The cells (row-major: (i - 1) * n + (j - 1)) in the order OrderTreatments
// puts their observations, which no layout changes.
std::vector<int> OrderedCells(const LatinSquareSample& sample, int n);

// Zeroed ints for one call, on the stack up to a small size: the sequence
// statistics run for every sequence of the exact builder and every null
// sample of C, where an allocation would cost more than the statistic.
class IntScratch {
public:
    explicit IntScratch(int size)
    {
        if (size > kInline) {
            heap_.assign(static_cast<std::size_t>(size), 0);
            data_ = heap_.data();
        } else {
            for (int k = 0; k < size; ++k)
                inline_[k] = 0;
        }
    }
    IntScratch(const IntScratch&) = delete;
    IntScratch& operator=(const IntScratch&) = delete;

    int* data() { return data_; }

private:
    static constexpr int kInline = 64;
    int inline_[kInline];
    std::vector<int> heap_;
    int* data_ = inline_;
};

// Walks the treatment sequence treatmentAt(0) .. treatmentAt(length - 1),
// length >= 1: the run index starts at 1 and grows by one at every change
// of treatment. Adds each position's run index to runSum[its treatment]
// (runSum[1 .. n], zeroed by the caller), stores it in runIndex[k] unless
// runIndex is null, and returns the number of runs U. A change is about as
// likely as not, so the run index grows by a comparison, not a branch.
template <class TreatmentAt>
int CountRuns(TreatmentAt treatmentAt, int length, int* runIndex, int* runSum)
{
    int run = 1;
    int previous = treatmentAt(0);
    for (int k = 0; k < length; ++k) {
        const int treatment = treatmentAt(k);
        run += treatment != previous ? 1 : 0;
        previous = treatment;
        if (runIndex)
            runIndex[k] = run;
        runSum[treatment] += run;
    }
    return run;
}

struct SequenceTestResult {
    ReportLines lines;
    bool exact = false;             // the exact distribution was used (n <= 4)
    ExactDistribution distribution; // filled only when exact
    std::string title;              // "Distribución exacta de C para cuadrados de 3x3"
    // The figures behind the report's decision.
    double statistic = 0.0;
    bool reject = false;
    double critical = 0.0;          // the statistic's critical value; NaN on the exact path
    double meanC = 0.0, sdC = 0.0;  // C for n >= 4: the Normal fitted to the null samples
    double standardised = 0.0;      // C for n >= 4: (C - mean) / sd as the report prints it
};

// Appends the lines of the approximation for n >= 4 that follow the
// hypotheses, up to the decision, and fills the figures behind the decision
// (result.reject among them).
using SequenceApproximation =
    std::function<void(SequenceTestResult& result, double observed, int n, double alpha, char separator,
                       Language language)>;

// The test of C or M (letter 'C' or 'M', `statistic` its function of the
// ordered treatment sequence): the line with the observed value and the
// title, then the exact path on the table `exact` when one is given (the
// caller's table of size 4, from the cache), or built for n <= 3, and
// otherwise the approximation. Under the null hypothesis the ordered
// treatment sequence is a uniform arrangement of n copies of each treatment
// whatever the layout, so the exact table depends on n alone.
SequenceTestResult SequenceTest(char letter, SequenceStatistic statistic, const SequenceApproximation& approximation,
                                const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                                char separator, const ExactDistribution* exact = nullptr,
                                Language language = Language::Spanish);

} // namespace ls
