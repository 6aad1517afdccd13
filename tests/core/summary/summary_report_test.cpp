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
    // omega² = -0.1292: a share of variance cannot be negative.
    EXPECT_EQ(lines[6], "Omega² de Tratamientos: 0 (estimación negativa, se informa 0)");
    EXPECT_EQ(lines[12], "Tratamiento     Media           Error estándar  Grupo");
    EXPECT_EQ(lines[15], "3               13.5            1.2444          a");
    EXPECT_EQ(lines[18], "Diagnóstico");
    EXPECT_EQ(lines[19], "Fila  Columna  Observado     Ajustado      Residuo       Estandarizado");
    EXPECT_EQ(lines[22], "1     3        11.25         12.6667       -1.4167       -1.394");
    EXPECT_EQ(lines[29], "Posibles valores atípicos (|residuo estandarizado| > 3): ninguno.");
    // With 2 error degrees of freedom the nine residuals take three values,
    // three times each (W = 0.7234, p = 0.00266 whatever the errors): the
    // checks of shape and spread draw no conclusion.
    EXPECT_EQ(lines[30], "Normalidad de los residuos (Shapiro-Wilk): no se juzga");
    EXPECT_EQ(lines[31], "  No se puede juzgar con 2 grados de libertad del error (hacen falta al menos 3); no se saca "
                         "conclusión.");
    EXPECT_EQ(lines[32], "No aditividad de Tukey: F(1,1) = 0.05084, p = 0.8588");
    EXPECT_EQ(lines[34], "Igualdad de varianzas entre tratamientos (Brown-Forsythe): no se juzga");
    EXPECT_EQ(lines[35], lines[31]);
}

// The user's decimal separator and the treatments' own labels; at alpha
// 0.001 the normality sentence turns.
TEST(SummaryBlock, CommaLabelsAndAlpha)
{
    const ls::ReportLines lines = Block(kWorkedExample, 0.001, ',', {"Testigo", "N", "NP"});
    EXPECT_TRUE(Has(lines, "Media general: 12,4167"));
    EXPECT_TRUE(Has(lines, "NP              13,5            1,2444          a"));
    EXPECT_TRUE(Has(lines, "Las medias con una letra en común no difieren según Tukey (alpha = 0,001)."));
    EXPECT_TRUE(Has(lines, "  Con alpha = 0,001 nada indica que los efectos de filas, columnas y tratamientos no se "
                           "sumen."));
}

TEST(SummaryBlock, UndefinedFigures)
{
    // A grand mean of exactly 0: no coefficient of variation.
    const ls::ReportLines zeroMean = Block({{1, -2, 3}, {-4, 5, 0}, {2, -1, -4}}, 0.05, '.');
    EXPECT_TRUE(Has(zeroMean, "Coeficiente de variación: no definido (media general 0)"));
    // A negative grand mean: a coefficient of variation of -11 % would say
    // nothing about the spread.
    const ls::ReportLines negative = Block({{-10, -12, -11}, {-13, -9, -10}, {-11, -10, -12}}, 0.05, '.');
    EXPECT_TRUE(Has(negative, "Coeficiente de variación: no definido (media general negativa)"));
    // No error variance: y = row + 2 column + 10 treatment exactly. The
    // figures that divide by it are undefined, and so are the checks of
    // residuals that are all 0; Tukey forms no groups, so no letter column
    // stands empty under a sentence about letters.
    Rows additiveRows(4, std::vector<double>(4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            additiveRows[i][j] = (i + 1) + 2 * (j + 1) + 10 * ((i + j) % 4 + 1);
    const ls::ReportLines additive = Block(additiveRows, 0.05, '.');
    EXPECT_TRUE(Has(additive, "Normalidad de los residuos (Shapiro-Wilk): W = no definido, p = no definido"));
    EXPECT_TRUE(Has(additive, "  No se puede calcular con estos datos."));
    EXPECT_TRUE(Has(additive, "  un diseño completamente al azar: no definido"));
    EXPECT_TRUE(Has(additive, "Raíz del cuadrado medio del error: 0"));
    EXPECT_TRUE(Has(additive, "Coeficiente de variación: 0%"));
    EXPECT_TRUE(Has(additive, "Tratamiento     Media           Error estándar"));
    EXPECT_TRUE(Has(additive, "1               17.5            0"));
    EXPECT_TRUE(Has(additive, "Sin varianza del error no hay comparaciones de Tukey ni grupos de medias."));
    EXPECT_TRUE(Has(additive, "1     1        13            13            0             no definido"));
}

// Beyond 5000 residuals Royston's approximation does not hold: the line says
// so rather than that the data cannot be used.
TEST(SummaryBlock, ShapiroWilkStatesItsLimitOfFiveThousand)
{
    for (const int n : {70, 71}) {
        Rows rows(n, std::vector<double>(n));
        unsigned state = 12345;
        for (auto& row : rows)
            for (double& y : row) {
                state = state * 1103515245u + 12345u;
                y = static_cast<double>(state >> 16 & 0x7fff) / 32768.0;
            }
        const ls::ReportLines lines = Block(rows, 0.05, '.');
        SCOPED_TRACE(n);
        if (n * n <= 5000) {
            EXPECT_FALSE(Has(lines, "Normalidad de los residuos (Shapiro-Wilk): no se calcula"));
            continue;
        }
        EXPECT_TRUE(Has(lines, "Normalidad de los residuos (Shapiro-Wilk): no se calcula"));
        EXPECT_TRUE(Has(lines, "  La prueba está definida para 5000 observaciones como mucho; hay 5041 residuos."));
    }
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
