/*
 * Computes the statistics C and M from the order in which treatments appear once the observations
 * are sorted. OrderTreatments fills the caller's work area, and the two templates then number the
 * runs of equal neighbouring treatments and compare the treatments' mean run numbers. The same
 * templates serve a plain integer sequence and a sorted sample through a small accessor.
 * NullMomentsC estimates the mean and standard deviation of C from simulated samples, which moves
 * the process-wide generator on.
 */
#include "core/sequence.h"

#include "core/runtime_random.h"

#include <cmath>
#include <vector>

namespace ls {

namespace {

// Squares up to this size keep their per-treatment sums on the stack; the
// statistics run for every simulated sample of a power study.
constexpr int kInlineTreatments = 16;

// Zeroed sums indexed by treatment 0 .. n. The pointer may refer to the object's own array, so a
// copy would still point into the original; pass it by reference if it ever has to travel.
class TreatmentSums {
public:
    explicit TreatmentSums(int n)
    {
        if (n > kInlineTreatments) {
            heap_.assign(static_cast<std::size_t>(n) + 1, 0.0);
            sums_ = heap_.data();
        } else {
            for (int t = 0; t <= n; ++t)
                inline_[t] = 0.0;
        }
    }
    double& operator[](int t) { return sums_[t]; }

private:
    double inline_[kInlineTreatments + 1];
    std::vector<double> heap_;
    double* sums_ = inline_;
};

// C of the sequence treatmentAt(0) .. treatmentAt(n*n - 1).
template <class TreatmentAt>
double CFromSequence(TreatmentAt treatmentAt, int n)
{
    const int length = n * n;
    // Each position adds the number of its run to its treatment. For n = 2 the sequence 1 1 2 2
    // has U = 2 runs and sums 2 and 4; the means 1 and 2 lie 0.5 from the centre 1.5, so C = 0.5 /
    // 6.
    TreatmentSums S(n);
    int run = 1;
    S[treatmentAt(0)] += run;
    for (int k = 1; k < length; ++k) {
        if (treatmentAt(k) != treatmentAt(k - 1))
            ++run;
        S[treatmentAt(k)] += run;
    }
    const int U = run;
    double sum = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double d = S[t] / n - (U + 1) * 0.5;
        sum = sum + d * d;
    }
    return sum / (U * (U + 1));
}

template <class TreatmentAt>
double MFromSequence(TreatmentAt treatmentAt, int n)
{
    const int length = n * n;
    // Position 0 is always in run 1, so it is counted here and the loop starts at 1.
    double sumR = 1.0;
    int run = 1;
    for (int k = 1; k < length; ++k) {
        if (treatmentAt(k) != treatmentAt(k - 1))
            ++run;
        sumR = sumR + run;
    }
    const double mean = sumR / (n * n);

    // A second pass is needed because deviations require the final mean, so the run count starts
    // again. For 1 1 2 2 the mean is 1.5, SST = 1, SSB = 0.5, q = 0.5 and M = 2.
    TreatmentSums S(n);
    double SST = 0.0;
    run = 1;
    for (int k = 0; k < length; ++k) {
        if (k > 0 && treatmentAt(k) != treatmentAt(k - 1))
            ++run;
        S[treatmentAt(k)] += run;
        const double deviation = run - mean;
        SST = SST + deviation * deviation;
    }
    double SSB = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double deviation = S[t] / n - mean;
        SSB = SSB + deviation * deviation;
    }
    const double q = SSB / SST;
    return (n * q) / (1 - q);
}

} // namespace

void OrderTreatments(const LatinSquareSample& sample, int n, WorkArea& work)
{
    const int length = n * n;
    work.resize(static_cast<std::size_t>(length));
    int k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            work[k++] = {sample.y(i, j), TreatmentOf(i, j, n)};

    // Insertion sort: stable, so it leaves equal observations in visiting
    // order exactly as an exchange sort with a strict comparison would.
    for (k = 1; k < length; ++k) {
        // Held aside because the shifts below overwrite its place.
        const ObservationTreatment item = work[k];
        int m = k;
        while (m > 0 && work[m - 1].observation > item.observation) {
            work[m] = work[m - 1];
            --m;
        }
        work[m] = item;
    }
}

double SequenceC(const int* sequence, int n)
{
    return CFromSequence([sequence](int k) { return sequence[k]; }, n);
}

double SequenceM(const int* sequence, int n)
{
    return MFromSequence([sequence](int k) { return sequence[k]; }, n);
}

double StatisticC(const LatinSquareSample& sample, int n, WorkArea& work)
{
    OrderTreatments(sample, n, work);
    return CFromSequence([&work](int k) { return work[k].treatment; }, n);
}

double StatisticM(const LatinSquareSample& sample, int n, WorkArea& work)
{
    OrderTreatments(sample, n, work);
    return MFromSequence([&work](int k) { return work[k].treatment; }, n);
}

// Storage that is large enough is reused. The row-by-row order decides which draw lands in which
// cell, so changing it changes the simulated samples.
void NullSample(int n, LatinSquareSample& sample)
{
    if (sample.n != n || sample.values.Columns() < n || sample.values.Rows() < n)
        sample = LatinSquareSample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, NextRuntimeRandom() * 5.0);
}

// Uses 5000 * n^2 draws, 80000 for n = 4, and a later call continues the stream, so its moments
// generally differ.
NullMoments NullMomentsC(int n)
{
    constexpr int kSamples = 5000;
    std::vector<double> values(kSamples);
    LatinSquareSample sample(n);
    WorkArea work;
    for (double& value : values) {
        NullSample(n, sample);
        value = StatisticC(sample, n, work);
    }
    double sum = 0.0;
    for (const double value : values)
        sum = sum + value;
    const double mean = sum / kSamples;
    double squares = 0.0;
    for (const double value : values) {
        const double deviation = value - mean;
        squares = squares + deviation * deviation;
    }
    // The divisor kSamples - 1 makes this the sample standard deviation.
    return {mean, std::sqrt(squares / (kSamples - 1))};
}

} // namespace ls
