#include "core/analysis/randomization.h"
#include "core/linear_model/adjusted_f.h"
#include "core/linear_model/linear_model.h"
#include "core/statistics/bennett_field.h"
#include "core/statistics/p_value.h"

#include "../linear_model/field_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace ls {
namespace {

using testing::FieldCase;
using testing::FieldSquares;

// The square with its layout's rows and columns permuted, the observations
// and the lost plots where they were.
FieldSquare Permuted(const FieldSquare& square, const std::vector<int>& rows, const std::vector<int>& columns)
{
    const int n = square.Size();
    std::vector<std::vector<int>> grid(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid[i][j] = square.layout.At(rows[i] + 1, columns[j] + 1);
    return {square.sample, *TreatmentLayout::FromRows(grid).layout, square.lost};
}

double RefittedF(const std::vector<FieldSquare>& squares, FieldBlocking blocking)
{
    return FitLinearModel(squares, blocking).Source(ModelTerm::Treatments).f;
}

// Every one of the 576 permutations of a 4 x 4 with three lost plots, each
// refitted from scratch, against the exact count.
TEST(FieldRandomization, ExactCountIsTheBruteForceEnumeration)
{
    const FieldCase field{4, 1, {}, {{0, 0, 1}, {0, 2, 2}, {0, 3, 0}}};
    std::vector<FieldSquare> squares = FieldSquares(field);
    // A weaker treatment effect, so that the p-value is not at its floor.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            if (!squares[0].Lost(i, j))
                squares[0].sample.SetY(i, j, squares[0].sample.y(i, j) - 1.4 * squares[0].layout.At(i, j));
    const double observed = RefittedF(squares, {});
    std::vector<int> rows(4), columns(4);
    std::iota(rows.begin(), rows.end(), 0);
    int atLeast = 0, all = 0;
    do {
        std::iota(columns.begin(), columns.end(), 0);
        do {
            const double f = RefittedF({Permuted(squares[0], rows, columns)}, {});
            atLeast += AtLeastObserved(f, observed) ? 1 : 0;
            ++all;
        } while (std::next_permutation(columns.begin(), columns.end()));
    } while (std::next_permutation(rows.begin(), rows.end()));
    ASSERT_EQ(all, 576);
    ASSERT_GT(atLeast, 5);
    ASSERT_LT(atLeast, 570);

    const RandomizationPValue exact = FieldRandomizationTest(TestKind::Anova, squares, {});
    EXPECT_TRUE(exact.exact);
    EXPECT_EQ(exact.permutations, 576u);
    EXPECT_DOUBLE_EQ(exact.pValue, atLeast / 576.0);
    EXPECT_EQ(FieldRandomizationTest(TestKind::Anova, squares, {}, {}, 1).pValue, exact.pValue);
}

// Lost plots on a transversal of the layout: where a permutation puts one
// treatment on every one of them, that treatment has no observed plot and
// the layout is inestimable. The brute force refits every permutation and
// leaves out those the fit refuses; the exact count must do the same, and
// the Monte Carlo estimate must leave them out of its denominator too.
TEST(FieldRandomization, InestimableLayoutsAreLeftOut)
{
    // The Klein square and the cyclic 5 x 5 square have transversals (the
    // cyclic 4 x 4 square has none).
    const TreatmentLayout klein = *TreatmentLayout::FromRows({{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}}).layout;
    const struct {
        TreatmentLayout layout;
        bool oneMore; // one lost plot more, off the transversal
    } cases[] = {{klein, false}, {klein, true}, {TreatmentLayout::Cyclic(5), false}};
    for (const auto& c : cases) {
        const TreatmentLayout& layout = c.layout;
        const int n = layout.Size();
        SCOPED_TRACE("n=" + std::to_string(n) + (c.oneMore ? ", one more lost" : ""));
        // The first transversal of the layout: one plot of each treatment,
        // one in each row and column.
        std::vector<int> across(n);
        std::iota(across.begin(), across.end(), 0);
        const auto isTransversal = [&] {
            std::vector<bool> seen(n + 1, false);
            for (int i = 0; i < n; ++i)
                seen[layout.At(i + 1, across[i] + 1)] = true;
            return std::count(seen.begin(), seen.end(), true) == n;
        };
        while (!isTransversal())
            ASSERT_TRUE(std::next_permutation(across.begin(), across.end()));
        FieldSquare square{LatinSquareSample(n), layout, std::vector<bool>(static_cast<std::size_t>(n) * n, false)};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                square.sample.SetY(i + 1, j + 1, testing::FieldObservation(0, i, j, layout.At(i + 1, j + 1), n));
        std::vector<std::pair<int, int>> lost;
        for (int i = 0; i < n; ++i)
            lost.emplace_back(i, across[i]);
        if (c.oneMore)
            lost.emplace_back(0, (across[0] + 1) % n);
        for (const auto& [i, j] : lost) {
            square.lost[i * n + j] = true;
            square.sample.SetY(i + 1, j + 1, 0.0);
        }
        const std::vector<FieldSquare> squares{square};
        const double observed = RefittedF(squares, {});
        std::vector<int> rows(n), columns(n);
        std::iota(rows.begin(), rows.end(), 0);
        std::uint64_t atLeast = 0, all = 0, singular = 0;
        do {
            std::iota(columns.begin(), columns.end(), 0);
            do {
                ++all;
                try {
                    atLeast += AtLeastObserved(RefittedF({Permuted(squares[0], rows, columns)}, {}), observed) ? 1 : 0;
                } catch (const ModelRefused&) {
                    ++singular;
                }
            } while (std::next_permutation(columns.begin(), columns.end()));
        } while (std::next_permutation(rows.begin(), rows.end()));
        // The fixture shows the fault: some layouts are inestimable.
        ASSERT_GT(singular, 0u);
        ASSERT_LT(singular, all);

        for (const int threads : {1, 3}) {
            const RandomizationPValue exact = FieldRandomizationTest(TestKind::Anova, squares, {}, {}, threads);
            EXPECT_TRUE(exact.exact);
            EXPECT_EQ(exact.permutations, all);
            EXPECT_EQ(exact.excluded, singular);
            EXPECT_DOUBLE_EQ(exact.pValue, static_cast<double>(atLeast) / static_cast<double>(all - singular));
        }
        const RandomizationPValue estimate = FieldRandomizationEstimate(TestKind::Anova, squares, {}, 40000, 5);
        const double share = static_cast<double>(singular) / static_cast<double>(all);
        EXPECT_NEAR(static_cast<double>(estimate.excluded) / 40000.0, share, 4 * std::sqrt(share * (1 - share) / 40000));
        const double p = static_cast<double>(atLeast) / static_cast<double>(all - singular);
        EXPECT_NEAR(estimate.pValue, p, 4 * estimate.standardError + 1e-4);
        EXPECT_DOUBLE_EQ(estimate.standardError,
                         std::sqrt(estimate.pValue * (1 - estimate.pValue) / static_cast<double>(40000 - estimate.excluded)));
    }
}

// A 30 x 30 square with 600 of its 900 plots lost: each draw of the
// analysis of variance solves a 600 x 600 system, and 100,000 of them are
// above the bound, so the count is refused before it starts, with a number
// of draws that fits. Bennett's test needs no solve and runs.
TEST(FieldRandomization, CostAboveTheBoundIsRefusedBeforeItStarts)
{
    FieldCase field{30, 1, {}, {}};
    for (int cell = 0; cell < 900; ++cell)
        if (cell % 3 != 0)
            field.lost.push_back({0, cell / 30, cell % 30});
    ASSERT_EQ(field.lost.size(), 600u);
    const std::vector<FieldSquare> squares = FieldSquares(field);
    try {
        FieldRandomizationTest(TestKind::Anova, squares, {});
        ADD_FAILURE() << "not refused";
    } catch (const RandomizationTooCostly& refused) {
        EXPECT_GT(refused.cpuSeconds, kRandomizationCpuLimitSeconds);
        EXPECT_EQ(refused.permutations, kRandomizationDraws);
        EXPECT_GT(refused.affordable, 0u);
        EXPECT_LT(refused.affordable, kRandomizationDraws);
        EXPECT_LE(RandomizationCpuSeconds(TestKind::Anova, squares, refused.affordable), kRandomizationCpuLimitSeconds);
        const std::string message = refused.what();
        EXPECT_NE(message.find("con 600 parcelas perdidas"), std::string::npos) << message;
        EXPECT_NE(message.find("más que el límite de 10 minutos"), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(refused.affordable) + " permutaciones o menos"), std::string::npos)
            << message;
    }
    EXPECT_THROW(FieldRandomizationEstimate(TestKind::Anova, squares, {}, 1'000'000, 1), RandomizationTooCostly);
    const RandomizationPValue bennett = FieldRandomizationTest(TestKind::Bennett, squares, {});
    EXPECT_EQ(bennett.permutations, kRandomizationDraws);
    EXPECT_GT(bennett.pValue, 0.0);
}

// The closed-form F equals the refitted one, layout after layout, with
// squares replicated and rows or columns shared.
TEST(FieldRandomization, ClosedFormFIsTheRefittedF)
{
    for (const FieldCase& field : testing::FieldCases()) {
        const std::vector<FieldSquare> squares = FieldSquares(field);
        AdjustedTreatmentF score(squares, field.blocking);
        std::vector<int> treatments;
        for (const FieldSquare& square : squares)
            for (int i = 1; i <= field.n; ++i)
                for (int j = 1; j <= field.n; ++j)
                    treatments.push_back(square.layout.At(i, j));
        const double closed = score(treatments.data());
        const double refitted = RefittedF(squares, field.blocking);
        EXPECT_NEAR(closed, refitted, 1e-9 * refitted);
    }
}

// Two 4 x 4 squares with lost plots, rows shared: the Monte Carlo estimate
// of 100,000 draws against a run of 4,000,000 draws of the seed 20240611
// (FieldRandomizationEstimate: p = 0.1099702225, standard error 0.000156,
// worked out once while developing).
TEST(FieldRandomization, MonteCarloEstimateAgreesWithALongRun)
{
    const FieldCase field{4, 2, {Blocking::Shared, Blocking::Within}, {{0, 1, 1}, {1, 2, 0}}};
    std::vector<FieldSquare> squares = FieldSquares(field);
    for (FieldSquare& square : squares)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (!square.Lost(i, j))
                    square.sample.SetY(i, j, square.sample.y(i, j) - 1.3 * square.layout.At(i, j));
    const RandomizationPValue estimate = FieldRandomizationTest(TestKind::Anova, squares, field.blocking);
    EXPECT_FALSE(estimate.exact);
    EXPECT_EQ(estimate.permutations, 100000u);
    const double reference = 0.1099702225;
    EXPECT_LE(std::fabs(estimate.pValue - reference), 4.0 * estimate.standardError)
        << estimate.pValue << " vs " << reference;
    // (b + 1) / (m + 1): never 0.
    EXPECT_GT(estimate.pValue, 0.0);
}

} // namespace
} // namespace ls

namespace ls {
namespace {

// Bennett's B on the observed plots, the responses rounded to whole numbers
// so that they tie: R's kruskal.test(round(respuesta) ~ tratamiento) on the
// plots observed.
TEST(FieldBennett, IsKruskalWallisOfTheObservedPlotsWithTies)
{
    const struct {
        std::size_t field;
        double expected;
    } cases[] = {{1, 5.98324022346369}, {19, 10.1319189446484}};
    for (const auto& c : cases) {
        std::vector<FieldSquare> squares = FieldSquares(testing::FieldCases()[c.field]);
        for (FieldSquare& square : squares)
            for (int i = 1; i <= square.Size(); ++i)
                for (int j = 1; j <= square.Size(); ++j)
                    square.sample.SetY(i, j, std::round(square.sample.y(i, j)));
        EXPECT_NEAR(FieldBennettStatistic(squares), c.expected, 1e-12 * c.expected) << c.field;
        const RandomizationPValue p = FieldRandomizationTest(TestKind::Bennett, squares, {});
        EXPECT_EQ(p.exact, squares.size() == 1);
        EXPECT_GT(p.pValue, 0.0);
        EXPECT_LE(p.pValue, 1.0);
    }
}

} // namespace
} // namespace ls
