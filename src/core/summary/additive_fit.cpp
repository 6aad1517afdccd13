#include "core/summary/additive_fit.h"

namespace ls {

namespace {

double Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

// In a complete square rows, columns and treatments are orthogonal, so the
// fitted value is the sum of the three marginal means less twice the grand
// mean. The margins are taken from deviations from the grand mean, so that
// data far from zero keep their digits; the deviations' own mean (zero but
// for the rounding of the grand mean) is taken out twice as the formula
// says, or it would stay in every residual.
AdditiveFit FitAdditive(const std::vector<double>& values, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    const auto size = static_cast<std::size_t>(n);
    AdditiveFit fit;
    fit.mean = Mean(values);
    std::vector<double> row(size + 1, 0.0), column(size + 1, 0.0), treatment(size + 1, 0.0);
    double deviations = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double d = values[(i - 1) * size + (j - 1)] - fit.mean;
            row[i] += d;
            column[j] += d;
            treatment[layout.At(i, j)] += d;
            deviations += d;
        }
    const double meanDeviation = deviations / static_cast<double>(values.size());
    fit.fitted.reserve(values.size());
    fit.residuals.reserve(values.size());
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double d = values[(i - 1) * size + (j - 1)] - fit.mean;
            const double effects = (row[i] + column[j] + treatment[layout.At(i, j)]) / n - 2.0 * meanDeviation;
            fit.fitted.push_back(fit.mean + effects);
            fit.residuals.push_back(d - effects);
        }
    fit.leverage = (3.0 * n - 2.0) / (static_cast<double>(n) * n);
    return fit;
}

} // namespace ls
