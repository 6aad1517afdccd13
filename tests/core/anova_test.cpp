/*
 * Checks the classical variance table of a Latin square as exact Spanish text, down to spacing,
 * rounding, decimal mark and the star on a significant source. Each test builds a sample, hands it
 * to ClassicalAnova with its size, alpha and decimal mark, and compares the lines that come back.
 * Two report shapes are expected: thirteen lines when the error variance can be divided by, three
 * when it is zero or NaN. The samples list only responses, so the expected figures rest on
 * treatments following position: at size 3, cells with equal (i + j) % 3 share a treatment.
 */
#include "core/anova.h"
#include "core/distributions.h"
#include "core/format.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using ls::CharacterCount;
using ls::ReportLines;
using ls::SampleFromRows;

const char* const kTitle = "                 Análisis de Covarianza (Enfoque Clásico)                 ";
const char* const kHeading1 = "Fuentes de    Grados de     Suma de    Varianzas    Estadística     Valor ";
const std::string kRule(75, '-');
const char* const kFootnote =
    " *  Fuente de Variación determinante por ser su Estadística mayor que el valor crítico";
// The closing "alpha = 0" is fixed text, not the alpha asked for: the test that expects this line
// calls with 0.05.
const char* const kException = "**** EXCEPCION : La varianza del error es 0, no se pueden calcular estadísticas. "
                               "La hipótesis se rechaza con alpha = 0";

ls::LatinSquareSample WorkedExample()
{
    return SampleFromRows({{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}});
}

// A non-additive square of size n with a nonzero error variance.
ls::LatinSquareSample Irregular(int n)
{
    ls::LatinSquareSample sample(n);
    // Rows and columns count from 1, so cell (1, 1) holds (3 + 5) % 7 + 0.25 = 1.25. The remainder
    // keeps the cells from being a row term plus a column term, which would leave no error
    // variance and give the short report.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, (i * 3 + j * j * 5) % 7 + 0.25 * i * j);
    return sample;
}

// Title, blank, then the eleven lines of the table and its footnote. The
// exception line takes the third place only in the three-line report.
void ExpectFullLayout(const ReportLines& lines)
{
    // Fatal, because the indexing below would run past the end of a three-line report. The lines
    // left out here (3, 5 to 8 and 10) change with alpha, the decimal mark or the data.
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
    // Row totals 36.75, 34.25 and 40.75 give a sum of squares of 7.1667, printed 7.17; over 2
    // degrees of freedom that is 3.58, and over the error's 4.65 it is .77. A zero before the mark
    // and zeros at the end are dropped, so the treatments' .596 prints as .6. With 2 and 2 degrees
    // of freedom the critical value is (1 - alpha) / alpha, here 0.95 / 0.05 = 19.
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
    const ReportLines lines = ls::ClassicalAnova(WorkedExample(), 3, 0.05, '.');
    EXPECT_EQ(lines, expected);
    ExpectFullLayout(lines);

    // Widths are in characters, not bytes: the heading with "Estadística" is 74 wide only if its
    // accented letter counts once. An unmarked source line is 73 wide, two short of the rule.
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
    EXPECT_EQ(ls::ClassicalAnova(WorkedExample(), 3, 0.05, ','), expected);

    // Alpha reaches only the heading and the critical value, now 0.9 / 0.1 = 9; the sums,
    // variances and F stay as they were at 0.05.
    const ReportLines tenPercent = ls::ClassicalAnova(WorkedExample(), 3, 0.10, '.');
    ExpectFullLayout(tenPercent);
    EXPECT_EQ(tenPercent[3], "Variación     Libertad     Cuadrados                     F         F(0.1)");
    EXPECT_EQ(tenPercent[5], "Filas           2           7.17        3.58         .77          9      ");
    EXPECT_EQ(tenPercent[6], "Columnas        2           2.38        1.19         .26          9      ");
    EXPECT_EQ(tenPercent[7], "Tratamientos    2           5.54        2.77         .6           9      ");
    EXPECT_EQ(ls::ClassicalAnova(WorkedExample(), 3, 0.10, ',')[3],
              "Variación     Libertad     Cuadrados                     F         F(0,1)");
}

TEST(ClassicalAnova, StrongTreatmentEffectIsMarked)
{
    // The values near 10, 20 and 30 each lie on one treatment, with totals 31.5, 60.5 and 90.
    // Nearly all the variation is therefore the treatments', and their F of 238.77 passes 19 while
    // rows and columns stay below 1.
    const auto sample = SampleFromRows({{10, 20, 30}, {21, 29, 11}, {31, 10.5, 19.5}});
    const ReportLines lines = ls::ClassicalAnova(sample, 3, 0.05, '.');
    ExpectFullLayout(lines);
    EXPECT_EQ(lines[5], "Filas           2           .22         .11          .09          19     ");
    EXPECT_EQ(lines[6], "Columnas        2           1.06        .53          .44          19     ");
    EXPECT_EQ(lines[7], "Tratamientos    2           570.39      285.19       238.77       19      *");
    // The mark adds a space and a star to the 73 characters of a plain line, which brings it level
    // with the rule.
    EXPECT_EQ(CharacterCount(lines[7]), 75);
    EXPECT_EQ(lines[8], "Error           2           2.39        1.19   ");
    EXPECT_EQ(lines[10], " TOTAL          8           574.06 ");

    EXPECT_EQ(ls::ClassicalAnova(sample, 3, 0.05, ',')[7],
              "Tratamientos    2           570,39      285,19       238,77       19      *");
}

TEST(ClassicalAnova, FEqualToCriticalValueIsNotMarked)
{
    // Every sum of squares of this square is a whole number, so the double
    // arithmetic is exact: SSrows 14, SScols 0, SStreat 6, SSerror 6, and the
    // treatments' F is exactly 1, the median of F(2, 2).
    ASSERT_EQ(ls::FQuantile(0.5, 2, 2), 1.0);
    const ReportLines lines = ls::ClassicalAnova(SampleFromRows({{1, 4, 4}, {3, 0, 0}, {0, 0, 0}}), 3, 0.5, '.');
    ExpectFullLayout(lines);
    // Row variance 7 over error variance 3 is 2.33, above 1, so the rows are marked in the same
    // table where the treatments' equal value is not: the comparison is strict.
    EXPECT_EQ(lines[5], "Filas           2           14          7            2.33         1       *");
    // A zero prints as blanks, not as 0, and the padding still holds the critical value in its
    // column.
    EXPECT_EQ(lines[6], "Columnas        2                                                 1      ");
    EXPECT_EQ(lines[7], "Tratamientos    2           6           3            1            1      ");
    EXPECT_EQ(lines[8], "Error           2           6           3      ");
}

TEST(ClassicalAnova, ZeroOrUndefinedErrorVarianceGivesThreeLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first case has no variation at all, the second has 6 for rows, 6 for columns and nothing
    // left over. In the third, one NaN spreads through the totals to the error variance; NaN == 0
    // is false, yet the same report is required.
    const ls::LatinSquareSample cases[] = {
        SampleFromRows({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}),
        SampleFromRows({{1, 2, 3}, {2, 3, 4}, {3, 4, 5}}), // additive: rows + columns
        SampleFromRows({{1, 2, 3}, {4, nan, 6}, {7, 8, 9}}),
    };
    for (const auto& sample : cases) {
        const ReportLines lines = ls::ClassicalAnova(sample, 3, 0.05, '.');
        EXPECT_EQ(lines, (ReportLines{kTitle, " ", kException}));
    }
}

TEST(ClassicalAnova, DegreesOfFreedomFollowTheSize)
{
    struct SizeCase {
        int n;
        const char* source;
        const char* error;
        const char* total;
    };
    // Sources have n - 1 degrees of freedom, the error (n - 1)(n - 2) and the total n * n - 1; n =
    // 5 gives 4, 12 and 24. The strings are two characters wide to match the slices taken below.
    const SizeCase cases[] = {{4, "3 ", "6 ", "15"}, {5, "4 ", "12", "24"}, {6, "5 ", "20", "35"}};
    for (const auto& c : cases) {
        const ReportLines lines = ls::ClassicalAnova(Irregular(c.n), c.n, 0.05, '.');
        ExpectFullLayout(lines);
        const std::string critical =
            ls::PadRight(ls::FormatFloat("#.##", ls::FQuantile(0.95, c.n - 1, (c.n - 1) * (c.n - 2)), '.'), 7);
        // Byte offsets serve as columns here because the source, error and total lines hold no
        // accented letters. Degrees of freedom start at 16 and the critical value at 66, provided
        // no earlier field overflows its width.
        for (int k : {5, 6, 7}) {
            EXPECT_EQ(lines[k].substr(16, 2), c.source) << "n=" << c.n << " line " << k + 1;
            EXPECT_EQ(lines[k].substr(66, 7), critical) << "n=" << c.n << " line " << k + 1;
        }
        EXPECT_EQ(lines[8].substr(16, 2), c.error) << "n=" << c.n;
        EXPECT_EQ(lines[8].size(), 47u) << "n=" << c.n;
        EXPECT_EQ(lines[10].substr(0, 18), std::string(" TOTAL          ") + c.total) << "n=" << c.n;
    }
    // The expected critical values above come from the same functions as the report, so one
    // literal ties them to a known quantile.
    EXPECT_EQ(ls::FormatFloat("#.##", ls::FQuantile(0.95, 5, 20), '.'), "2.71");
}

TEST(ClassicalAnova, LongFieldsPushTheLineRight)
{
    // Nearly additive: the error is tiny, so F outgrows its seven characters.
    auto sample = SampleFromRows({{1, 2, 3}, {2, 3, 4}, {3, 4, 5.001}});
    const ReportLines lines = ls::ClassicalAnova(sample, 3, 0.05, '.');
    ExpectFullLayout(lines);
    const std::string& rows = lines[5];
    // The first 53 characters end where F begins. The error variance is about 1.1e-7, so F is near
    // 27 million; the fields after it shift right uncut, and the last check therefore counts back
    // from the end of the line.
    EXPECT_EQ(rows.substr(0, 53), "Filas           2           6           3            ");
    EXPECT_GT(rows.size(), 75u);
    EXPECT_EQ(rows.substr(rows.size() - 9), "19      *");
}

} // namespace
