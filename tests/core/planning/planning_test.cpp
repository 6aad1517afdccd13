#include "core/planning/planning.h"

#include "planning_r_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ls {
namespace {

using testing::kPowerReferences;
using testing::kReferenceSigma;
using testing::kSquaresReferences;

Blocking BlockingNamed(const std::string& name) { return name == "within" ? Blocking::Within : Blocking::Shared; }

FieldBlocking BlockingOf(const char* rows, const char* columns) { return {BlockingNamed(rows), BlockingNamed(columns)}; }

PlanEffect EffectOf(const std::string& kind, const std::string& text)
{
    PlanEffect effect;
    if (kind == "difference") {
        effect.kind = PlanEffect::Kind::Difference;
        effect.difference = std::stod(text);
    } else if (kind == "f") {
        effect.kind = PlanEffect::Kind::EffectSize;
        effect.effectSize = std::stod(text);
    } else {
        effect.kind = PlanEffect::Kind::Means;
        std::istringstream in(text);
        for (std::string mean; std::getline(in, mean, ';');)
            effect.means.push_back(std::stod(mean));
    }
    return effect;
}

TEST(Planning, PowerOfCompleteSquaresAsRComputesIt)
{
    for (const auto& r : kPowerReferences) {
        SCOPED_TRACE(std::to_string(r.n) + " x " + std::to_string(r.n) + ", " + std::to_string(r.squares) +
                     " squares, rows " + r.rows + ", columns " + r.columns + ", alpha " + std::to_string(r.alpha) +
                     ", " + r.kind + " " + r.effect);
        PlanSettings settings;
        settings.n = r.n;
        settings.blocking = BlockingOf(r.rows, r.columns);
        settings.alpha = r.alpha;
        settings.sigma = kReferenceSigma;
        settings.mostSquares = 6;
        const Plan plan = PlanSquares(settings, EffectOf(r.kind, r.effect));
        ASSERT_EQ(plan.lines.size(), 6u);
        const PlanLine& line = plan.lines[static_cast<std::size_t>(r.squares - 1)];
        EXPECT_EQ(line.squares, r.squares);
        EXPECT_EQ(line.treatmentDf, r.n - 1);
        EXPECT_EQ(line.errorDf, r.errorDf);
        EXPECT_NEAR(line.noncentrality, r.lambda, 1e-12 * r.lambda);
        EXPECT_NEAR(line.power, r.power, 1e-9);
    }
}

TEST(Planning, SmallestNumberOfSquaresAndSmallestDifferenceAsRFindsThem)
{
    for (const auto& r : kSquaresReferences) {
        SCOPED_TRACE(std::to_string(r.n) + " x " + std::to_string(r.n) + ", rows " + r.rows + ", columns " +
                     r.columns);
        PlanSettings settings;
        settings.n = r.n;
        settings.blocking = BlockingOf(r.rows, r.columns);
        settings.sigma = 2.0;
        settings.mostSquares = 2; // the search goes on past the table
        PlanEffect effect;
        effect.difference = r.difference;
        settings.targetPower = 0.8;
        EXPECT_EQ(PlanSquares(settings, effect).smallestSquares, r.squaresFor80);
        settings.targetPower = 0.9;
        EXPECT_EQ(PlanSquares(settings, effect).smallestSquares, r.squaresFor90);

        const TreatmentInformation two = CompleteSquaresInformation(r.n, 2, settings.blocking);
        // R's noncentral F is good to about 1e-9 in the power, which moves
        // the root it finds by a few 1e-9.
        EXPECT_NEAR(SmallestDifference(two, 2.0, 0.05, 0.8), r.smallestDifferenceTwoSquares, 1e-8);
    }
}

// The closed form for complete squares is what the design matrix gives, and
// the error degrees of freedom follow the textbook counts (Cochran & Cox,
// Experimental Designs, 2nd ed., 1957, chapter 4, for replicated squares).
TEST(Planning, DesignMatrixOfCompleteSquaresGivesTheClosedForm)
{
    const struct {
        const char* rows;
        const char* columns;
        int (*errorDf)(int n, int s);
    } choices[] = {
        {"shared", "shared", [](int n, int s) { return (n - 1) * (s * (n + 1) - 3); }},
        {"within", "within", [](int n, int s) { return (n - 1) * (s * (n - 1) - 1); }},
        {"shared", "within", [](int n, int s) { return (n - 1) * (s * n - 2); }},
        {"within", "shared", [](int n, int s) { return (n - 1) * (s * n - 2); }},
    };
    for (const auto& choice : choices)
        for (int n = 3; n <= 7; ++n)
            for (int s = 1; s <= 3; ++s) {
                SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(n) + ", " + std::to_string(s) +
                             " squares, rows " + choice.rows + ", columns " + choice.columns);
                const FieldBlocking blocking = BlockingOf(choice.rows, choice.columns);
                const TreatmentInformation fromMatrix = DesignInformation(CompleteSquaresDesign(n, s, blocking));
                const TreatmentInformation closed = CompleteSquaresInformation(n, s, blocking);
                EXPECT_EQ(fromMatrix.treatmentDf, n - 1);
                EXPECT_EQ(fromMatrix.errorDf, s == 1 ? (n - 1) * (n - 2) : choice.errorDf(n, s));
                EXPECT_EQ(closed.errorDf, fromMatrix.errorDf);
                ASSERT_EQ(fromMatrix.matrix.size(), closed.matrix.size());
                for (std::size_t k = 0; k < closed.matrix.size(); ++k)
                    EXPECT_NEAR(fromMatrix.matrix[k], closed.matrix[k], 1e-9);
            }
}

// Lost plots, from the design matrix. R: the residual sum of squares of
// lm(tau[treatment] ~ squares + rows + columns) on the plots kept, and the
// error df of the same model with the treatments.
TEST(Planning, LostPlotsTakeTheirShareOfTheTreatmentInformation)
{
    const struct {
        int n, squares;
        const char* rows;
        const char* columns;
        std::vector<PlannedPlot> lost; // square, row, column; the treatment is the cyclic one
        std::vector<double> tau;
        double sumOfSquares;
        int errorDf;
    } cases[] = {
        {4, 1, "shared", "shared", {{0, 0, 0}}, {0, 1.5, 0, 0}, 6.4999999999999982, 5},
        {4, 1, "shared", "shared", {{0, 0, 0}, {0, 2, 3}}, {-1, 1, 0, 0}, 3.9999999999999996, 4},
        {5, 2, "within", "shared", {{0, 0, 0}, {1, 3, 1}, {1, 4, 4}}, {0.5, -0.2, 0.1, -0.4, 0}, 4.0146616541353399, 29},
        {5, 3, "within", "within", {{2, 0, 0}, {1, 3, 1}}, {0.5, -0.2, 0.1, -0.4, 0}, 6.5093749999999995, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.n) + ", " + std::to_string(c.lost.size()) +
                     " lost");
        PlannedDesign design = CompleteSquaresDesign(c.n, c.squares, BlockingOf(c.rows, c.columns));
        std::erase_if(design.plots, [&](const PlannedPlot& plot) {
            for (const PlannedPlot& gone : c.lost)
                if (gone.square == plot.square && gone.row == plot.row && gone.column == plot.column)
                    return true;
            return false;
        });
        const TreatmentInformation information = DesignInformation(design);
        EXPECT_EQ(information.errorDf, c.errorDf);
        PlanEffect effect;
        effect.kind = PlanEffect::Kind::Means;
        effect.means = c.tau;
        // sigma 1: lambda is the sum of squares itself
        const PlanLine line = DesignPower(information, effect, 1.0, 0.05);
        EXPECT_NEAR(line.noncentrality, c.sumOfSquares, 1e-9);
        EXPECT_NEAR(line.power, NoncentralFPower(c.n - 1, c.errorDf, c.sumOfSquares, 0.05), 1e-12);
        const PlanLine complete = DesignPower(
            CompleteSquaresInformation(c.n, c.squares, BlockingOf(c.rows, c.columns)), effect, 1.0, 0.05);
        EXPECT_LT(line.power, complete.power);
    }
}

TEST(Planning, TheInverseGivesBackTheTargetPower)
{
    for (double target : {0.5, 0.8, 0.95})
        for (int n : {3, 5, 8}) {
            const TreatmentInformation information = CompleteSquaresInformation(n, 2, {});
            const double difference = SmallestDifference(information, 1.3, 0.05, target);
            PlanEffect effect;
            effect.difference = difference;
            EXPECT_NEAR(DesignPower(information, effect, 1.3, 0.05).power, target, 1e-10) << n << " " << target;
        }
    // Below the level no effect is needed.
    EXPECT_EQ(NoncentralityForPower(2, 2, 0.01, 0.05), 0.0);
}

// Past the reach of the series the limit form takes over without a jump,
// and an effect huge against sigma gives power 1 instead of an error.
TEST(Planning, HugeNoncentralitiesKeepTheirPower)
{
    const struct {
        int df1, df2;
        double alpha;
    } cases[] = {{2, 2, 1e-12}, {4, 12, 1e-15}, {9, 72, 0.05}};
    for (const auto& c : cases) {
        const double below = NoncentralFPower(c.df1, c.df2, 0.999e9, c.alpha);
        const double above = NoncentralFPower(c.df1, c.df2, 1.001e9, c.alpha);
        EXPECT_GE(above, below) << c.df1 << " " << c.df2;
        EXPECT_NEAR(above, below, 1e-3 * (1 - below) + 1e-12) << c.df1 << " " << c.df2;
    }
    // With df2 = 2 and alpha 1e-12 the critical F is near 1e12: even this
    // lambda leaves the power well below 1.
    EXPECT_LT(NoncentralFPower(2, 2, 1e9, 1e-12), 0.9);
    PlanEffect huge;
    huge.difference = 1e150;
    EXPECT_EQ(DesignPower(CompleteSquaresInformation(3, 1, {}), huge, 1.0, 0.05).power, 1.0);
    huge.difference = 1e300;
    EXPECT_EQ(DesignPower(CompleteSquaresInformation(3, 1, {}), huge, 1e-300, 0.05).power, 1.0);
}

TEST(Planning, EffectsThatDoNotFitTheDesignAreRefused)
{
    const TreatmentInformation four = CompleteSquaresInformation(4, 1, {});
    PlanEffect means;
    means.kind = PlanEffect::Kind::Means;
    means.means = {1, 2, 3};
    EXPECT_THROW(DesignPower(four, means, 1.0, 0.05), std::invalid_argument);
    // A 3 x 3 square that lost two plots leaves no error degrees of freedom.
    PlannedDesign design = CompleteSquaresDesign(3, 1, {});
    design.plots.resize(7);
    EXPECT_EQ(DesignInformation(design).errorDf, 0);
    PlanEffect difference;
    difference.difference = 1;
    EXPECT_THROW(DesignPower(DesignInformation(design), difference, 1.0, 0.05), std::invalid_argument);
}

} // namespace
} // namespace ls
