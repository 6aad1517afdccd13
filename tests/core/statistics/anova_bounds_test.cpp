// The two bounds of the analysis of variance's arithmetic at and beyond the
// values docs/statistics.md gives: an error sum a small share of the total
// is still an error variance to test against, and data near zero against
// their spread keep the sums formed from the observations themselves.

#include "core/statistics/anova.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ls {
namespace {

// Row, column and treatment effects that add up exactly (binary fractions).
LatinSquareSample Additive(int n)
{
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, 10.0 + 0.5 * i + 0.25 * j + 2.0 * TreatmentOf(i, j, n));
    return sample;
}

// A pattern with no row, column or treatment part: what the additive model
// leaves of arbitrary numbers (rows, columns and treatments of a Latin
// square are orthogonal, so one sweep of each removes them).
std::vector<double> ErrorPattern(int n)
{
    std::vector<double> z(static_cast<std::size_t>(n * n));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            z[(i - 1) * n + (j - 1)] = (i * 3 + j * j * 7) % 5 + (i * j) % 3;
    double grand = 0.0;
    std::vector<double> row(n + 1), column(n + 1), treatment(n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double v = z[(i - 1) * n + (j - 1)];
            grand += v / (n * n);
            row[i] += v / n;
            column[j] += v / n;
            treatment[TreatmentOf(i, j, n)] += v / n;
        }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            z[(i - 1) * n + (j - 1)] += 2.0 * grand - row[i] - column[j] - treatment[TreatmentOf(i, j, n)];
    return z;
}

// Zero error is an error sum within 1e-12 of the total (or what rounding
// leaves of an exact 0); ten times that is an error variance, and F is
// tested against it.
TEST(AnovaBounds, AnErrorSumAboveTheZeroBoundIsTestedAgainst)
{
    for (const int n : {4, 5, 7})
        for (const double share : {0.0, 1e-11, 1e-8, 1e-3}) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << " share=" << share);
            LatinSquareSample sample = Additive(n);
            const TreatmentLayout layout = TreatmentLayout::Cyclic(n);
            const std::vector<double> e = ErrorPattern(n);
            double patternSquares = 0.0;
            for (const double v : e)
                patternSquares += v * v;
            ASSERT_GT(patternSquares, 0.0);
            const double scale = std::sqrt(share * ComputeAnova(sample, layout).ss.total / patternSquares);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, sample.y(i, j) + scale * e[(i - 1) * n + (j - 1)]);
            const AnovaTable table = ComputeAnova(sample, layout);
            EXPECT_EQ(HasErrorVariance(table), share > 0.0);
            if (share > 0.0) {
                // The error sum is what the other sums leave of the total:
                // at so small a share it keeps a few digits only.
                EXPECT_NEAR(table.ss.error / table.ss.total, share, share * 0.05);
                EXPECT_TRUE(std::isfinite(table.fTreatments));
            }
        }
}

// Observations within a thousand standard deviations of zero (here some
// 300) are summed as they stand: the treatment means are their plain
// totals over n and the total sum of squares is sum y^2 - G^2 / N, to the
// bit. Far beyond (10^7 and more) they are taken from a central one, and
// the sums keep every digit that the plain formula loses.
TEST(AnovaBounds, DataNearZeroKeepThePlainSumsAndDataFarFromItTheirDigits)
{
    std::mt19937 engine(17);
    std::normal_distribution<double> noise;
    for (const int n : {4, 5, 6}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        const TreatmentLayout layout = TreatmentLayout::Cyclic(n);
        LatinSquareSample near(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                near.SetY(i, j, 300.0 + noise(engine));
        std::vector<double> totals(n + 1, 0.0);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                totals[layout.At(i, j)] = totals[layout.At(i, j)] + near.y(i, j);
        double grand = 0.0;
        double squares = 0.0;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                grand = grand + near.y(i, j);
                squares = squares + near.y(i, j) * near.y(i, j);
            }
        const AnovaTable plain = ComputeAnova(near, layout);
        for (int t = 1; t <= n; ++t)
            EXPECT_EQ(plain.treatmentMeans[t - 1], totals[t] / n) << t;
        EXPECT_EQ(plain.ss.total, squares - grand * grand / (n * n));

        // Eighths on top of 10^7: the deviations are exact, and so is the
        // total sum of squares worked out from them.
        LatinSquareSample far(n);
        double sum = 0.0;
        double sumOfSquares = 0.0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                const double eighths = (i * 5 + j * j * 3) % 11;
                far.SetY(i, j, 1e7 + eighths / 8.0);
                sum += eighths;
                sumOfSquares += eighths * eighths;
            }
        const double exactTotal = (sumOfSquares - sum * sum / (n * n)) / 64.0;
        EXPECT_NEAR(ComputeAnova(far, layout).ss.total, exactTotal, exactTotal * 1e-13);
    }
}

} // namespace
} // namespace ls
