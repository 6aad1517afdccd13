// The four statistics of a simulated sample from one sort. Every sum and
// quotient is formed in the same order as in StatisticC, StatisticM,
// ZimmermanStatistic and BennettStatistic, so the results agree to the bit.

#include "core/power_detail.h"

#include <algorithm>

namespace ls::detail {

SampleStatistics::SampleStatistics(int n)
    : n_(n), visitCell_(static_cast<std::size_t>(n) * n), treatmentOfCell_(static_cast<std::size_t>(n) * n),
      sorted_(static_cast<std::size_t>(n) * n), sequence_(static_cast<std::size_t>(n) * n),
      rankSum_(static_cast<std::size_t>(n) + 1), rowColumnRank_(static_cast<std::size_t>(n) * n)
{
    int k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            visitCell_[k++] = (i - 1) * n + (j - 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            treatmentOfCell_[(i - 1) * n + (j - 1)] = TreatmentOf(i, j, n);
}

Statistics SampleStatistics::Compute(const double* rowMajor)
{
    SortInVisitingOrder(rowMajor);
    const int cells = n_ * n_;
    for (int k = 0; k < cells; ++k)
        sequence_[k] = sorted_[k].treatment;
    Statistics result;
    result.c = SequenceC(sequence_.data(), n_);
    result.m = SequenceM(sequence_.data(), n_);
    result.z = Zimmerman(rowMajor);
    result.b = Bennett();
    return result;
}

// Insertion with a strict comparison is stable: equal observations stay in
// the column-by-column visiting order, as OrderTreatments leaves them.
void SampleStatistics::SortInVisitingOrder(const double* rowMajor)
{
    const int cells = n_ * n_;
    for (int k = 0; k < cells; ++k) {
        const int cell = visitCell_[k];
        const Entry entry{rowMajor[cell], treatmentOfCell_[cell]};
        int m = k;
        while (m > 0 && sorted_[m - 1].value > entry.value) {
            sorted_[m] = sorted_[m - 1];
            --m;
        }
        sorted_[m] = entry;
    }
}

// The rank of a cell is the number of cells not above it, so a group of
// equal values all take the position of the group's last member.
double SampleStatistics::Bennett()
{
    const int cells = n_ * n_;
    std::fill(rankSum_.begin(), rankSum_.end(), 0);
    for (int first = 0; first < cells;) {
        int last = first;
        while (last + 1 < cells && sorted_[last + 1].value == sorted_[first].value)
            ++last;
        const int rank = last + 1;
        for (int k = first; k <= last; ++k)
            rankSum_[sorted_[k].treatment] += rank;
        first = last + 1;
    }

    const double N = static_cast<double>(n_ * n_);
    double S = 0.0;
    for (int t = 1; t <= n_; ++t) {
        const double r = static_cast<double>(rankSum_[t]);
        S = S + r * r;
    }
    const double A = 12.0 / ((N + 1.0) * N);
    const double B = (1.0 / n_) * S * A;
    return B - (N + 1.0) * 3.0;
}

double SampleStatistics::Zimmerman(const double* rowMajor)
{
    const int n = n_;
    for (int i = 0; i < n; ++i) {
        const double* row = rowMajor + i * n;
        for (int j = 0; j < n; ++j) {
            int rank = 0;
            for (int k = 0; k < n; ++k)
                rank += row[k] <= row[j];
            rowColumnRank_[i * n + j] = rank;
        }
    }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double y = rowMajor[i * n + j];
            int rank = 0;
            for (int k = 0; k < n; ++k)
                rank += rowMajor[k * n + j] <= y;
            rowColumnRank_[i * n + j] += rank;
        }

    // The ranks are small whole numbers, so integer sums equal the double sums.
    const int cells = n * n;
    int sum = 0;
    std::fill(rankSum_.begin(), rankSum_.end(), 0);
    for (int cell = 0; cell < cells; ++cell) {
        sum += rowColumnRank_[cell];
        rankSum_[treatmentOfCell_[cell]] += rowColumnRank_[cell];
    }
    const double mean = static_cast<double>(sum) / (n * n);

    double between = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double deviation = static_cast<double>(rankSum_[t]) / n - mean;
        between = between + deviation * deviation;
    }
    double total = 0.0;
    for (int cell = 0; cell < cells; ++cell) {
        const double deviation = static_cast<double>(rowColumnRank_[cell]) - mean;
        total = total + deviation * deviation;
    }
    // All rank sums equal: no treatment effect, Z = 0 as ZimmermanStatistic has it.
    if (total == 0.0)
        return 0.0;
    const double t = between / total;
    const double w = (n * t) / (1.0 - t);
    return (static_cast<double>(n - 1) / (n + 1)) * w;
}

Rejections Judge(const Statistics& statistics, const CriticalValues& critical, int n)
{
    Rejections r;
    const double c = n <= 3 ? statistics.c : (statistics.c - critical.meanC) / critical.sdC;
    r.c = c > critical.critC;
    r.m = statistics.m > critical.critM;
    r.b = statistics.b > critical.critB;
    r.z = statistics.z > critical.critZ;
    return r;
}

} // namespace ls::detail
