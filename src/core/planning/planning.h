#pragma once

#include "core/square/field.h"

#include <optional>
#include <vector>

namespace ls {

// One plot of a planned experiment: which square, row and column (from 0)
// it stands in, and the treatment (from 1) it is to receive.
struct PlannedPlot {
    int square = 0, row = 0, column = 0, treatment = 1;
};

// A planned layout: its plots, the number of treatments, and whether the
// rows and columns of different squares are the same units. A plot that is
// expected to be lost is simply not among the plots.
struct PlannedDesign {
    int treatments = 0;
    FieldBlocking blocking;
    std::vector<PlannedPlot> plots;
};

// `squares` complete n x n squares (each the cyclic layout: any Latin square
// gives the same treatment test).
PlannedDesign CompleteSquaresDesign(int n, int squares, FieldBlocking blocking);
// The layouts of field squares without their lost plots.
PlannedDesign FieldDesign(const std::vector<FieldSquare>& squares, FieldBlocking blocking);

// What the design tells about the treatments once squares, rows and columns
// are fitted: the information matrix C = X_T' (I - H_blocks) X_T
// (treatments x treatments, row-major), so that the treatment sum of squares
// a vector of effects tau produces is tau' C tau; the treatment and the error
// degrees of freedom.
struct TreatmentInformation {
    int treatments = 0;
    std::vector<double> matrix;
    int treatmentDf = 0;
    int errorDf = 0;
};

// From the design matrix itself (a least-squares projection); serves any
// design, complete or not.
TreatmentInformation DesignInformation(const PlannedDesign& design);
// The same for `squares` complete n x n squares in closed form:
// C = S n (I - J / n), error df as CompleteErrorDf.
TreatmentInformation CompleteSquaresInformation(int n, int squares, FieldBlocking blocking);

// The effect a plan is to detect.
struct PlanEffect {
    enum class Kind { Difference, Means, EffectSize };
    Kind kind = Kind::Difference;
    // Difference: the smallest difference between two treatments worth
    // detecting, the others midway (sum of tau^2 = difference^2 / 2).
    double difference = 0;
    // Means: the expected mean of each treatment.
    std::vector<double> means;
    // EffectSize: Cohen's f = sqrt(sum tau^2 / t) / sigma, taken in its least
    // favourable pattern (two treatments apart, the others midway).
    double effectSize = 0;
};

// One line of a plan: a number of squares and the power of the treatment F
// test there.
struct PlanLine {
    int squares = 0;
    int treatmentDf = 0;
    int errorDf = 0;
    double noncentrality = 0; // lambda
    double critical = 0;      // the F the test must exceed at alpha
    double power = 0;
};

// The power of the treatment F test at level alpha for errors of standard
// deviation sigma. Throws std::invalid_argument when the effect does not
// fit the design (as many means as treatments) or the design leaves no
// error degrees of freedom or no treatment contrast.
PlanLine DesignPower(const TreatmentInformation& information, const PlanEffect& effect, double sigma, double alpha);

// The power of the F test with these degrees of freedom at noncentrality
// lambda: P(F'(df1, df2, lambda) > F_{1-alpha}(df1, df2)).
double NoncentralFPower(int treatmentDf, int errorDf, double lambda, double alpha);

// The noncentrality at which the test reaches `power`.
double NoncentralityForPower(int treatmentDf, int errorDf, double power, double alpha);

// The smallest difference between two treatments (the others midway) the
// design detects with `power`.
double SmallestDifference(const TreatmentInformation& information, double sigma, double alpha, double power);

struct PlanSettings {
    int n = 4;
    FieldBlocking blocking;
    double alpha = 0.05;
    double sigma = 1;
    double targetPower = 0.80;
    int mostSquares = 10;
};

struct Plan {
    std::vector<PlanLine> lines; // one per number of squares, 1 .. mostSquares
    std::optional<int> smallestSquares; // the first that reaches the target power
};

// The power for 1 .. settings.mostSquares complete squares. The search for
// the smallest number of squares goes on past mostSquares (up to
// kMostPlanSquares) when the table does not reach the target.
Plan PlanSquares(const PlanSettings& settings, const PlanEffect& effect);

// How far PlanSquares looks for the smallest number of squares.
constexpr int kMostPlanSquares = 1000;

// The standard deviation from a coefficient of variation (a share: 0.12 for
// 12 %) and the expected general mean.
double SigmaFromVariation(double coefficient, double mean);

} // namespace ls
