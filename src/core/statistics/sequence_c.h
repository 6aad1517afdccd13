#pragma once

// The sequence statistic C: how far each treatment's mean run index lies
// from the centre of the run indices of the ordered treatment sequence.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/random/runtime_random.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/treatment_sequence.h"

#include <cstdint>
#include <vector>

namespace ls {

// C from the sums of the run indices by treatment (runSum[1 .. n]) and the
// number of runs U. Every path that computes C ends here.
inline double CFromRunSums(const int* runSum, int runs, int n)
{
    double sum = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double d = static_cast<double>(runSum[t]) / n - (runs + 1) * 0.5;
        sum = sum + d * d;
    }
    return sum / (runs * (runs + 1));
}

// C of a treatment sequence s[0 .. n*n-1].
double SequenceC(const int* sequence, int n);
// C of a sample under a layout; n = layout.Size().
double StatisticC(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work);

// Null data from an integer generator: row by row, each cell the next
// integer; the observation of a cell is its draw times 5.0.
void NullDraws(RuntimeRandomGenerator& generator, int n, int* rowMajor);

// C of null samples of size n on the cyclic square, given by their draws
// (row-major, each 0 .. kRuntimeRandomMax): the value StatisticC gives for
// the sample whose observations are the draws times 5. The draws order those
// observations, and a counting order puts the n*n draws in order in linear
// time.
class NullSampleC {
public:
    explicit NullSampleC(int n);
    double operator()(const int* rowMajorDraws);

private:
    int n_;
    std::vector<int> visitCell_;      // the cell at each place of the column-by-column visit
    std::vector<int> visitTreatment_; // and its treatment
    std::vector<std::uint32_t> packed_; // scratch between the two passes
    std::vector<int> sortedTreatment_;
};

struct NullMoments {
    double mean;
    double sd;
};
// Mean and standard deviation of C over 5000 null samples drawn from
// `generator`, which moves on by 5000 n^2 values.
NullMoments NullMomentsC(int n, RuntimeRandomGenerator& generator);

// On the exact table given (size 4), else exact for n <= 3; above, decided
// by the randomization distribution when the caller gives its decision (the
// Normal then only fills meanC, sdC and standardised), else by the Normal
// approximation.
SequenceTestResult CTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                         char decimalSeparator, const ExactDistribution* exact = nullptr,
                         const RandomizationDecision* randomization = nullptr,
                         Language language = Language::Spanish);

} // namespace ls
