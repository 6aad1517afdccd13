/*
 * Checks the Bennett and Zimmerman rank tests on small Latin squares, both as numbers and as the
 * finished Spanish reports. Small fixtures supply samples whose ranks can be worked out by hand,
 * and the reports are compared either whole or by line index. Ties, constant samples, significance
 * levels and the decimal separator are varied to reach each decision. A last test feeds random
 * squares with many ties to the Zimmerman statistic to confirm its range.
 */
#include "core/distributions.h"
#include "core/format.h"
#include "core/rank_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::ReportLines;
using ls::SampleFromRows;

// Both strings are compared with the report byte for byte, accents included, so a change of
// wording or source encoding shows up as a failure.
const char* const kH0 = "H0 = Los parámetros de localización son iguales";
const char* const kHa = "Ha = Los parametros de localización son diferentes";

// Treatment 1 holds 1, 2, 3, treatment 2 holds 4, 5, 6, treatment 3 holds 7, 8, 9.
ls::LatinSquareSample WorkedExample() { return SampleFromRows({{1, 4, 7}, {5, 8, 2}, {9, 3, 6}}); }

// Every cell is tied with every other, the extreme case for the ranking and for statistics that
// divide by a spread.
ls::LatinSquareSample Constant(int n, double value)
{
    return SampleFromRows(std::vector<std::vector<double>>(n, std::vector<double>(n, value)));
}

TEST(BennettTest, WorkedExampleRejects)
{
    // The rank sums are 6, 15 and 24, so B = 12 / (9 * 10) * (36 + 225 + 576) / 3 - 3 * 10 = 37.2
    // - 30 = 7.2, above the critical 5.99.
    const ReportLines expected = {
        "Prueba de Bennett basada en Rangos",
        "",
        "Estadística de prueba B= 7.2",
        "",
        "Valor Crítico Chi2(2 grados de libertad) = 5.99146454710798",
        "alpha = 0.05",
        "",
        kH0,
        kHa,
        "Según el valor de B, se rechaza H0",
    };
    EXPECT_EQ(ls::BennettTest(WorkedExample(), 3, 0.05, '.'), expected);

    const ReportLines comma = ls::BennettTest(WorkedExample(), 3, 0.05, ',');
    // The size is asserted first, because a shorter report would make the indexing below run past
    // its end.
    ASSERT_EQ(comma.size(), 10u);
    EXPECT_EQ(comma[2], "Estadística de prueba B= 7,2");
    EXPECT_EQ(comma[4], "Valor Crítico Chi2(2 grados de libertad) = 5,99146454710798");
    EXPECT_EQ(comma[5], "alpha = 0,05");
}

TEST(BennettTest, DecisionAndCriticalValue)
{
    struct Case {
        ls::LatinSquareSample sample;
        double alpha;
        const char* statistic;
        const char* critical;
        const char* decision;
    };
    // Tied values all take the highest rank of their group, which is why a constant square does
    // not give B = 0: each treatment sums to 27 and B = 97.2 - 30 = 67.2. The worked example
    // changes its decision with alpha, since 7.2 exceeds 5.99 at 0.05 but not 9.21 at 0.01.
    const Case cases[] = {
        // Rank sums 15, 15, 15.
        {SampleFromRows({{1, 2, 3}, {6, 4, 5}, {8, 9, 7}}), 0.05, "0", "2 grados de libertad) = 5.99146454710798",
         "acepta"},
        // Every rank is 9.
        {Constant(3, 5.0), 0.05, "67.2", "2 grados de libertad) = 5.99146454710798", "rechaza"},
        {Constant(3, 5.0), 0.01, "67.2", "2 grados de libertad) = 9.21034037197618", "rechaza"},
        {Constant(3, 5.0), 0.99, "67.2", "2 grados de libertad) = 0.0201006717070029", "rechaza"},
        // The median of chi-square with 2 degrees of freedom is 2 ln 2.
        {WorkedExample(), 0.5, "7.2", "2 grados de libertad) = 1.38629436111989", "rechaza"},
        {WorkedExample(), 0.01, "7.2", "2 grados de libertad) = 9.21034037197618", "acepta"},
        {Constant(6, 1.0), 0.05, "309.324324324324", "5 grados de libertad) = 11.0704976935164", "rechaza"},
    };
    for (const auto& c : cases) {
        const ReportLines lines = ls::BennettTest(c.sample, c.sample.n, c.alpha, '.');
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], std::string("Estadística de prueba B= ") + c.statistic);
        EXPECT_EQ(lines[4], std::string("Valor Crítico Chi2(") + c.critical) << "n=" << c.sample.n;
        EXPECT_EQ(lines[5], "alpha = " + ls::FloatToStr(c.alpha, '.'));
        EXPECT_EQ(lines[9], std::string("Según el valor de B, se ") + c.decision + " H0")
            << "n=" << c.sample.n << " alpha=" << c.alpha;
    }
}

TEST(RowColumnRanks, WorkedExampleAndTies)
{
    // The result is indexed by column first and row second. Each entry adds the rank within the
    // row to the rank within the column: the 8 at row 2, column 2 is third in both, giving 6,
    // twice its treatment number 3.
    const ls::Matrix r = ls::RowColumnRanks(WorkedExample(), 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(r.At(j, i), 2.0 * ls::TreatmentOf(i, j, 3)) << i << "," << j;

    // Row ranks 2 2 3 / 2 2 3 / 3 3 3; the columns are distinct, ranks 1 2 3.
    const ls::Matrix tied = ls::RowColumnRanks(SampleFromRows({{5, 5, 7}, {6, 6, 8}, {9, 9, 9}}), 3);
    // The 7 in row 1 ranks third in its row and first in its column, giving 4, while the tied
    // fives beside it both take row rank 2 and give 3.
    const double expected[3][3] = {{3, 3, 4}, {4, 4, 5}, {6, 6, 6}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(tied.At(j, i), expected[i - 1][j - 1]) << i << "," << j;
}

TEST(ZimmermanTest, WorkedExampleAccepts)
{
    const ReportLines expected = {
        "Prueba de Zimmerman basada en Rangos",
        "",
        "Valor T = 0.333333333333333",
        "",
        kH0,
        kHa,
        "Estadística Z = 0.75",
        "Valor Crítico F(2,6) = 5.14325284978472",
        "alpha = 0.05",
        "",
        "Según el valor de Z, se acepta H0",
    };
    // The degrees of freedom are n - 1 = 2 and n * (n - 1) = 6, and Z = 0.75 lies far below the
    // critical 5.14, so H0 is accepted.
    EXPECT_EQ(ls::ZimmermanTest(WorkedExample(), 3, 0.05, '.'), expected);
    EXPECT_NEAR(ls::ZimmermanStatistic(WorkedExample(), 3), 0.75, 1e-15);

    const ReportLines comma = ls::ZimmermanTest(WorkedExample(), 3, 0.05, ',');
    ASSERT_EQ(comma.size(), 11u);
    EXPECT_EQ(comma[2], "Valor T = 0,333333333333333");
    EXPECT_EQ(comma[6], "Estadística Z = 0,75");
    // Only the decimal point follows the separator; the comma between the degrees of freedom is
    // part of the text and appears with either setting.
    EXPECT_EQ(comma[7], "Valor Crítico F(2,6) = 5,14325284978472");
    EXPECT_EQ(comma[8], "alpha = 0,05");
}

// Z cannot exceed n / (n + 1), which is 0.75 for n = 3, so rejection needs a large alpha that
// pulls the quantile below that. The second report uses the same sample at 0.05 and accepts.
TEST(ZimmermanTest, RejectsOnlyWhenTheQuantileFallsBelowZ)
{
    // F(0.1; 2, 6) is about 0.107, below Z = 0.75.
    const ReportLines lines = ls::ZimmermanTest(WorkedExample(), 3, 0.9, '.');
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7], "Valor Crítico F(2,6) = 0.107232505953859");
    EXPECT_EQ(lines[10], "Según el valor de Z, se rechaza H0");

    const ReportLines six = ls::ZimmermanTest(WorkedExample(), 3, 0.05, '.');
    EXPECT_EQ(six[10], "Según el valor de Z, se acepta H0");
}

TEST(ZimmermanTest, NoTreatmentEffectReportsTZero)
{
    // This extra line makes the report twelve lines long instead of eleven and moves the critical
    // value to index 8 and the decision to index 11.
    const char* const kTZero = "T=0 ==> Se acepta la hípótesis.";
    // Rows only: A = 0 and B > 0. All equal: A = B = 0.
    const ls::LatinSquareSample cases[] = {
        SampleFromRows({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}),
        Constant(3, 5.0),
    };
    for (const auto& sample : cases) {
        const ReportLines expected = {
            "Prueba de Zimmerman basada en Rangos",
            "",
            "Valor T = 0",
            kTZero,
            "",
            kH0,
            kHa,
            "Estadística Z = 0",
            "Valor Crítico F(2,6) = 5.14325284978472",
            "alpha = 0.05",
            "",
            "Según el valor de Z, se acepta H0",
        };
        EXPECT_EQ(ls::ZimmermanTest(sample, 3, 0.05, '.'), expected);
    }

    // Even where the quantile is tiny, T = 0 accepts. The level is 1 - alpha
    // as a double, a hair above 0.01.
    for (int n = 3; n <= 6; ++n) {
        const double z = ls::ZimmermanStatistic(Constant(n, 2.5), n);
        EXPECT_EQ(z, 0.0) << n;
        const ReportLines lines = ls::ZimmermanTest(Constant(n, 2.5), n, 0.99, '.');
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[3], kTZero);
        // The level is written as 1.0 - 0.99 on purpose: a literal 0.01 is a different double and
        // could change the last printed digits.
        EXPECT_EQ(lines[8], "Valor Crítico F(" + std::to_string(n - 1) + "," + std::to_string(n * (n - 1)) + ") = "
                                + ls::FloatToStr(ls::FQuantile(1.0 - 0.99, n - 1, n * (n - 1)), '.'));
        EXPECT_EQ(lines[11], "Según el valor de Z, se acepta H0");
    }
}

TEST(ZimmermanStatistic, NeverExceedsItsBound)
{
    // The fixed seed makes a run repeatable with a given standard library. From n = 4 on, at least
    // 16 cells share ten values, so every such square has ties.
    std::mt19937 engine(12345);
    std::uniform_int_distribution<int> value(0, 9); // small range: many ties
    for (int n = 3; n <= 6; ++n) {
        // The bound grows with n, from 0.75 at n = 3 to 6/7 at n = 6; the 1e-12 added below only
        // absorbs rounding.
        const double bound = static_cast<double>(n) / (n + 1);
        for (int trial = 0; trial < 200; ++trial) {
            ls::LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, value(engine));
            const double z = ls::ZimmermanStatistic(sample, n);
            ASSERT_FALSE(std::isnan(z));
            EXPECT_GE(z, 0.0);
            EXPECT_LE(z, bound + 1e-12) << "n=" << n;
        }
    }
}

} // namespace
