// analyse --carryover: a cross-over trial with first-order carry-over, end
// to end against the figures R gives for the same data, and what it refuses.

#include "cli/cli.h"
#include "cli_run.h"

#include "core/files/long_csv.h"

#include "../core/linear_model/carryover_cases.h"
#include "../core/linear_model/carryover_reference.h"
#include "../temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ls::cli::testing::RunCli;

// Writes the squares to a long CSV and returns what dir.Write gives, which the tests pass on as
// the file argument. Squares are named from 1 and the treatment labels come from the size of the
// first square, so the list must not be empty and its squares must share one size.
std::string SquaresCsv(TempDir& dir, const std::string& name, const std::vector<ls::FieldSquare>& squares)
{
    std::vector<std::string> names;
    for (std::size_t s = 1; s <= squares.size(); ++s)
        names.push_back(std::to_string(s));
    return dir.Write(name, ls::LongCsvText(squares, names, ls::NumberLabels(squares.front().Size()), true));
}

// The index is the one CarryoverReferences() uses too, so a test takes its data and R's figures by
// the same k. It is also in the file name, which keeps the cases apart within one directory.
std::string CaseCsv(TempDir& dir, std::size_t k)
{
    return SquaresCsv(dir, "case" + std::to_string(k) + ".csv",
                      ls::testing::CarryoverSquares(ls::testing::CarryoverCases()[k]));
}

// A cyclic square of n treatments as a cross-over: each treatment always
// follows the same one.
std::string CyclicCsv(TempDir& dir, int n)
{
    ls::FieldSquare square{ls::LatinSquareSample(n), ls::TreatmentLayout::Cyclic(n), {}};
    // Rows are periods and columns subjects, so the carry-over in row i comes from the treatment
    // one row up in the same column. Row 1 has nothing before it and passes 0.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            square.sample.SetY(i, j, ls::testing::CrossoverObservation(0, i, j, square.layout.At(i, j),
                                                                        i > 1 ? square.layout.At(i - 1, j) : 0, n));
    return SquaresCsv(dir, "cyclic" + std::to_string(n) + ".csv", {square});
}

// The tolerance is relative: for 32.47 it is about 3.2e-7, and an expected 0 must be met exactly.
// A field that is missing or not a number reads as 0, and so fails against any other figure.
void ExpectNear(const QJsonValue& actual, double expected)
{
    EXPECT_LE(std::fabs(actual.toDouble() - expected), 1e-8 * std::fabs(expected)) << actual.toDouble();
}

// Text that does not parse gives an empty object, so the checks that follow fail on missing values
// instead of crashing.
QJsonObject Json(const std::string& out) { return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object(); }

// Compares whole lines, so the padding between columns counts as well as the words and figures.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One square of 4 with a drop-out, and two pairs of squares of 5 with
// drop-outs in the first and the last square.
TEST(AnalyseCarryover, JsonCarriesTheTableMeansAndCarryoverAsRGivesThem)
{
    TempDir dir;
    for (const std::size_t k : {std::size_t{5}, std::size_t{11}}) {
        SCOPED_TRACE("case " + std::to_string(k));
        const ls::testing::CarryoverCase& c = ls::testing::CarryoverCases()[k];
        const ls::testing::CarryoverReference& r = ls::testing::CarryoverReferences()[k];
        const auto run = RunCli({"analyse", CaseCsv(dir, k), "--test", "anova", "--carryover", "--format", "json"});
        ASSERT_EQ(run.code, 0) << run.err;
        const QJsonObject json = Json(run.out);
        EXPECT_TRUE(json["carryover"].toBool());
        // An even n takes one square per repetition and an odd n a pair. One square of 4 is 1 x 1
        // = 1, so its periods are "within"; two repetitions of 5 are 2 x 2 = 4 squares, whose
        // periods are "shared".
        EXPECT_EQ(json["rows"].toString(), c.repetitions * (c.n % 2 == 0 ? 1 : 2) > 1 ? "shared" : "within");
        const QJsonArray sources = json["sources"].toArray();
        // The JSON lists two more rows than R's sources: the error, next to last, and the total
        // after it.
        ASSERT_EQ(sources.size(), static_cast<qsizetype>(r.sources.size() + 2));
        const char* names[] = {"cuadrados", "filas", "columnas", "tratamientos", "efecto residual"};
        for (std::size_t s = 0; s < r.sources.size(); ++s) {
            const QJsonObject source = sources[static_cast<qsizetype>(s)].toObject();
            // The names are matched from the end, since a single square has no "cuadrados" row.
            // With four sources the index is s + 1 and starts at "filas"; with five it is s and
            // starts at "cuadrados".
            EXPECT_EQ(source["source"].toString(), names[s + 5 - r.sources.size()]);
            EXPECT_EQ(source["df"].toInt(), r.sources[s][0]);
            ExpectNear(source["ss"], r.sources[s][1]);
            ExpectNear(source["f"], r.sources[s][2]);
            ExpectNear(source["p_value"], r.sources[s][3]);
        }
        EXPECT_EQ(sources[sources.size() - 2].toObject()["df"].toInt(), r.errorDf);
        const QJsonArray means = json["means"].toArray();
        const QJsonArray effects = json["carryover_effects"].toArray();
        ASSERT_EQ(means.size(), c.n);
        ASSERT_EQ(effects.size(), c.n);
        for (int t = 0; t < c.n; ++t) {
            ExpectNear(means[t].toObject()["mean"], r.means[t][0]);
            EXPECT_EQ(effects[t].toObject()["label"].toString(), QString::number(t + 1));
            ExpectNear(effects[t].toObject()["estimate"], r.carryover[t][0]);
            ExpectNear(effects[t].toObject()["se"], r.carryover[t][1]);
        }
        ExpectNear(json["efficiency"].toObject()["direct"], r.efficiency[0]);
        ExpectNear(json["efficiency"].toObject()["carryover"], r.efficiency[1]);
        const QJsonArray pairs = json["comparisons"].toArray();
        ASSERT_EQ(pairs.size(), static_cast<qsizetype>(r.pairs.size()));
        ExpectNear(pairs[0].toObject()["p_adjusted"], r.pairs[0][5]);
        EXPECT_TRUE(json["warnings"].toArray().isEmpty());
    }
    // Without --carryover the JSON says nothing of it.
    const auto plain = RunCli({"analyse", CaseCsv(dir, 5), "--test", "anova", "--format", "json"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_FALSE(Json(plain.out).contains("carryover"));
    EXPECT_FALSE(Json(plain.out).contains("efficiency"));
}

TEST(AnalyseCarryover, TheReportNamesTheAdjustmentsAndEveryBlock)
{
    TempDir dir;
    const auto run = RunCli({"analyse", CaseCsv(dir, 3), "--test", "anova", "--carryover", "--summary",
                             "--decimal-separator", ","});
    ASSERT_EQ(run.code, 0) << run.err;
    // An assertion and not an expectation, because the lines below are taken by fixed index.
    ASSERT_GT(run.lines.size(), 40u);
    EXPECT_EQ(run.lines[2], "Mínimos cuadrados con efecto residual de primer orden: filas = periodos, columnas = "
                            "sujetos; 12 sujetos, 4 cuadrados (periodos comunes), 2 observaciones perdidas.");
    EXPECT_EQ(run.lines[4], "Cada suma de cuadrados está ajustada por las demás fuentes que no la contienen (tipo "
                            "II): los tratamientos por el efecto residual y el efecto residual por los tratamientos.");
    // The first 18 characters hold the name and the degrees of freedom. The 12 subjects in 3
    // periods give 36 plots, less 2 lost, so 33 degrees of freedom in total: 3 + 2 + 8 + 2 + 2
    // leave 16 for the error. Subjects count 4 x (3 - 1) = 8, and the shared periods 3 - 1 = 2.
    EXPECT_EQ(run.lines[8].substr(0, 18), "Cuadrados       3 ");
    EXPECT_EQ(run.lines[9].substr(0, 18), "Periodos        2 ");
    EXPECT_EQ(run.lines[10].substr(0, 18), "Sujetos         8 ");
    EXPECT_EQ(run.lines[11].substr(0, 18), "Tratamientos    2 ");
    EXPECT_EQ(run.lines[12].substr(0, 18), "Efecto residual 2 ");
    EXPECT_EQ(run.lines[13].substr(0, 18), "Error           16");
    EXPECT_TRUE(Has(run.lines, "Medias de mínimos cuadrados de los efectos directos (ajustadas por el efecto "
                               "residual)"));
    // R: emmeans 32.469759539592 (se 0.254474777691959); carry-over of 1
    // 0.588286241579473 (se 0.297276570640113); the carry-over's F 2.17410049630369
    // on 2 and 16 df, p 0.146134147675541; efficiencies 0.757163..., 0.406256...
    EXPECT_TRUE(Has(run.lines, "1             32,4698       0,2545"));
    EXPECT_TRUE(Has(run.lines, "Efectos residuales (suman cero)"));
    EXPECT_TRUE(Has(run.lines, "1             0,5883        0,2973"));
    // The p-value of 0,1461 is above 0,05, which is what chooses the "no hay evidencia" wording.
    EXPECT_TRUE(Has(run.lines, "Prueba del efecto residual: F(2, 16) = 2,174, p = 0,1461: no hay evidencia de "
                               "efecto residual al nivel 0,05."));
    EXPECT_TRUE(Has(run.lines, "Eficiencia del diseño frente a uno sin efecto residual: 75,72% para los efectos "
                               "directos, 40,63% para los residuales."));
    EXPECT_TRUE(Has(run.lines, "Resumen"));
    EXPECT_TRUE(Has(run.lines, "Diagnóstico"));
    // Nothing to warn of in this design, unlike the cyclic 5 x 5 below, whose warning also goes to
    // the error stream.
    EXPECT_TRUE(run.err.empty()) << run.err;

    // The same data with periods of each square's own.
    const auto within = RunCli({"analyse", CaseCsv(dir, 3), "--test", "anova", "--carryover", "--rows", "within"});
    ASSERT_EQ(within.code, 0) << within.err;
    // Four squares with periods of their own have 4 x (3 - 1) = 8 degrees of freedom where the
    // shared ones had 2.
    EXPECT_EQ(within.lines[9].substr(0, 18), "Periodos        8 ");
}

// The cyclic 3 x 3 leaves no error degree of freedom with the carry-over;
// the cyclic 5 x 5 is analysed, with a warning that gives its
// efficiencies and names the Williams design.
TEST(AnalyseCarryover, ACyclicSquareIsRefusedOrWarnedOf)
{
    TempDir dir;
    const auto three = RunCli({"analyse", CyclicCsv(dir, 3), "--test", "anova", "--carryover"});
    // Nine plots have 8 degrees of freedom, and periods, subjects, treatments and carry-over take
    // 2 each, so the error gets 0. The command was well formed, so the code is 3 and not the 2 of
    // a usage error, and no part of a report is written.
    EXPECT_EQ(three.code, 3);
    EXPECT_TRUE(three.out.empty());
    EXPECT_NE(three.err.find("no queda ningún grado de libertad para el error"), std::string::npos) << three.err;
    EXPECT_NE(three.err.find("Williams"), std::string::npos) << three.err;

    const auto five = RunCli({"analyse", CyclicCsv(dir, 5), "--test", "anova", "--carryover", "--format", "json"});
    ASSERT_EQ(five.code, 0) << five.err;
    const QJsonObject json = Json(five.out);
    const double direct = json["efficiency"].toObject()["direct"].toDouble();
    // Here 24 degrees of freedom less 4 x 4 leave 8 for the error, so the fit goes ahead, but the
    // direct effects keep only about 0.16 of the efficiency they would have without carry-over.
    EXPECT_GT(direct, 0.15);
    EXPECT_LT(direct, 0.17);
    ASSERT_EQ(json["warnings"].toArray().size(), 1);
    // The text is taken from the JSON and then looked for in the two other places it must appear:
    // the error stream, after "warning: ", and the lines of the report.
    const std::string warning = json["warnings"].toArray()[0].toString().toStdString();
    EXPECT_NE(warning.find("no está equilibrado para el efecto residual"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Williams"), std::string::npos) << warning;
    EXPECT_NE(five.err.find("warning: " + warning), std::string::npos) << five.err;
    const QJsonArray report = json["report"].toArray();
    EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                            [&warning](const QJsonValue& line) { return line.toString().toStdString() == warning; }));
}

TEST(AnalyseCarryover, RefusesWhatCannotTakeTheCarryover)
{
    TempDir dir;
    const std::string csv = CaseCsv(dir, 4);
    // The option is valid in itself but these tests cannot fit a carry-over term, hence code 3.
    // The reason is checked too, so that a refusal on other grounds does not pass.
    for (const char* test : {"bennett", "zimmerman", "c", "m"}) {
        SCOPED_TRACE(test);
        const auto run = RunCli({"analyse", csv, "--test", test, "--carryover"});
        EXPECT_EQ(run.code, 3);
        EXPECT_NE(run.err.find("no admite el efecto residual"), std::string::npos) << run.err;
    }
    // Here the p-values asked for come from randomization, and the message has to name it as what
    // cannot be combined with the carry-over.
    const auto pValues = RunCli({"analyse", csv, "--test", "anova", "--carryover", "--p-values"});
    EXPECT_EQ(pValues.code, 3);
    EXPECT_NE(pValues.err.find("aleatorización"), std::string::npos) << pValues.err;
    // Misuse of the options is a usage error.
    EXPECT_EQ(RunCli({"analyse", csv, "--test", "anova", "--carryover", "--columns", "shared"}).code, 2);
    // Giving the flag twice is misuse as well, not a harmless repeat.
    EXPECT_EQ(RunCli({"analyse", csv, "--test", "anova", "--carryover", "--carryover"}).code, 2);
    // The comparisons take the means adjusted for carry-over.
    const auto lsd = RunCli({"analyse", csv, "--test", "anova", "--carryover", "--comparisons", "lsd"});
    ASSERT_EQ(lsd.code, 0) << lsd.err;
    // Looks for the heading by its start alone, as the method's name follows it on the same line.
    EXPECT_TRUE(std::any_of(lsd.lines.begin(), lsd.lines.end(),
                            [](const std::string& line) { return line.rfind("Comparaciones múltiples", 0) == 0; }));
}

} // namespace
