#pragma once

#include "core/sample.h"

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
void OrderTreatments(const LatinSquareSample& sample, int n, WorkArea& work);

// Statistics of a treatment sequence s[0 .. n*n-1].
double SequenceC(const int* sequence, int n);
double SequenceM(const int* sequence, int n);
using SequenceStatistic = double (*)(const int* sequence, int n);

double StatisticC(const LatinSquareSample& sample, int n, WorkArea& work);
double StatisticM(const LatinSquareSample& sample, int n, WorkArea& work);

// Exact null distribution: K strictly ascending values and their probabilities.
struct ExactDistribution {
    std::vector<double> value;
    std::vector<double> prob;

    int K() const { return static_cast<int>(value.size()); }
    // The 2K doubles handed between windows: the values, then the probabilities.
    std::vector<double> Flatten() const;
    static ExactDistribution FromFlat(const std::vector<double>& flat, int K);
};

ExactDistribution BuildExactDistribution(SequenceStatistic statistic, int n);

// "Distribución exacta de C para cuadrados de 3x3" for statistic 'C' and n = 3.
std::string ExactDistributionTitle(char statistic, int n);

// The text table of a distribution as the graph window writes it: the title,
// a header "Valor <letter>", "p(x)", "F(x)", then value, probability and the
// running cumulative sum, every field padded to 23 characters. `letter` is
// the lower-case letter of the statistic ('c' or 'm').
ReportLines ExactDistributionTable(const ExactDistribution& distribution, const std::string& title, char letter,
                                   char decimalSeparator);

// Null data from the process-wide integer generator: row by row, each cell
// the next integer times 5.0.
void NullSample(int n, LatinSquareSample& sample);

struct NullMoments {
    double mean;
    double sd;
};
NullMoments NullMomentsC(int n);

struct SequenceTestResult {
    ReportLines lines;
    bool exact = false;             // the exact distribution was used (n <= 3)
    ExactDistribution distribution; // filled only when exact
    std::string title;              // "Distribución exacta de C para cuadrados de 3x3"
    // The figures behind the report's decision.
    double statistic = 0.0;
    bool reject = false;
    double critical = 0.0;  // the statistic's critical value; NaN on the exact path
    NullMoments moments{};  // C for n >= 4: the Normal fitted to the null samples
    double standardised = 0.0; // C for n >= 4: (C - mean) / sd as the report prints it
};

SequenceTestResult CTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);
SequenceTestResult MTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator);

} // namespace ls
