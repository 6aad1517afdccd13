/*
 * Checks the assumptions behind an additive fit: normal residuals, no interaction of Tukey's
 * one-degree kind, equal spread across treatments, and no outlying plots. Diagnose fits the Latin
 * square, fits the squared fitted values a second time, and passes everything to DiagnoseFit,
 * which standardizes the residuals and runs the three tests. The vectors it passes run in
 * parallel, one entry per plot in row order, and must stay aligned.
 */
#include "core/summary/diagnostics.h"

#include "core/statistics/distributions.h"
#include "core/summary/additive_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

namespace {

// Lists plot (i, j) at (i - 1) * n + j - 1, the order FitAdditive reads. The size comes from the
// sample here but from the layout in Diagnose, so the two must agree.
std::vector<double> PlotValues(const LatinSquareSample& sample)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(sample.n) * sample.n);
    for (int i = 1; i <= sample.n; ++i)
        for (int j = 1; j <= sample.n; ++j)
            values.push_back(sample.y(i, j));
    return values;
}

double SumOfSquares(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double v : values)
        sum += v * v;
    return sum;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
        sum += a[k] * b[k];
    return sum;
}

FTestResult FTest(double numerator, int df1, double denominator, int df2)
{
    FTestResult test;
    test.df1 = df1;
    test.df2 = df2;
    test.f = (numerator / df1) / (denominator / df2);
    // A ratio of 0/0 gives NaN, which is passed on as the p-value instead of being handed to
    // FUpperTail.
    test.pValue = std::isnan(test.f) ? test.f : FUpperTail(test.f, df1, df2);
    return test;
}

// The n^2 - 1 degrees of freedom less n - 1 each for rows, columns and treatments: for n = 4, 15 -
// 9 = 6.
int ErrorDf(int n) { return (n - 1) * (n - 2); }

// Works on its own copy, since nth_element reorders it, and needs at least one value. For 4, 1, 3,
// 2 the element at index 2 becomes 3, the largest to its left is 2, and the median is 2.5.
double Median(std::vector<double> values)
{
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + middle);
    return (lower + upper) / 2.0;
}

} // namespace

// The squared fitted values less any part the model explains: their part
// along the model's residuals is the one degree of freedom for
// non-additivity, taken from the error.
FTestResult TukeyNonadditivity(const std::vector<double>& residuals, const std::vector<double>& unexplainedSquares,
                               int errorDf)
{
    const double product = Dot(residuals, unexplainedSquares);
    // The sum of squares of the residuals' projection on the unexplained squares. Residuals 1, -1,
    // 0, 0 and unexplained squares 1, 0, -1, 0 give 1 * 1 / 2 = 0.5, which leaves 2 - 0.5 = 1.5
    // for the error.
    const double nonadditivity = product * product / SumOfSquares(unexplainedSquares);
    return FTest(nonadditivity, 1, SumOfSquares(residuals) - nonadditivity, errorDf - 1);
}

// A one-way analysis of variance of the distances from each group's median. Groups are numbered 1
// to groupCount and each needs a member. Groups 1, 2, 6 and 3, 4, 5 give distances 1, 0, 4 and 1,
// 0, 1, so between is 1.5, within is 9.33 and F = 1.5 / (9.33 / 4) = 0.64.
FTestResult BrownForsythe(const std::vector<double>& values, const std::vector<int>& groups, int groupCount)
{
    const auto count = static_cast<std::size_t>(groupCount) + 1;
    std::vector<std::vector<double>> members(count);
    for (std::size_t k = 0; k < values.size(); ++k)
        members[groups[k]].push_back(values[k]);
    std::vector<double> groupMean(count, 0.0);
    double grand = 0.0;
    std::vector<std::vector<double>> deviations(count);
    for (int g = 1; g <= groupCount; ++g) {
        const double median = Median(members[g]);
        for (const double v : members[g]) {
            deviations[g].push_back(std::fabs(v - median));
            groupMean[g] += deviations[g].back();
        }
        // groupMean[g] is still a sum here; adding it after the division would total the means
        // instead of the distances.
        grand += groupMean[g];
        groupMean[g] /= static_cast<double>(members[g].size());
    }
    grand /= static_cast<double>(values.size());
    double between = 0.0, within = 0.0;
    for (int g = 1; g <= groupCount; ++g) {
        const double d = groupMean[g] - grand;
        between += static_cast<double>(members[g].size()) * d * d;
        for (const double z : deviations[g])
            within += (z - groupMean[g]) * (z - groupMean[g]);
    }
    return FTest(between, groupCount - 1, within, static_cast<int>(values.size()) - groupCount);
}

Diagnostics DiagnoseFit(FittedResiduals in)
{
    std::vector<double> residuals;
    for (const PlotResidual& p : in.plots)
        residuals.push_back(p.residual);
    const double msError = SumOfSquares(residuals) / in.errorDf;
    Diagnostics d;
    for (std::size_t k = 0; k < in.plots.size(); ++k) {
        PlotResidual& p = in.plots[k];
        // A plot of leverage 1 is fitted exactly whatever its observation:
        // its residual is 0 by construction and has no variance to scale
        // by, so its standardized residual is undefined (R's rstandard gives
        // NaN), never 0.
        const double room = 1.0 - in.leverages[k];
        p.standardized = room > 1e-10 ? p.residual / std::sqrt(msError * room)
                                      : std::numeric_limits<double>::quiet_NaN();
        // Comparisons with NaN are false, so a plot without a standardized residual is not listed.
        // The copy is taken after standardized is set and so carries it.
        if (std::fabs(p.standardized) > kOutlierLimit)
            d.outliers.push_back(p);
    }
    // The tests below read the separate residuals vector and the other fields of in, so the plots
    // can be moved out first.
    d.plots = std::move(in.plots);
    d.errorDf = in.errorDf;
    d.shapiroWilk = ShapiroWilk(residuals);
    d.nonadditivity = TukeyNonadditivity(residuals, in.unexplainedSquares, in.errorDf);
    d.brownForsythe = BrownForsythe(residuals, in.treatments, in.treatmentCount);
    return d;
}

// Centring the fitted values before squaring them changes nothing in Tukey's
// test (the square of f + c differs from f^2 by 2cf + c^2, which the model
// explains) but keeps the digits of data far from zero.
Diagnostics Diagnose(const LatinSquareSample& sample, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const std::vector<double> values = PlotValues(sample);
    const AdditiveFit fit = FitAdditive(values, layout);
    FittedResiduals in;
    std::vector<double> squares;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const std::size_t k = in.plots.size();
            in.plots.push_back({i, j, values[k], fit.fitted[k], fit.residuals[k]});
            in.treatments.push_back(layout.At(i, j));
            squares.push_back((fit.fitted[k] - fit.mean) * (fit.fitted[k] - fit.mean));
        }
    in.leverages.assign(values.size(), fit.leverage);
    in.treatmentCount = n;
    in.errorDf = ErrorDf(n);
    // The residuals of this second fit are the part of the squares that rows, columns and
    // treatments cannot reproduce, which is what TukeyNonadditivity needs.
    in.unexplainedSquares = FitAdditive(squares, layout).residuals;
    return DiagnoseFit(std::move(in));
}

} // namespace ls
