/*
 * Builds a sample from rows of numbers and computes Bennett's statistic from it: RankOf ranks a
 * cell among all n^2, TreatmentRankSum adds the ranks of one treatment, and BennettStatistic
 * combines the squared sums.
 */
#include "core/sample.h"

namespace ls {

LatinSquareSample SampleFromRows(const std::vector<std::vector<double>>& rows)
{
    const int n = static_cast<int>(rows.size());
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= static_cast<int>(rows[i - 1].size()); ++j)
            sample.SetY(i, j, rows[i - 1][j - 1]);
    return sample;
}

// Ties take the highest rank, since every value not above this one counts, itself included.
int RankOf(const LatinSquareSample& sample, int i, int j, int n)
{
    const double value = sample.y(i, j);
    int rank = 0;
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            if (value >= sample.y(a, b))
                ++rank;
    return rank;
}

int TreatmentRankSum(const LatinSquareSample& sample, int t, int n)
{
    int sum = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (TreatmentOf(i, j, n) == t)
                sum += RankOf(sample, i, j, n);
    return sum;
}

// For n = 2, rank sums 3 and 7 give S = 58, A = 0.6 and 17.4 - 15 = 2.4; equal sums 5 and 5 give
// 0.
double BennettStatistic(const LatinSquareSample& sample, int n)
{
    const double N = static_cast<double>(n * n);
    double S = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double r = static_cast<double>(TreatmentRankSum(sample, t, n));
        S = S + r * r;
    }
    const double A = 12.0 / ((N + 1.0) * N);
    const double B = (1.0 / n) * S * A;
    return B - (N + 1.0) * 3.0;
}

} // namespace ls
