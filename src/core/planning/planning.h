#pragma once

#include "core/square/field.h"
#include "core/square/layout.h"

#include <optional>
#include <vector>

namespace ls {

// One plot of a planned experiment: which square, row and column (from 0)
// it stands in, the treatment (from 1) it is to receive, and in a cross-over
// the treatment its subject received in the period before (0: none, the
// first period).
struct PlannedPlot {
    int square = 0, row = 0, column = 0, treatment = 1;
    int previous = 0;
};

// A planned layout: its plots, the number of treatments, and whether the
// rows and columns of different squares are the same units. A plot that is
// expected to be lost is simply not among the plots. With `carryover` the
// first-order carry-over of the previous treatment is fitted with the
// blocks, as a nuisance term the treatments are adjusted for.
struct PlannedDesign {
    int treatments = 0;
    FieldBlocking blocking;
    std::vector<PlannedPlot> plots;
    bool carryover = false;
};

// `squares` complete n x n squares (each the cyclic layout: any Latin square
// gives the same treatment test).
PlannedDesign CompleteSquaresDesign(int n, int squares, FieldBlocking blocking);
// The layouts of field squares without their lost plots.
PlannedDesign FieldDesign(const std::vector<FieldSquare>& squares, FieldBlocking blocking);
// A cross-over of these squares (rows are periods, columns subjects):
// periods common to the squares, subjects of their own in each, and the
// carry-over of each subject's previous treatment in the model.
PlannedDesign CrossOverDesign(const std::vector<TreatmentLayout>& squares);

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

// The information on the direct treatments of `squares` squares of a
// Williams design of n treatments (a multiple of WilliamsSquareCount(n)),
// adjusted for first-order carry-over: repetitions of one Williams design,
// whatever their labels and subjects' order. Throws std::invalid_argument
// for a count the design cannot take.
TreatmentInformation WilliamsInformation(int n, int squares);
// The same from the information of one repetition (`unitSquares` squares
// of n treatments), as WilliamsInformation computes it: a Williams design's
// information is the same multiple of I - J / n in every repetition, so
// repetitions add it up, and each brings per-square n (n - 1) error degrees
// of freedom more.
TreatmentInformation RepeatedWilliams(const TreatmentInformation& unit, int unitSquares, int repetitions);
// The share of the information on the direct treatments a Williams design
// keeps once carry-over is fitted, against a Latin square without it:
// trace(C) / (S n (n - 1)).
double WilliamsDirectEfficiency(int n);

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

// What is planned: replicated Latin squares, or a Williams cross-over
// design whose direct treatments are tested adjusted for carry-over.
enum class PlanLayout { LatinSquares, Williams };

struct PlanSettings {
    int n = 4;
    PlanLayout layout = PlanLayout::LatinSquares;
    FieldBlocking blocking; // of Latin squares; a Williams design's is fixed
    double alpha = 0.05;
    double sigma = 1;
    double targetPower = 0.80;
    int mostSquares = 10;
};

// How many squares one step of a plan adds: 1, or a Williams design's.
int PlanSquareStep(const PlanSettings& settings);

// The treatment information of `squares` squares of the plan's layout.
TreatmentInformation PlanInformation(const PlanSettings& settings, int squares);

struct Plan {
    // One per number of squares, PlanSquareStep .. mostSquares in steps of
    // PlanSquareStep.
    std::vector<PlanLine> lines;
    std::optional<int> smallestSquares; // the first that reaches the target power
};

// The power for 1 .. settings.mostSquares squares of the plan's layout
// (complete Latin squares, or Williams designs in steps of their squares).
// The search for the smallest number of squares goes on past mostSquares
// (up to kMostPlanSquares) when the table does not reach the target. Throws
// std::invalid_argument as DesignPower and WilliamsInformation do.
Plan PlanSquares(const PlanSettings& settings, const PlanEffect& effect);

// How far PlanSquares looks for the smallest number of squares.
constexpr int kMostPlanSquares = 1000;

// The standard deviation from a coefficient of variation (a share: 0.12 for
// 12 %) and the expected general mean.
double SigmaFromVariation(double coefficient, double mean);

} // namespace ls
