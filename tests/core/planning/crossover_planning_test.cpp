// Planning a cross-over: the direct treatments of a Williams design tested
// adjusted for first-order carry-over, by the noncentral F.

#include "core/design/williams.h"
#include "core/planning/plan_report.h"
#include "core/planning/planning.h"

#include "crossover_r_reference.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls {
namespace {

using testing::kCrossOverReferences;
using testing::kCrossOverSigma;

PlanEffect EffectOf(const std::string& kind, const std::string& text)
{
    PlanEffect effect;
    if (kind == "difference") {
        effect.difference = std::stod(text);
        return effect;
    }
    effect.kind = PlanEffect::Kind::Means;
    std::istringstream in(text);
    for (std::string mean; std::getline(in, mean, ';');)
        effect.means.push_back(std::stod(mean));
    return effect;
}

// The designs of the R reference: the Williams squares, and for a second
// repetition the same with every label k made k + 1 (n made 1) and the
// subjects in reverse order.
std::vector<TreatmentLayout> ReferenceDesign(int n, int repetitions)
{
    std::vector<TreatmentLayout> design = WilliamsSquares(n);
    if (repetitions == 2)
        for (const TreatmentLayout& square : WilliamsSquares(n)) {
            std::vector<std::vector<int>> rows(static_cast<std::size_t>(n));
            for (int period = 1; period <= n; ++period)
                for (int subject = n; subject >= 1; --subject)
                    rows[period - 1].push_back(square.At(period, subject) % n + 1);
            design.push_back(*TreatmentLayout::FromRows(rows).layout);
        }
    return design;
}

TEST(CrossOverPlanning, PowerOfWilliamsDesignsAsRComputesIt)
{
    for (const auto& r : kCrossOverReferences) {
        SCOPED_TRACE(std::to_string(r.n) + " treatments, " + std::to_string(r.squares) + " squares, " + r.kind +
                     " " + r.effect);
        const PlanEffect effect = EffectOf(r.kind, r.effect);
        const int repetitions = r.squares / WilliamsSquareCount(r.n);
        // From the design matrix of these very squares, carry-over in the blocks.
        const PlanLine matrix = DesignPower(DesignInformation(CrossOverDesign(ReferenceDesign(r.n, repetitions))),
                                            effect, kCrossOverSigma, 0.05);
        // And as a plan, from one repetition's information added up.
        PlanSettings settings;
        settings.n = r.n;
        settings.layout = PlanLayout::Williams;
        settings.sigma = kCrossOverSigma;
        settings.mostSquares = r.squares;
        const Plan plan = PlanSquares(settings, effect);
        ASSERT_EQ(plan.lines.size(), static_cast<std::size_t>(repetitions));
        EXPECT_EQ(plan.lines.back().squares, r.squares);
        for (const PlanLine& line : {matrix, plan.lines.back()}) {
            EXPECT_EQ(line.treatmentDf, r.treatmentDf);
            EXPECT_EQ(line.errorDf, r.errorDf);
            EXPECT_NEAR(line.noncentrality, r.lambda, 1e-10 * r.lambda);
            EXPECT_NEAR(line.power, r.power, 1e-9);
        }
        EXPECT_NEAR(WilliamsDirectEfficiency(r.n), r.efficiency, 1e-12);
    }
}

// The short way WilliamsInformation takes (one repetition by double
// centring, repetitions added up) is the projection on the design matrix of
// randomized designs, whatever their labels and subjects' order.
TEST(CrossOverPlanning, RepetitionsOfRandomizedDesignsAddUpTheirInformation)
{
    DesignGenerator generator(20270104);
    for (int n = 3; n <= 9; ++n)
        for (int repetitions = 1; repetitions <= 3; ++repetitions) {
            SCOPED_TRACE(std::to_string(n) + " treatments, " + std::to_string(repetitions) + " repetitions");
            const int squares = repetitions * WilliamsSquareCount(n);
            const TreatmentInformation matrix =
                DesignInformation(CrossOverDesign(RandomWilliamsDesign(n, squares, generator)));
            const TreatmentInformation shortcut = WilliamsInformation(n, squares);
            EXPECT_EQ(shortcut.treatmentDf, n - 1);
            EXPECT_EQ(shortcut.treatmentDf, matrix.treatmentDf);
            EXPECT_EQ(shortcut.errorDf, matrix.errorDf);
            ASSERT_EQ(shortcut.matrix.size(), matrix.matrix.size());
            for (std::size_t k = 0; k < matrix.matrix.size(); ++k)
                EXPECT_NEAR(shortcut.matrix[k], matrix.matrix[k], 1e-9);
        }
}

TEST(CrossOverPlanning, APlanOfAnOddDesignGoesInPairsOfSquares)
{
    PlanRequest request;
    request.settings.n = 5;
    request.settings.layout = PlanLayout::Williams;
    request.settings.sigma = 1.5;
    request.effect.difference = 0.9;
    const PlanResult result = RunPlan(request);
    ASSERT_EQ(result.plan.lines.size(), 8u); // past the 6 lines, to the 16 squares that reach 0.8
    for (std::size_t k = 0; k < result.plan.lines.size(); ++k)
        EXPECT_EQ(result.plan.lines[k].squares, 2 * static_cast<int>(k + 1));
    EXPECT_EQ(result.plan.smallestSquares, 16);
    EXPECT_EQ(result.inverseSquares, 16);
    ASSERT_TRUE(result.directEfficiency);
    EXPECT_NEAR(*result.directEfficiency, 18.0 / 19, 1e-12);
    // The smallest difference at 16 squares gives back the target power.
    PlanEffect found;
    found.difference = result.smallestDifference;
    EXPECT_NEAR(DesignPower(WilliamsInformation(5, 16), found, 1.5, 0.05).power, 0.8, 1e-10);

    // The report names the design and its efficiency, in either language.
    const std::vector<std::string> spanish = PlanReportLines(request, result, ',');
    ASSERT_GE(spanish.size(), 4u);
    EXPECT_EQ(spanish[3], "Eficiencia de los tratamientos directos frente a un diseño sin efecto residual: 94,74 %");
    request.language = Language::English;
    const std::vector<std::string> english = PlanReportLines(request, result, '.');
    EXPECT_EQ(std::vector<std::string>(english.begin(), english.begin() + 4),
              (std::vector<std::string>{
                  "Planning: power of the F test of the direct treatments, adjusted for carry-over",
                  "Williams cross-over design of 5 treatments, in pairs of squares (each with its mirror image); "
                  "rows: periods, common to the squares; columns: subjects, nested in the squares",
                  "Model: squares + subjects + periods + first-order carry-over + treatments",
                  "Efficiency of the direct treatments against a design without carry-over: 94.74 %",
              }));
    EXPECT_EQ(english.back(), "Lambda = sum of squares of the direct treatments for the effect, adjusted for "
                              "carry-over, / sigma^2; power = P(F'(treatment df, error df, lambda) > critical F).");
    request.language = Language::Spanish;

    request.squares = 3;
    EXPECT_THROW(RunPlan(request), std::invalid_argument);
    EXPECT_THROW(WilliamsInformation(5, 1), std::invalid_argument);
    request.squares = 4;
    EXPECT_EQ(RunPlan(request).plan.lines.size(), 2u);
    // Latin squares keep their plan without an efficiency.
    request.settings.layout = PlanLayout::LatinSquares;
    EXPECT_FALSE(RunPlan(request).directEfficiency);
}

// A cyclic square puts each treatment after the same one: at 3 x 3 the
// carry-over takes every degree of freedom left, at 5 x 5 it leaves the
// direct treatments a sixth of their information (R as in the reference).
TEST(CrossOverPlanning, ACyclicSquareCarriesLittleOrNothing)
{
    const TreatmentInformation three = DesignInformation(CrossOverDesign({TreatmentLayout::Cyclic(3)}));
    EXPECT_EQ(three.errorDf, 0);
    PlanEffect difference;
    difference.difference = 1;
    EXPECT_THROW(DesignPower(three, difference, 1.0, 0.05), std::invalid_argument);

    const TreatmentInformation five = DesignInformation(CrossOverDesign({TreatmentLayout::Cyclic(5)}));
    EXPECT_EQ(five.errorDf, testing::kCyclicFiveErrorDf);
    double trace = 0;
    for (int i = 0; i < 5; ++i)
        trace += five.matrix[static_cast<std::size_t>(i) * 5 + i];
    EXPECT_NEAR(trace / (5 * 4), testing::kCyclicFiveEfficiency, 1e-12);
}

} // namespace
} // namespace ls
