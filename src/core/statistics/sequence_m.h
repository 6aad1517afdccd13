#pragma once

// The sequence statistic M: the spread of the treatments' mean run indices
// relative to the total spread of the run indices, as in an analysis of
// variance of the run indices.

#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/randomization_decision.h"
#include "core/statistics/treatment_sequence.h"

namespace ls {

// M from the run indices of the n*n positions in order (runIndex[0 ..
// n*n-1]) and their sums by treatment (runSum[1 .. n]). Every path that
// computes M ends here.
inline double MFromRuns(const int* runIndex, const int* runSum, int n)
{
    const int length = n * n;
    int indexTotal = 0; // a sum of whole numbers: exact, as a double sum would be
    for (int k = 0; k < length; ++k)
        indexTotal += runIndex[k];
    const double mean = static_cast<double>(indexTotal) / length;
    double SST = 0.0;
    for (int k = 0; k < length; ++k) {
        const double deviation = runIndex[k] - mean;
        SST = SST + deviation * deviation;
    }
    double SSB = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double deviation = static_cast<double>(runSum[t]) / n - mean;
        SSB = SSB + deviation * deviation;
    }
    const double q = SSB / SST;
    return (n * q) / (1 - q);
}

// M of a treatment sequence s[0 .. n*n-1].
double SequenceM(const int* sequence, int n);
// M of a sample under a layout; n = layout.Size().
double StatisticM(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work);

// On the exact table given (size 4), else exact for n <= 3; above, decided
// by the randomization distribution when the caller gives its decision (the
// F approximation cannot reject: SequenceMBound), else by the F
// approximation.
SequenceTestResult MTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                         char decimalSeparator, const ExactDistribution* exact = nullptr,
                         const RandomizationDecision* randomization = nullptr,
                         Language language = Language::Spanish);

} // namespace ls
