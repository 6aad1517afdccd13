#pragma once

// What a paper reports of an analysis of variance besides its table: the
// size of the treatment effect, the precision of the experiment, the gain
// from the square's blocking and the table of treatment means with Tukey's
// letter groups.

#include "core/statistics/anova.h"
#include "core/statistics/tukey.h"

#include <string>
#include <vector>

namespace ls {

struct TreatmentMean {
    int treatment = 0; // 1..n
    double mean = 0.0;
    double standardError = 0.0;
    std::string group; // Tukey's letters at the summary's alpha
};

// The variance of a treatment mean in another design over the one in the
// square, as the square's own mean squares estimate it.
struct RelativeEfficiency {
    double rowsAsBlocks = 0.0;    // randomized complete blocks, rows as blocks
    double columnsAsBlocks = 0.0; // randomized complete blocks, columns as blocks
    double completelyRandomized = 0.0;
};

struct AnovaSummary {
    // Lost plots or several squares: least-squares means, Tukey–Kramer's
    // letters, and no relative efficiency (its formulas are those of one
    // complete square: all NaN).
    bool leastSquares = false;
    // A cross-over fit with carry-over: no relative efficiency either, its
    // design's efficiencies are in the test's report.
    bool carryover = false;
    double grandMean = 0.0; // of the observed plots
    double rootMse = 0.0;
    double cvPercent = 0.0; // NaN when the grand mean is 0
    double rSquared = 0.0;
    double etaSquaredPartial = 0.0; // of the treatments
    double omegaSquared = 0.0;      // of the treatments
    RelativeEfficiency efficiency;
    std::vector<TreatmentMean> means; // treatment t at t - 1
    // The method whose letters the means carry when not Tukey's (Tukey-Kramer's
    // with least squares): its name as the report writes it.
    std::string groupsBy;
};

RelativeEfficiency RelativeEfficiencies(const AnovaTable& anova, int n);

// The parts of a table the effect sizes come from.
struct VarianceParts {
    double ssTreatments = 0.0;
    int dfTreatments = 0;
    double ssError = 0.0;
    double msError = 0.0;
    double ssTotal = 0.0;
};

// Sets the root MSE, CV, R^2, partial eta^2 and omega^2 of `s`, whose grand
// mean is set.
void SetEffectSizes(AnovaSummary& s, const VarianceParts& parts);

// The table of means with their letters; none without an error variance.
std::vector<TreatmentMean> MeansWithGroups(const std::vector<double>& means, const std::vector<double>& standardErrors,
                                           const std::vector<TukeyComparison>& comparisons, double alpha,
                                           bool hasErrorVariance);

// `comparisons` are Tukey's for the same table (TukeyHsd of its means).
AnovaSummary Summarise(const AnovaTable& anova, int n, const std::vector<TukeyComparison>& comparisons,
                       double alpha);

} // namespace ls
