/*
 * Checks the classical analysis of variance of a Latin square at two levels: the text report of
 * ls::ClassicalAnova and the unrounded figures of ls::ComputeAnova. The report tests build a small
 * sample, pick a layout, an alpha and a decimal separator, and compare whole lines or fixed
 * columns, with ExpectFullLayout holding the parts that stay the same in a thirteen-line report.
 * The numeric tests compare the table with reference figures from R and with a separate
 * least-squares fit written here. A last search by permutation shows that the Klein square is a
 * different layout from the cyclic one. Cells and treatments count from 1, report lines and string
 * positions from 0.
 */
#include "core/statistics/anova.h"
#include "core/statistics/distributions.h"
#include "core/text/format.h"
#include "core/square/layout.h"
#include "core/text/text.h"
#include "core/text/report_lines.h"
#include "../layout_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using ls::CharacterCount;
using ls::ReportLines;
using ls::SampleFromRows;

// The comparisons are exact, so the blanks at both ends are part of the expected text. An accented
// letter takes two bytes in UTF-8, which is why widths of lines with accents are measured with
// CharacterCount and not with size().
const char* const kTitle = "                  Análisis de Varianza (Enfoque Clásico)                  ";
const char* const kHeading1 = "Fuentes de    Grados de     Suma de    Varianzas    Estadística     Valor ";
const std::string kRule(75, '-');
const char* const kFootnote =
    " *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico";
const char* const kException = "**** EXCEPCION : La varianza del error es 0, no se pueden calcular estadísticas. "
                               "La hipótesis se rechaza con cualquier alpha";

// By hand: the row sums are 36.75, 34.25 and 40.75 and the total is 111.75, so the rows' sum of
// squares is 4184.1875 / 3 - 111.75 * 111.75 / 9 = 7.17, the figure the report must show for
// Filas.
ls::LatinSquareSample WorkedExample()
{
    return SampleFromRows({{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}});
}

// A non-additive square of size n with a nonzero error variance.
ls::LatinSquareSample Irregular(int n)
{
    ls::LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, (i * 3 + j * j * 5) % 7 + 0.25 * i * j);
    return sample;
}

// Title, blank, then the eleven lines of the table and its footnote. The
// exception line takes the third place only in the three-line report.
void ExpectFullLayout(const ReportLines& lines)
{
    // Guards the indexing below: on a wrong line count ASSERT_EQ returns from this helper at once.
    // It does not end the test that called it.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], kTitle);
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], kHeading1);
    EXPECT_EQ(lines[4], kRule);
    EXPECT_EQ(lines[9], kRule);
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], kFootnote);
}

TEST(ClassicalAnova, WorkedExampleWithFullStop)
{
    const ReportLines expected = {
        kTitle,
        " ",
        kHeading1,
        "Variación     Libertad     Cuadrados                     F         F(0.05)",
        kRule,
        "Filas           2           7.17        3.58         .77          19     ",
        "Columnas        2           2.38        1.19         .26          19     ",
        "Tratamientos    2           5.54        2.77         .6           19     ",
        "Error           2           9.29        4.65   ",
        kRule,
        " TOTAL          8           24.38  ",
        "",
        kFootnote,
    };
    // With 2 and 2 degrees of freedom the upper tail of F at x is 1 / (1 + x), so the critical
    // value is (1 - alpha) / alpha: 0.95 / 0.05 = 19 here, 9 at alpha 0.10 and 1 at alpha 0.5.
    const ReportLines lines = ls::ClassicalAnova(WorkedExample(), ls::TreatmentLayout::Cyclic(3), 0.05, '.');
    EXPECT_EQ(lines, expected);
    ExpectFullLayout(lines);

    // Widths in characters, one for each line. An unmarked source row ends with its critical
    // value, seven characters from position 66, which makes 73; the footnote is wider than the
    // rule.
    const int lengths[] = {74, 1, 74, 74, 75, 73, 73, 73, 47, 75, 35, 0, 86};
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(CharacterCount(lines[k]), lengths[k]) << "line " << k + 1;
}

TEST(ClassicalAnova, WorkedExampleWithCommaAndAlphaTenPercent)
{
    const ReportLines expected = {
        kTitle,
        " ",
        kHeading1,
        "Variación     Libertad     Cuadrados                     F         F(0,05)",
        kRule,
        "Filas           2           7,17        3,58         ,77          19     ",
        "Columnas        2           2,38        1,19         ,26          19     ",
        "Tratamientos    2           5,54        2,77         ,6           19     ",
        "Error           2           9,29        4,65   ",
        kRule,
        " TOTAL          8           24,38  ",
        "",
        kFootnote,
    };
    EXPECT_EQ(ls::ClassicalAnova(WorkedExample(), ls::TreatmentLayout::Cyclic(3), 0.05, ','), expected);

    // Alpha changes only the heading and the critical value: the sums of squares, variances and F
    // stay as they were at 0.05. The heading drops the trailing zero and shows 0.1.
    const ReportLines tenPercent = ls::ClassicalAnova(WorkedExample(), ls::TreatmentLayout::Cyclic(3), 0.10, '.');
    ExpectFullLayout(tenPercent);
    EXPECT_EQ(tenPercent[3], "Variación     Libertad     Cuadrados                     F         F(0.1)");
    EXPECT_EQ(tenPercent[5], "Filas           2           7.17        3.58         .77          9      ");
    EXPECT_EQ(tenPercent[6], "Columnas        2           2.38        1.19         .26          9      ");
    EXPECT_EQ(tenPercent[7], "Tratamientos    2           5.54        2.77         .6           9      ");
    EXPECT_EQ(ls::ClassicalAnova(WorkedExample(), ls::TreatmentLayout::Cyclic(3), 0.10, ',')[3],
              "Variación     Libertad     Cuadrados                     F         F(0,1)");
}

TEST(ClassicalAnova, StrongTreatmentEffectIsMarked)
{
    // Read through the cyclic layout the treatments get {10, 11, 10.5}, {20, 21, 19.5} and {30,
    // 29, 31}, with sums 31.5, 60.5 and 90. Nearly all the variation therefore lies between
    // treatments: 570.39 out of 574.06.
    const auto sample = SampleFromRows({{10, 20, 30}, {21, 29, 11}, {31, 10.5, 19.5}});
    const ReportLines lines = ls::ClassicalAnova(sample, ls::TreatmentLayout::Cyclic(3), 0.05, '.');
    ExpectFullLayout(lines);
    EXPECT_EQ(lines[5], "Filas           2           .22         .11          .09          19     ");
    EXPECT_EQ(lines[6], "Columnas        2           1.06        .53          .44          19     ");
    EXPECT_EQ(lines[7], "Tratamientos    2           570.39      285.19       238.77       19      *");
    // The mark adds a blank and an asterisk to the 73 characters of an unmarked row, so the
    // asterisk stands at position 74, under the last dash of the rule.
    EXPECT_EQ(CharacterCount(lines[7]), 75);
    EXPECT_EQ(lines[8], "Error           2           2.39        1.19   ");
    EXPECT_EQ(lines[10], " TOTAL          8           574.06 ");

    EXPECT_EQ(ls::ClassicalAnova(sample, ls::TreatmentLayout::Cyclic(3), 0.05, ',')[7],
              "Tratamientos    2           570,39      285,19       238,77       19      *");
}

TEST(ClassicalAnova, FEqualToCriticalValueIsNotMarked)
{
    // Every sum of squares of this square is a whole number, so the double
    // arithmetic is exact: SSrows 14, SScols 0, SStreat 6, SSerror 6, and the
    // treatments' F is exactly 1, the median of F(2, 2).
    ASSERT_EQ(ls::FQuantile(0.5, 2, 2), 1.0);
    // The row sums are 9, 3 and 0 and the treatment sums 1, 7 and 4, so the mean squares are 7 for
    // rows and 3 for both treatments and error. Treatments give F = 3 / 3 = 1, level with the
    // critical value, and rows give 7 / 3 = 2.33, above it. A comparison with >= instead of >
    // would mark the treatments too.
    const ReportLines lines = ls::ClassicalAnova(SampleFromRows({{1, 4, 4}, {3, 0, 0}, {0, 0, 0}}), ls::TreatmentLayout::Cyclic(3), 0.5, '.');
    ExpectFullLayout(lines);
    EXPECT_EQ(lines[5], "Filas           2           14          7            2.33         1       *");
    // A sum of squares of 0 prints as 0: a blank cell reads as missing.
    EXPECT_EQ(lines[6], "Columnas        2           0           0            0            1      ");
    EXPECT_EQ(lines[7], "Tratamientos    2           6           3            1            1      ");
    EXPECT_EQ(lines[8], "Error           2           6           3      ");
}

// Without an error variance the report has three lines: treatments that
// explain everything reject, treatments that do not differ at all leave
// nothing to test and accept, and data that are not numbers keep the
// rejection they always had.
TEST(ClassicalAnova, ZeroOrUndefinedErrorVarianceGivesThreeLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* const kNothingToTest = "**** EXCEPCION : La varianza del error es 0 y los tratamientos no difieren "
                                       "entre sí: no hay nada que probar. La hipótesis se acepta";
    // Builds a 4 x 4 square from row, column and treatment effects alone, so nothing is left for
    // the error except rounding. TreatmentOf has to follow the same layout as the analysis below,
    // or the treatment effect would turn up as error.
    const auto additive = [](double offset, double rowStep, double columnStep, double treatmentStep) {
        ls::LatinSquareSample sample(4);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                sample.SetY(i, j, offset + rowStep * i + columnStep * j * j + treatmentStep * ls::TreatmentOf(i, j, 4));
        return sample;
    };
    // The cases with offset 1e9 are there for rounding: doubles of that size lie about 1.2e-7
    // apart, so steps of 0.1 and 0.7 are not stored exactly and the cells are no longer perfectly
    // additive. The report must still treat such an error variance as zero.
    const struct {
        ls::LatinSquareSample sample;
        const char* exception;
    } cases[] = {
        {SampleFromRows({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}), kNothingToTest},
        {SampleFromRows({{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}), kNothingToTest}, // rows + columns
        {additive(3.3, 0.1, 0.7, 0.0), kNothingToTest},                       // the same with decimals
        {additive(1e9, 0.1, 0.7, 0.0), kNothingToTest},
        {additive(0.0, 1.0, 2.0, 0.25), kException}, // rows + columns + treatments
        {additive(1e9, 0.1, 0.7, 0.3), kException},
        {SampleFromRows({{1, 2, 3}, {4, nan, 6}, {7, 8, 9}}), kException},
    };
    for (const auto& c : cases) {
        const ReportLines lines = ls::ClassicalAnova(c.sample, ls::TreatmentLayout::Cyclic(c.sample.n), 0.05, '.');
        // The extra parentheses keep the commas of the braced list from being read as separators
        // between macro arguments.
        EXPECT_EQ(lines, (ReportLines{kTitle, " ", c.exception})) << "y(1,1) = " << c.sample.y(1, 1);
    }
}

// F and p of the treatments, the rows and the columns against R's
// aov(y ~ fila + columna + tratamiento), computed on the data as given; the
// same data moved far from zero must give the same figures (R's own least
// squares drift by 1e-4 at 10^12, so the figures without offset are the
// reference). One-decimal data are not moved to 10^12, where their tenths
// themselves are not held to 1e-6.
TEST(ClassicalAnova, DataFarFromZeroGiveTheFiguresOfR)
{
    const struct {
        std::vector<std::vector<double>> rows;
        double f[3], p[3]; // treatments, rows, columns
        // Near 1e12 doubles lie about 1.2e-4 apart, too coarse for data in tenths, while whole
        // numbers are still exact there. That is why only the integer squares go up to 1e12.
        double largestOffset;
    } cases[] = {
        {{{12, 15, 11, 19}, {14, 18, 13, 12}, {17, 12, 16, 14}, {11, 16, 18, 13}},
         {0.12448700410396714, 0.015047879616963054, 0.13543091655266776},
         {0.94221629240518179, 0.99720189472126564, 0.93532169429923406},
         1e12},
        {{{3.4, 5.1, 4.2, 6.0, 2.9}, {4.8, 3.7, 6.3, 3.1, 5.2}, {5.9, 4.4, 3.3, 4.9, 6.1}, {3.0, 6.2, 5.0, 4.1, 3.8},
          {6.4, 3.2, 4.6, 5.7, 4.5}},
         {0.15283050943503135, 0.15240550801835953, 0.028305094350314555},
         {0.9580709502500464, 0.9582744678993842, 0.99822173144458715},
         1e9},
        // A strong treatment effect.
        {{{4, 6, 11, 13, 15}, {8, 10, 12, 15, 4}, {9, 14, 16, 5, 6}, {13, 16, 3, 8, 11}, {17, 3, 7, 9, 13}},
         {94.324022346368693, 0.13407821229050176, 0.13407821229050451},
         {5.8462357882386363e-09, 0.9667068642886163, 0.96670686428861496},
         1e12},
    };
    // The tolerance is relative because the references span many orders of magnitude: for p =
    // 5.8e-09 it allows about 5.8e-15, where a fixed 1e-6 would accept any tiny p, even 0.
    const auto near = [](double value, double expected) {
        return std::fabs(value - expected) <= 1e-6 * std::fabs(expected);
    };
    for (const auto& c : cases)
        for (const double offset : {0.0, 1e6, 1e9, 1e12}) {
            if (offset > c.largestOffset)
                continue;
            // Built afresh from the original rows for each offset, so that the offsets do not add
            // up and no rounding carries over from the previous round.
            ls::LatinSquareSample sample = SampleFromRows(c.rows);
            const int n = sample.n;
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, sample.y(i, j) + offset);
            // Uses the table and not the report, because the report's two decimals could not show
            // a relative difference of 1e-6.
            const ls::AnovaTable table = ls::ComputeAnova(sample, ls::TreatmentLayout::Cyclic(n));
            SCOPED_TRACE("n=" + std::to_string(n) + " offset " + std::to_string(offset));
            const double f[] = {table.fTreatments, table.fRows, table.fColumns};
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(near(f[k], c.f[k])) << k << ": F " << f[k] << " R " << c.f[k];
                // The p-value is taken from the F just computed, not from R's F, so the whole path
                // from data to p is compared.
                const double p = ls::FUpperTail(f[k], table.sourceDf, table.errorDf);
                EXPECT_TRUE(near(p, c.p[k])) << k << ": p " << p << " R " << c.p[k];
            }
            // Rounding on data far from zero can push a sum of squares obtained by subtraction
            // slightly below 0, which none of them may be.
            for (const double ss : {table.ss.rows, table.ss.columns, table.ss.treatments, table.ss.error})
                EXPECT_GE(ss, 0.0);
        }
}

TEST(ClassicalAnova, DegreesOfFreedomFollowTheSize)
{
    struct SizeCase {
        int n;
        // Compared with exactly two characters of the line, so a single digit needs its trailing
        // blank. The error and total figures are compared over their own length instead. For n =
        // 12 they are 11, 11 * 10 = 110 and 144 - 1 = 143.
        const char* source;
        const char* error;
        const char* total;
    };
    // From n = 11 the degrees of freedom have three and four digits: they
    // take blanks from the gap after them, and every sum of squares still
    // starts in column 29.
    const SizeCase cases[] = {{4, "3 ", "6 ", "15"},    {5, "4 ", "12", "24"},     {6, "5 ", "20", "35"},
                              {11, "10", "90", "120"},  {12, "11", "110", "143"}, {100, "99", "9702", "9999"}};
    for (const auto& c : cases) {
        // Values below 7, so that at n = 100 the sums still fit their gaps.
        ls::LatinSquareSample sample = Irregular(c.n);
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j)
                sample.SetY(i, j, (i * 3 + j * j * 5) % 7 + 0.25 * ((i * j) % 5));
        const ReportLines lines = ls::ClassicalAnova(sample, ls::TreatmentLayout::Cyclic(c.n), 0.05, '.');
        ExpectFullLayout(lines);
        // The expected text comes from the same quantile function, so inside the loop this checks
        // the degrees of freedom passed, the rounding and the place of the value, but not the
        // quantile itself.
        const std::string critical =
            ls::PadRight(ls::FormatFloat("#.##", ls::FQuantile(0.95, c.n - 1, (c.n - 1) * (c.n - 2)), '.'), 7);
        // Position 27 must be blank and 28 filled. Positions count bytes, which equals columns
        // here because the labels of these rows have no accents.
        const auto ssStarts = [](const std::string& line) { return line[27] == ' ' && line[28] != ' '; };
        for (int k : {5, 6, 7}) {
            EXPECT_EQ(lines[k].substr(16, 2), c.source) << "n=" << c.n << " line " << k + 1;
            EXPECT_EQ(lines[k].substr(66, 7), critical) << "n=" << c.n << " line " << k + 1;
            EXPECT_TRUE(ssStarts(lines[k])) << lines[k];
        }
        const std::string error(c.error);
        EXPECT_EQ(lines[8].substr(16, error.size()), error) << "n=" << c.n;
        EXPECT_TRUE(ssStarts(lines[8])) << lines[8];
        // The width stays 47 even for the four digits of 9702, since longer degrees of freedom use
        // up blanks and do not push the rest along.
        EXPECT_EQ(lines[8].size(), 47u) << "n=" << c.n;
        EXPECT_EQ(lines[10].substr(0, 16 + std::string(c.total).size()), std::string(" TOTAL          ") + c.total)
            << "n=" << c.n;
        EXPECT_TRUE(ssStarts(lines[10])) << lines[10];
    }
    // Pins the quantile to a literal for n = 6, where the degrees of freedom are 5 and 5 * 4 = 20.
    EXPECT_EQ(ls::FormatFloat("#.##", ls::FQuantile(0.95, 5, 20), '.'), "2.71");
}

TEST(ClassicalAnova, LongFiguresKeepTheColumnsWhereTheyAre)
{
    // Nearly additive: the error is tiny, so F outgrows its seven characters
    // and takes blanks from the gap after it; the critical value stays in
    // its column.
    auto sample = SampleFromRows({{1, 2, 3}, {2, 3, 4}, {3, 4, 5.001}});
    const ReportLines lines = ls::ClassicalAnova(sample, ls::TreatmentLayout::Cyclic(3), 0.05, '.');
    ExpectFullLayout(lines);
    const std::string& rows = lines[5];
    EXPECT_EQ(rows.substr(0, 53), "Filas           2           6           3            ");
    // F starts at position 53, so a first blank beyond 60 means that at least eight characters are
    // in use.
    EXPECT_GT(rows.find(' ', 53), 60u) << rows; // F has more than seven characters
    EXPECT_EQ(rows.size(), 75u) << rows;
    EXPECT_EQ(rows.substr(66), "19      *");
}

// The residual sum of squares of the least-squares fit of y on the columns
// of x, from the normal equations solved by Gaussian elimination with
// partial pivoting.
double ResidualSumOfSquares(const std::vector<std::vector<double>>& x, const std::vector<double>& y)
{
    const std::size_t p = x.front().size();
    // Each row holds one normal equation: the products of the columns of x in the first p places
    // and the product with y in the last. Forming these products magnifies rounding errors, hence
    // long double, which is wider than double on many platforms.
    std::vector<std::vector<long double>> a(p, std::vector<long double>(p + 1, 0.0L));
    for (std::size_t r = 0; r < x.size(); ++r)
        for (std::size_t i = 0; i < p; ++i) {
            for (std::size_t j = 0; j < p; ++j)
                a[i][j] += static_cast<long double>(x[r][i]) * x[r][j];
            a[i][p] += static_cast<long double>(x[r][i]) * y[r];
        }
    // The columns of x must be linearly independent, otherwise some pivot is zero up to rounding
    // and the division below gives meaningless coefficients.
    for (std::size_t col = 0; col < p; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < p; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        std::swap(a[col], a[pivot]);
        // Clears the column above the pivot as well as below it, so the matrix ends up diagonal
        // and each coefficient is simply a[i][p] / a[i][i], with no back substitution.
        for (std::size_t r = 0; r < p; ++r)
            if (r != col) {
                // Taken before the inner loop, whose first step overwrites a[r][col].
                const long double factor = a[r][col] / a[col][col];
                for (std::size_t c = col; c <= p; ++c)
                    a[r][c] -= factor * a[col][c];
            }
    }
    long double rss = 0.0L;
    for (std::size_t r = 0; r < x.size(); ++r) {
        long double fitted = 0.0L;
        for (std::size_t i = 0; i < p; ++i)
            fitted += x[r][i] * (a[i][p] / a[i][i]);
        rss += (y[r] - fitted) * (y[r] - fitted);
    }
    return static_cast<double>(rss);
}

struct LeastSquaresAnova {
    double ssRows, ssColumns, ssTreatments, ssError;
};

// The sequential sums of squares of the models intercept, + rows, + columns,
// + treatments, each factor coded by dummies for its levels 2 .. n.
LeastSquaresAnova FitByLeastSquares(const ls::LatinSquareSample& sample, const ls::TreatmentLayout& layout)
{
    const int n = layout.Size();
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // For n = 4 the ten places are the intercept, rows 2 to 4 in 1 to 3, columns 2 to 4 in
            // 4 to 6 and treatments 2 to 4 in 7 to 9; cell (3, 2) sets places 2 and 4. Level 1 has
            // no dummy, because with the intercept a full set would be linearly dependent.
            std::vector<double> row(1 + 3 * (n - 1), 0.0);
            row[0] = 1.0;
            if (i > 1)
                row[i - 1] = 1.0;
            if (j > 1)
                row[(n - 1) + j - 1] = 1.0;
            if (layout.At(i, j) > 1)
                row[2 * (n - 1) + layout.At(i, j) - 1] = 1.0;
            x.push_back(row);
            y.push_back(sample.y(i, j));
        }
    // Fits the first factors only, by cutting each row to a prefix: 1, 4, 7 or 10 places for n =
    // 4. This relies on the order rows, columns, treatments used above.
    const auto rss = [&](int factors) {
        std::vector<std::vector<double>> nested;
        for (const auto& row : x)
            nested.emplace_back(row.begin(), row.begin() + 1 + factors * (n - 1));
        return ResidualSumOfSquares(nested, y);
    };
    const double r0 = rss(0), r1 = rss(1), r2 = rss(2), r3 = rss(3);
    // Each difference is what a factor explains once the earlier ones are in the model, and r3 is
    // what all three leave over. In a Latin square the factors are orthogonal, so the order of
    // entry does not change these sums. The values fill the struct in the order of its members.
    return {r0 - r1, r1 - r2, r2 - r3, r3};
}

TEST(ComputeAnova, AnyLayoutMatchesALeastSquaresFit)
{
    std::vector<ls::testing::NamedLayout> layouts = ls::testing::NonCyclicLayouts();
    layouts.push_back({"4, cyclic", ls::TreatmentLayout::Cyclic(4).Rows()});
    // The seed makes runs repeatable, but the standard does not fix the sequence of
    // normal_distribution, so the data may differ between libraries. That does no harm, since both
    // computations get the same sample and no figure is written down.
    std::mt19937 engine(2024);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (const auto& named : layouts) {
        SCOPED_TRACE(named.name);
        const ls::TreatmentLayout layout = ls::testing::LayoutOf(named.rows);
        const int n = layout.Size();
        ls::LatinSquareSample sample(n);
        // The treatment effect follows the layout under test, so grouping the cells by another
        // layout would give other sums. The noise keeps the error variance, by which every F is
        // divided, away from zero.
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                sample.SetY(i, j, 20.0 + 0.7 * i - 0.4 * (j % 3) + 1.1 * layout.At(i, j) + noise(engine));

        const ls::AnovaTable table = ls::ComputeAnova(sample, layout);
        const LeastSquaresAnova fit = FitByLeastSquares(sample, layout);
        const double df = n - 1;
        const double errorDf = (n - 1) * (n - 2);
        const double msError = fit.ssError / errorDf;
        const auto expectClose = [](double actual, double expected, const char* what) {
            EXPECT_NEAR(actual, expected, 1e-9 * std::fabs(expected)) << what;
        };
        expectClose(table.ss.rows, fit.ssRows, "SS rows");
        expectClose(table.ss.columns, fit.ssColumns, "SS columns");
        expectClose(table.ss.treatments, fit.ssTreatments, "SS treatments");
        expectClose(table.ss.error, fit.ssError, "SS error");
        expectClose(table.msRows, fit.ssRows / df, "MS rows");
        expectClose(table.msColumns, fit.ssColumns / df, "MS columns");
        expectClose(table.msTreatments, fit.ssTreatments / df, "MS treatments");
        expectClose(table.msError, msError, "MS error");
        expectClose(table.fRows, fit.ssRows / df / msError, "F rows");
        expectClose(table.fColumns, fit.ssColumns / df / msError, "F columns");
        expectClose(table.fTreatments, fit.ssTreatments / df / msError, "F treatments");
        EXPECT_EQ(table.sourceDf, n - 1);
        EXPECT_EQ(table.errorDf, (n - 1) * (n - 2));
    }
}

// Whether some permutation of rows, columns and treatments turns a into b.
bool Isotopic(const std::vector<std::vector<int>>& a, const std::vector<std::vector<int>>& b)
{
    const int n = static_cast<int>(a.size());
    std::vector<int> rows(n), columns(n);
    // next_permutation goes through all orders only when it starts from the ascending one. The
    // search tries up to n! * n! pairs, 576 for n = 4, so it suits small squares only.
    std::iota(rows.begin(), rows.end(), 0);
    do {
        std::iota(columns.begin(), columns.end(), 0);
        do {
            // The treatment map is forced by the cells; it must be one to one.
            std::vector<int> map(n + 1, 0), used(n + 1, 0);
            bool fits = true;
            for (int i = 0; i < n && fits; ++i)
                for (int j = 0; j < n && fits; ++j) {
                    const int from = a[rows[i]][columns[j]];
                    const int to = b[i][j];
                    // Zero means not yet assigned, which works because treatments count from 1. If
                    // the target is already taken by another treatment, map[from] stays 0 and the
                    // test below fails, which keeps the map one to one.
                    if (map[from] == 0 && used[to] == 0) {
                        map[from] = to;
                        used[to] = from;
                    }
                    fits = map[from] == to;
                }
            if (fits)
                return true;
        } while (std::next_permutation(columns.begin(), columns.end()));
    } while (std::next_permutation(rows.begin(), rows.end()));
    // Every order of rows and columns has been tried by now, so false is a proof and not just a
    // failed search.
    return false;
}

TEST(ComputeAnova, TheKleinSquareIsNotIsotopicToTheCyclicOne)
{
    const auto cyclic = ls::TreatmentLayout::Cyclic(4).Rows();
    EXPECT_FALSE(Isotopic(cyclic, ls::testing::kKleinSquare));
    // The search does find an isotopy where there is one.
    const std::vector<std::vector<int>> moved = {{3, 4, 1, 2}, {1, 2, 3, 4}, {4, 1, 2, 3}, {2, 3, 4, 1}};
    // These are rows 3, 1, 4 and 2 of the cyclic square, with the columns and treatments left
    // alone.
    EXPECT_TRUE(Isotopic(cyclic, moved));
    // The cyclic square with treatments 1 and 2 exchanged, and 3 and 4 likewise, which exercises
    // the treatment map without moving a row or column.
    const std::vector<std::vector<int>> renamed = {{2, 1, 4, 3}, {1, 4, 3, 2}, {4, 3, 2, 1}, {3, 2, 1, 4}};
    EXPECT_TRUE(Isotopic(cyclic, renamed));
}

} // namespace
