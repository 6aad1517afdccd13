// analyse on field data: lost plots and several squares, end to end against
// the figures R gives for the same data.

#include "cli/cli.h"
#include "cli_run.h"

#include "core/files/long_csv.h"

#include "../core/linear_model/field_cases.h"
#include "../core/linear_model/r_reference.h"
#include "../temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ls::cli::testing::RunCli;

// The same k finds the case here and its figures in ReferenceFits(). Squares and treatments are
// both labelled from 1, which is why the tests add 1 to positions counted from 0.
std::string FieldCsv(TempDir& dir, std::size_t k)
{
    const ls::testing::FieldCase& c = ls::testing::FieldCases()[k];
    std::vector<std::string> names;
    for (int s = 1; s <= c.squares; ++s)
        names.push_back(std::to_string(s));
    return dir.Write("case" + std::to_string(k) + ".csv",
                     ls::LongCsvText(ls::testing::FieldSquares(c), names, ls::NumberLabels(c.n), true));
}

// Relative, so that large sums of squares and tiny p-values are held to the same number of digits;
// an expected 0 must be met exactly.
void ExpectNear(const QJsonValue& actual, double expected)
{
    EXPECT_LE(std::fabs(actual.toDouble() - expected), 1e-8 * std::fabs(expected)) << actual.toDouble();
}

// Two squares, rows new in each, columns shared, two plots lost; and one
// 6 x 6 square with three lost plots.
TEST(AnalyseField, JsonCarriesTheTableEstimatesMeansAndComparisonsAsRGivesThem)
{
    TempDir dir;
    for (const std::size_t k : {std::size_t{12}, std::size_t{3}}) {
        const ls::testing::FieldCase& c = ls::testing::FieldCases()[k];
        const ls::testing::ReferenceFit& r = ls::testing::ReferenceFits()[k];
        // Only the columns are given as an option; rows are left to the default, which the JSON
        // must report as "within".
        const auto run = RunCli({"analyse", FieldCsv(dir, k), "--test", "anova", "--format", "json", "--p-values",
                                 "--columns", c.blocking.columns == ls::Blocking::Shared ? "shared" : "within"});
        ASSERT_EQ(run.code, 0) << run.err;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        EXPECT_EQ(json["squares"].toInt(), c.squares);
        EXPECT_EQ(json["rows"].toString(), "within");
        EXPECT_EQ(json["columns"].toString(), c.squares > 1 ? "shared" : "within");
        const QJsonArray sources = json["sources"].toArray();
        // The error and the total follow the sources, in that order, so the error is next to last.
        ASSERT_EQ(sources.size(), static_cast<qsizetype>(r.sources.size() + 2));
        const char* names[] = {"cuadrados", "filas", "columnas", "tratamientos"};
        for (std::size_t s = 0; s < r.sources.size(); ++s) {
            const QJsonObject source = sources[static_cast<qsizetype>(s)].toObject();
            // Names are matched from the end. One square has three sources and starts at "filas",
            // index 0 + 4 - 3 = 1; two squares have four and start at "cuadrados".
            EXPECT_EQ(source["source"].toString(), names[s + 4 - r.sources.size()]);
            EXPECT_EQ(source["df"].toInt(), r.sources[s][0]);
            ExpectNear(source["ss"], r.sources[s][1]);
            ExpectNear(source["f"], r.sources[s][2]);
            ExpectNear(source["p_value"], r.sources[s][3]);
        }
        EXPECT_EQ(sources[sources.size() - 2].toObject()["df"].toInt(), r.errorDf);
        ExpectNear(sources[sources.size() - 2].toObject()["ss"], r.ssError);
        const QJsonArray missing = json["missing"].toArray();
        ASSERT_EQ(missing.size(), static_cast<qsizetype>(c.lost.size()));
        // Lost plots must come in the order of the case's own list, for R's estimates are stored
        // by the same index. The case counts from 0 and the JSON from 1.
        for (qsizetype m = 0; m < missing.size(); ++m) {
            EXPECT_EQ(missing[m].toObject()["square"].toInt(), c.lost[m].square + 1);
            EXPECT_EQ(missing[m].toObject()["row"].toInt(), c.lost[m].row + 1);
            EXPECT_EQ(missing[m].toObject()["column"].toInt(), c.lost[m].column + 1);
            ExpectNear(missing[m].toObject()["estimate"], r.estimates[m]);
        }
        const QJsonArray means = json["means"].toArray();
        ASSERT_EQ(means.size(), c.n);
        for (int t = 0; t < c.n; ++t) {
            EXPECT_EQ(means[t].toObject()["treatment"].toString(), QString::number(t + 1));
            ExpectNear(means[t].toObject()["mean"], r.means[t][0]);
            ExpectNear(means[t].toObject()["se"], r.means[t][1]);
        }
        const QJsonArray pairs = json["comparisons"].toArray();
        ASSERT_EQ(pairs.size(), static_cast<qsizetype>(r.pairs.size()));
        for (qsizetype p = 0; p < pairs.size(); ++p) {
            // In a row of R's pairs, column 2 is the difference, 3 the lower limit and 5 the
            // adjusted p-value.
            ExpectNear(pairs[p].toObject()["difference"], r.pairs[p][2]);
            ExpectNear(pairs[p].toObject()["lower"], r.pairs[p][3]);
            ExpectNear(pairs[p].toObject()["p_adjusted"], r.pairs[p][5]);
        }
        const QJsonObject randomization = json["randomization"].toObject();
        EXPECT_EQ(randomization["exact"].toBool(), c.squares == 1);
        // The single 6 x 6 square is gone through in full: 518400 is 720 x 720, or 6! times 6!,
        // the ways to order six rows and six columns. Two squares are sampled instead, with 100000
        // permutations, and are not marked exact.
        EXPECT_EQ(randomization["permutations"].toInteger(), c.squares == 1 ? 518400 : 100000);
    }
}

TEST(AnalyseField, TheReportSaysWhatWasAdjustedAndListsTheEstimates)
{
    TempDir dir;
    const auto run = RunCli({"analyse", FieldCsv(dir, 12), "--test", "anova", "--columns", "shared"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Stops the test here if the report is short, as the lines below are read by index.
    ASSERT_GT(run.lines.size(), 30u);
    EXPECT_EQ(run.lines[2], "Mínimos cuadrados: 2 cuadrados (filas propias de cada cuadrado, columnas comunes), 2 "
                            "parcelas perdidas.");
    EXPECT_EQ(run.lines[3],
              "Cada suma de cuadrados está ajustada por las demás fuentes que no la contienen (tipo II).");
    // Two squares of 4 x 4 less 2 lost plots leave 30 observations and 29 degrees of freedom. Rows
    // of each square's own take 2 x 3 = 6 and the common columns 3; with 1 for squares and 3 for
    // treatments, 16 remain for the error.
    EXPECT_EQ(run.lines[7].substr(0, 18), "Cuadrados       1 ");
    EXPECT_EQ(run.lines[8].substr(0, 18), "Filas           6 ");
    EXPECT_EQ(run.lines[9].substr(0, 18), "Columnas        3 ");
    EXPECT_EQ(run.lines[11].substr(0, 18), "Error           16");
    EXPECT_EQ(run.lines[13].substr(0, 18), " TOTAL          29");
    EXPECT_EQ(run.lines[17], "Estimaciones de las parcelas perdidas (valores ajustados)");
    const auto squares = ls::testing::FieldSquares(ls::testing::FieldCases()[12]);
    // Square, row, column and treatment, with the treatment looked up in the layout. The 39
    // characters end before the estimate, whose value the JSON test checks.
    EXPECT_EQ(run.lines[19].substr(0, 39),
              "1         2     2        " + std::to_string(squares[0].layout.At(2, 2)) + std::string(13, ' '));
    EXPECT_EQ(run.lines[20].substr(0, 39),
              "2         3     1        " + std::to_string(squares[1].layout.At(3, 1)) + std::string(13, ' '));
    // The HTML page shows the same report, and the summary follows it.
    const auto html = RunCli({"analyse", FieldCsv(dir, 12), "--test", "anova", "--output", dir.Path("r.html")});
    ASSERT_EQ(html.code, 0) << html.err;
    EXPECT_NE(ReadBytes(dir.Path("r.html")).find("Estimaciones de las parcelas perdidas"), std::string::npos);
    EXPECT_EQ(RunCli({"analyse", FieldCsv(dir, 12), "--test", "anova", "--summary"}).code, 0);

    // One complete square keeps the classical report, whatever the options.
    const auto complete = RunCli({"analyse", TestData("long_csv/klein-4x4.csv"), "--test", "anova"});
    // With a single square there is nothing for rows to be shared with, so the output must be the
    // same to the byte.
    const auto shared = RunCli({"analyse", TestData("long_csv/klein-4x4.csv"), "--test", "anova", "--rows", "shared"});
    ASSERT_EQ(complete.code, 0);
    EXPECT_EQ(shared.out, complete.out);
    EXPECT_EQ(complete.out.find("Mínimos cuadrados"), std::string::npos);
}

TEST(AnalyseField, ARowOrColumnWithoutObservedPlotsIsNamedAndFittedWithoutIt)
{
    TempDir dir;
    const struct {
        std::size_t field;
        // True empties a whole row of the square, false a whole column.
        bool row;
        int square, level; // from 1
        const char* line;
    } cases[] = {
        {2, true, 1, 3, "La fila 3 no tiene parcelas observadas: se ajusta sin ella."},
        {2, false, 1, 5, "La columna 5 no tiene parcelas observadas: se ajusta sin ella."},
        {12, false, 2, 2, "La columna 2 del cuadrado 2 no tiene parcelas observadas: se ajusta sin ella."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ls::FieldSquare> squares = ls::testing::FieldSquares(ls::testing::FieldCases()[c.field]);
        // A reference, so the marks set below end up in the list that is written to the file.
        ls::FieldSquare& square = squares[static_cast<std::size_t>(c.square - 1)];
        const int n = square.Size();
        // Fills in false where the square had no marks and keeps those it had, as the squares of
        // case 12 already have lost plots.
        square.lost.resize(static_cast<std::size_t>(n) * n, false);
        // The marks run row by row. Column 2 of a 4 x 4 square is (k - 1) * 4 + 1, that is 1, 5, 9
        // and 13; row 3 is the n places from 2n on.
        for (int k = 1; k <= n; ++k)
            square.lost[static_cast<std::size_t>(c.row ? (c.level - 1) * n + (k - 1) : (k - 1) * n + (c.level - 1))] =
                true;
        std::vector<std::string> names;
        for (std::size_t s = 1; s <= squares.size(); ++s)
            names.push_back(std::to_string(s));
        // The "r" or "c" keeps the two cases built on field 2 in separate files.
        const std::string file =
            dir.Write("whole" + std::to_string(c.field) + (c.row ? "r" : "c") + ".csv",
                      ls::LongCsvText(squares, names, ls::NumberLabels(n), true));
        const auto run = RunCli({"analyse", file, "--test", "anova", "--decimal-separator", "."});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), c.line), 1);
        // No other level is named, and the verdict is the p-value's.
        EXPECT_EQ(run.out.find("no tiene parcelas observadas", run.out.find(c.line) + std::string(c.line).size()), std::string::npos);
        // The page says it too, and its tables hold the lost level's plots
        // without an estimate.
        const std::string page = dir.Path("whole.html");
        ASSERT_EQ(RunCli({"analyse", file, "--test", "anova", "--output", page}).code, 0);
        const std::string html = ReadBytes(page);
        EXPECT_NE(html.find(std::string("<p>") + c.line + "</p>"), std::string::npos) << html;
        EXPECT_NE(html.find("<h2>Medias de mínimos cuadrados de los tratamientos</h2>"), std::string::npos);
        EXPECT_NE(html.find("<td>no definido</td></tr>"), std::string::npos) << html;
        // No preformatted text: the page must be made of real paragraphs and tables even when a
        // level is left out.
        EXPECT_EQ(html.find("<pre>"), std::string::npos);
        const auto json = RunCli({"analyse", file, "--test", "anova", "--format", "json"});
        ASSERT_EQ(json.code, 0) << json.err;
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
        // The verdict must follow from the p-value printed beside it, a p-value equal to 0.05
        // counting as a rejection.
        EXPECT_EQ(object["p_value"].toDouble() <= 0.05, object["reject"].toBool());
    }
}

TEST(AnalyseField, TheTestsThatNeedAWholeSquareRefuseFieldData)
{
    const std::string file = TestData("long_csv/two-squares.csv");
    for (const char* test : {"zimmerman", "c", "m"}) {
        const auto run = RunCli({"analyse", file, "--test", test});
        // The data are refused rather than the options, hence code 3, with nothing on the output.
        EXPECT_EQ(run.code, 3) << test;
        EXPECT_NE(run.err.find("necesita un cuadrado completo"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const auto bennett = RunCli({"analyse", TestData("long_csv/lost-plots-4x4.csv"), "--test", "bennett"});
    ASSERT_EQ(bennett.code, 0) << bennett.err;
    // This test ranks what was observed, so lost plots do not stop it: 16 plots less 3 leave 13
    // ranks.
    EXPECT_EQ(bennett.lines.back(), "Rangos de las 13 parcelas observadas de 1 cuadrado (3 parcelas perdidas).");
}

TEST(DesignCommand, DrawsSeveralSquaresIntoOnePlanWithASquareColumn)
{
    const auto run = RunCli({"design", "--size", "4", "--squares", "3", "--seed", "42"});
    ASSERT_EQ(run.code, 0) << run.err;
    // One heading line and 3 x 16 plots.
    ASSERT_EQ(run.lines.size(), 49u);
    EXPECT_EQ(run.lines[0], "cuadrado,fila,columna,tratamiento,respuesta");
    ls::LongTable plan;
    // Read back for its layout alone, since a plan is drawn before there are responses. The
    // reader's result is false when it succeeds.
    ASSERT_FALSE(ls::ReadLongCsv(run.out, ls::LongCsvContent::LayoutOnly, plan));
    EXPECT_EQ(plan.squareNames, (std::vector<std::string>{"1", "2", "3"}));
    // The first square is the plan of one square for the seed; the others differ.
    EXPECT_EQ(plan.layout, ls::RandomLayout(4, 42));
    EXPECT_NE(plan.others[0].layout, plan.layout);
    // Zero squares is a usage error, not an empty plan.
    EXPECT_EQ(RunCli({"design", "--size", "4", "--squares", "0"}).code, 2);
}

} // namespace
