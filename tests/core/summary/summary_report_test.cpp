#include "core/statistics/anova.h"
#include "core/summary/summary_report.h"
#include "core/text/report_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;

ls::ReportLines Block(const Rows& rows, double alpha, char separator, const std::vector<std::string>& labels = {})
{
    const ls::LatinSquareSample sample = ls::SampleFromRows(rows);
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(sample.n);
    const ls::AnovaTable anova = ls::ComputeAnova(sample, layout);
    return ls::SummaryBlock(ls::SummariseAnalysis(sample, layout, anova, alpha), labels, alpha, separator);
}

bool Has(const ls::ReportLines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Rows kWorkedExample{{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}};

TEST(SummaryBlock, WorkedExampleLines)
{
    const ls::ReportLines lines = Block(kWorkedExample, 0.05, '.');
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[0], "Resumen");
    EXPECT_EQ(lines[1], "Media general: 12.4167");
    EXPECT_EQ(lines[3], "Coeficiente de variación: 17.36%");
    EXPECT_EQ(lines[6], "Omega² de Tratamientos: -0.1292");
    EXPECT_EQ(lines[12], "Tratamiento     Media           Error estándar  Grupo");
    EXPECT_EQ(lines[15], "3               13.5            1.2444          a");
    EXPECT_EQ(lines[18], "Diagnóstico");
    EXPECT_EQ(lines[19], "Fila  Columna  Observado     Ajustado      Residuo       Estandarizado");
    EXPECT_EQ(lines[22], "1     3        11.25         12.6667       -1.4167       -1.394");
    EXPECT_EQ(lines[29], "Posibles valores atípicos (|residuo estandarizado| > 3): ninguno.");
    EXPECT_EQ(lines[30], "Normalidad de los residuos (Shapiro-Wilk): W = 0.7234, p = 0.00266");
    EXPECT_EQ(lines[31], "  Con alpha = 0.05 los residuos se apartan de la normal: las pruebas F y de Tukey son menos "
                         "fiables.");
    EXPECT_EQ(lines[32], "No aditividad de Tukey: F(1,1) = 0.05084, p = 0.8588");
}

// The user's decimal separator and the treatments' own labels; at alpha
// 0.001 the normality sentence turns.
TEST(SummaryBlock, CommaLabelsAndAlpha)
{
    const ls::ReportLines lines = Block(kWorkedExample, 0.001, ',', {"Testigo", "N", "NP"});
    EXPECT_TRUE(Has(lines, "Media general: 12,4167"));
    EXPECT_TRUE(Has(lines, "NP              13,5            1,2444          a"));
    EXPECT_TRUE(Has(lines, "Las medias con una letra en común no difieren según Tukey (alpha = 0,001)."));
    EXPECT_TRUE(Has(lines, "  Con alpha = 0,001 nada indica que los residuos no sigan una normal."));
}

TEST(SummaryBlock, UndefinedFigures)
{
    // A grand mean of exactly 0: no coefficient of variation.
    const ls::ReportLines zeroMean = Block({{1, -2, 3}, {-4, 5, 0}, {2, -1, -4}}, 0.05, '.');
    EXPECT_TRUE(Has(zeroMean, "Coeficiente de variación: no definido (media general 0)"));
    // No error variance: y = row + column + treatment exactly. The figures
    // that divide by it are undefined, and so are the checks of residuals
    // that are all 0.
    const ls::ReportLines additive = Block({{3, 5, 7}, {5, 7, 6}, {7, 6, 8}}, 0.05, '.');
    EXPECT_TRUE(Has(additive, "Normalidad de los residuos (Shapiro-Wilk): W = no definido, p = no definido"));
    EXPECT_TRUE(Has(additive, "  No se puede calcular con estos datos."));
    EXPECT_TRUE(Has(additive, "  un diseño completamente al azar: no definido"));
}

// A plot far off the model is named; the 5 x 5 square of the tests against
// R with one value raised by 100.
TEST(SummaryBlock, NamesTheOutliers)
{
    Rows rows{{10, 14, 19, 12, 25}, {16, 11, 13, 24, 18}, {13, 23, 11, 17, 15}, {22, 17, 15, 10, 13},
              {18, 12, 24, 14, 11}};
    rows[1][3] += 100;
    EXPECT_TRUE(Has(Block(rows, 0.05, '.'), "Posibles valores atípicos (|residuo estandarizado| > 3): fila 2, "
                                            "columna 4."));
}

} // namespace
