/*
 * Runs the command line's analyse command inside the test process and checks what its p-value
 * output says, both as text and as JSON. Inputs are a 3 x 3 table from the test data and small CSV
 * files written to a scratch folder. LongCsv builds such a file from a grid of numbers, RunCli
 * hands back exit code, output and error text, and Json parses the output for the field checks.
 * Expected figures come from three places: constants computed with R, the core library called
 * directly, and made-up exact tables put into the scratch cache before the command runs.
 */
#include "cli/cli.h"
#include "cli_run.h"
#include "core/analysis/evidence.h"
#include "core/exact/exact_cache.h"
#include "core/files/long_csv.h"
#include "core/files/table.h"

#include "../temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::CliOutcome;
using ls::cli::testing::RunCli;
using ls::cli::testing::ScratchCache;

const std::string kTables = std::string(LATINSQUARE_TEST_DATA) + "/table/";
// The order matters: the JSON test walks this list by index beside its own lists of test kinds and
// deciding methods, so a new entry has to go into all of them at the same place.
const char* const kTests[] = {"anova", "bennett", "zimmerman", "c", "m"};

// A long CSV of a square on the cyclic layout, rows given top to bottom.
std::string LongCsv(const std::vector<std::vector<double>>& rows)
{
    // The grid must be square, because n is taken from the number of rows and then used as the
    // column bound too. Row and column count from 1 in the text while the grid counts from 0. For
    // n = 3 the formula gives treatments 1 2 3, then 2 3 1, then 3 1 2.
    const int n = static_cast<int>(rows.size());
    std::string text = "fila,columna,tratamiento,respuesta\n";
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            text += std::to_string(i) + "," + std::to_string(j) + "," + std::to_string((i + j - 2) % n + 1) + "," +
                    std::to_string(rows[i - 1][j - 1]) + "\n";
    return text;
}

// Uses EXPECT rather than ASSERT because gtest's fatal checks can't be used in a function that
// returns a value. If the text doesn't parse, the failure is recorded with the output and an empty
// object comes back, so the caller's lookups then yield default values instead of crashing.
QJsonObject Json(const CliOutcome& r)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    return document.object();
}

// Runs each test twice, with and without --p-values, and uses the length of the plain report as
// the offset at which the block must start. Any change to the report itself would therefore show
// up as a difference in the shared lines.
TEST(AnalysePValues, BlockFollowsTheUnchangedReportAfterOneEmptyLine)
{
    const ScratchCache cache;
    for (const char* test : kTests) {
        SCOPED_TRACE(test);
        const std::string file = kTables + "worked-example.asc";
        const auto plain = RunCli({"analyse", file, "--test", test, "--decimal-separator", ","});
        const auto withBlock = RunCli({"analyse", file, "--test", test, "--decimal-separator", ",", "--p-values"});
        ASSERT_EQ(withBlock.code, 0) << withBlock.err;
        // Fatal, because the lines below index up to two places past the plain report and slice
        // the longer output by the shorter one's length.
        ASSERT_GT(withBlock.lines.size(), plain.lines.size() + 2);
        EXPECT_EQ(std::vector<std::string>(withBlock.lines.begin(), withBlock.lines.begin() + plain.lines.size()),
                  plain.lines);
        EXPECT_EQ(withBlock.lines[plain.lines.size()], "");
        EXPECT_EQ(withBlock.lines[plain.lines.size() + 1], "Valores p");
        // The p-value that decided comes first and says so: at n = 3
        // Zimmerman's test rests on its randomization distribution.
        const std::string& first = withBlock.lines[plain.lines.size() + 2];
        // rfind with position 0 can match only at the start of the line, so this is a prefix test:
        // 0 means the line begins with the text, npos that it doesn't.
        EXPECT_EQ(first.rfind(std::string(test) == "zimmerman" ? "Aleatorización (" : "Prueba, ", 0), 0u) << first;
        EXPECT_NE(first.find(" (decide la prueba)"), std::string::npos) << first;
        // Numbers in the block use the report's separator.
        const std::string& figures = std::string(test) == "zimmerman" ? withBlock.lines[plain.lines.size() + 3] : first;
        // A p-value below 1 printed with a decimal comma starts with "0,". Zimmerman's leading
        // line is the randomization, where this small square allows only 1/2 or 1, and a p-value
        // of 1 would show no separator; its figure is therefore looked for on the next line.
        EXPECT_NE(figures.find("p = 0,"), std::string::npos) << figures;
    }
}

// Pins the text of the whole closing part of the anova report, first with numbered treatments and
// then with labelled ones. Both inputs give the same differences between treatment means, so the
// second half is about names and column widths and not about new statistics.
TEST(AnalysePValues, AnovaBlockListsTukeysComparisons)
{
    const auto r = RunCli({"analyse", kTables + "worked-example.asc", "--test", "anova", "--p-values",
                           "--decimal-separator", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    // Eleven lines: the heading, four p-values, an empty line, the Tukey heading, the column
    // titles and three pairs. With p-value lines added or dropped, every index below shifts.
    // tail[9] holds the pair 1 - 3, whose adjusted p-value is checked in the JSON test.
    const std::vector<std::string> tail(r.lines.end() - 11, r.lines.end());
    EXPECT_EQ(tail[0], "Valores p");
    // R: 0.62640449438202217, 0.97002901544948794, 0.73716815538352198; the
    // block gives four significant digits. The rows and the columns: R's
    // 0.56455696202531624 and 0.79642857142857126.
    EXPECT_EQ(tail[1], "Prueba, F(2,2) de Tratamientos: p = 0.6264 (decide la prueba)");
    EXPECT_EQ(tail[2], "Filas, F(2,2): p = 0.5646");
    EXPECT_EQ(tail[3], "Columnas, F(2,2): p = 0.7964");
    // A 3 x 3 square splits into its treatments in only two ways, and this
    // one has the smaller F of the two.
    EXPECT_EQ(tail[4],
              "Aleatorización (36 permutaciones de filas y columnas, exacto): p = 1; el menor valor p posible es 1/2");
    EXPECT_EQ(tail[5], "");
    EXPECT_EQ(tail[6], "Comparaciones de Tukey (intervalos simultáneos al 95%)");
    EXPECT_EQ(tail[7], "Par       Diferencia    Inferior      Superior      p ajustado");
    // The interval is symmetric about the difference: -0.4167 plus and minus 10.3671. The pair 2 -
    // 3 has the same half-width around -1.4167, since each treatment has three plots.
    EXPECT_EQ(tail[8], "1 - 2     -0.4167       -10.7838      9.9504        0.97");
    EXPECT_EQ(tail[10], "2 - 3     -1.4167       -11.7838      8.9504        0.7372");

    // A long CSV's treatments are named by their labels, as the file names
    // them; the column is as wide as the longest pair needs.
    const ScratchCache cache;
    // The labels follow the cyclic layout with Control, B and Dosis alta as treatments 1, 2 and 3.
    // Their means are 11.6667, 12.0833 and 13.5, which gives the differences -0.4167 and -1.4167
    // seen above. Control comes before B in the pairs, so the order is that of first appearance
    // and not the alphabet.
    const std::string labelled = cache.Folder().Write(
        "labels.csv", "fila,columna,tratamiento,respuesta\n1,1,Control,12.5\n1,2,B,13\n1,3,Dosis alta,11.25\n"
                      "2,1,B,9.75\n2,2,Dosis alta,14\n2,3,Control,10.5\n3,1,Dosis alta,15.25\n3,2,Control,12\n"
                      "3,3,B,13.5\n");
    const auto named = RunCli({"analyse", labelled, "--test", "anova", "--p-values", "--decimal-separator", "."});
    ASSERT_EQ(named.code, 0) << named.err;
    const std::vector<std::string> pairs(named.lines.end() - 4, named.lines.end());
    // The longest pair, "Control - Dosis alta", has 20 characters and two blanks after it, so the
    // column is 22 wide. With one-digit names it is 10 wide, and the header needs the difference
    // of 12 as extra blanks.
    const std::string blanks(22 - 10, ' ');
    EXPECT_EQ(pairs[0], "Par" + blanks + "       Diferencia    Inferior      Superior      p ajustado");
    EXPECT_EQ(pairs[1], "Control - B" + std::string(11, ' ') + "-0.4167       -10.7838      9.9504        0.97");
    EXPECT_EQ(pairs[2].rfind("Control - Dosis alta  ", 0), 0u) << pairs[2];
    EXPECT_EQ(pairs[3].rfind("B - Dosis alta" + std::string(8, ' ') + "-1.4167", 0), 0u) << pairs[3];
}

// Computes each result a second time by calling the core directly and holds the JSON against it,
// field by field. The index k selects the same test in kTests, kinds and decidedBy, and it also
// says which optional fields to expect: 0 is anova, 2 Zimmerman, 3 and 4 the tests with exact
// tables.
TEST(AnalysePValues, JsonHoldsTheFiguresTheCoreComputes)
{
    const ScratchCache cache;
    const std::string file = kTables + "worked-example.asc";
    ls::NumericTable table;
    // The file is loaded here just as a source for the expected figures; the command gets the path
    // and reads it on its own. A failed load has to stop the test, as the sample is built from
    // these values.
    ASSERT_EQ(ls::LoadTable(table, file).code, ls::kTableOk);
    const ls::LatinSquareSample sample(3, table.Values());
    const ls::TreatmentLayout layout = ls::TreatmentLayout::Cyclic(3);
    const ls::TestKind kinds[] = {ls::TestKind::Anova, ls::TestKind::Bennett, ls::TestKind::Zimmerman, ls::TestKind::C,
                                  ls::TestKind::M};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kTests[k]);
        const auto r = RunCli({"analyse", file, "--test", kTests[k], "--format", "json", "--alpha", "0.1",
                               "--decimal-separator", ","});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 1u);
        const QJsonObject json = Json(r);
        // The level must equal the --alpha given to the command, because the decision and the
        // critical value depend on it. AddPValues then fills in the randomization that is
        // dereferenced further down, so it has to run before those checks.
        ls::TestEvidence expected = ls::RunTest(kinds[k], sample, layout, 0.1, ',');
        ls::AddPValues(expected, sample, layout, "");
        EXPECT_EQ(json["test"].toString().toStdString(), kTests[k]);
        EXPECT_EQ(json["n"].toInt(), 3);
        EXPECT_EQ(json["alpha"].toDouble(), 0.1);
        // Doubles come back bit for bit.
        EXPECT_EQ(json["statistic"].toDouble(), expected.statistic);
        EXPECT_EQ(json["p_value"].toDouble(), expected.pValue);
        EXPECT_EQ(json["reject"].toBool(), expected.reject);
        // At n = 3 C and M are decided by their exact tables, Zimmerman's test
        // by the randomization distribution (its F cannot reject).
        const char* const decidedBy[] = {"approximation", "approximation", "randomization", "exact", "exact"};
        EXPECT_EQ(json["decided_by"].toString().toStdString(), decidedBy[k]);
        EXPECT_EQ(json["critical"].isNull(), !expected.critical.has_value());
        if (expected.critical) {
            EXPECT_EQ(json["critical"].toDouble(), *expected.critical);
        }
        EXPECT_EQ(json.contains("p_exact"), k >= 3);
        // No randomization without --p-values, but for the one behind
        // Zimmerman's decision.
        EXPECT_EQ(json["randomization"].isNull(), k != 2);
        // A second run, this time with --p-values, since the first one leaves the randomization
        // null for four of the five tests.
        const QJsonObject randomization =
            Json(RunCli({"analyse", file, "--test", kTests[k], "--format", "json", "--p-values", "--alpha", "0.1"}))
                ["randomization"]
                    .toObject();
        EXPECT_EQ(randomization["p_value"].toDouble(), expected.randomization->pValue);
        EXPECT_EQ(randomization["permutations"].toInteger(), 36);
        EXPECT_TRUE(randomization["exact"].toBool());
        EXPECT_EQ(randomization["standard_error"].toDouble(-1), 0.0);
        EXPECT_EQ(randomization["smallest_p"].toDouble(), 0.5);
        EXPECT_EQ(json.contains("comparisons"), k == 0);
        EXPECT_EQ(json["layout"].toArray(), QJsonArray({QJsonArray{1, 2, 3}, QJsonArray{2, 3, 1}, QJsonArray{3, 1, 2}}));
        EXPECT_EQ(json["treatments"].toArray(), QJsonArray({"1", "2", "3"}));
        EXPECT_EQ(json["warnings"].toArray(), QJsonArray());
        // The report as the text output prints it, with the chosen separator.
        const auto text = RunCli({"analyse", file, "--test", kTests[k], "--alpha", "0.1", "--decimal-separator", ","});
        QJsonArray report;
        for (const std::string& line : text.lines)
            report.append(QString::fromStdString(line));
        EXPECT_EQ(json["report"].toArray(), report);
    }
    const QJsonObject anova = Json(RunCli({"analyse", file, "--test", "anova", "--format", "json"}));
    // R's aov: sums of squares 7.1667, 2.375, 5.5417, 9.2917; F and p of the
    // rows, the columns and the treatments.
    const struct {
        // The four parts add up to the total: 7.1667 + 2.375 + 5.5417 + 9.2917 = 24.375, with 2 +
        // 2 + 2 + 2 = 8 degrees of freedom. The zeros for f and p in the last two rows are
        // fillers; the loop checks there that the fields are absent and doesn't compare them.
        const char* source;
        int df;
        double ss, f, p;
    } sources[] = {
        {"filas", 2, 7.166666666666667, 0.77130044843049383, 0.56455696202531624},
        {"columnas", 2, 2.3750000000000013, 0.25560538116591958, 0.79642857142857126},
        {"tratamientos", 2, 5.5416666666666705, 0.59641255605381249, 0.62640449438202217},
        {"error", 2, 9.2916666666666607, 0, 0},
        {"total", 8, 24.375, 0, 0},
    };
    const QJsonArray lines = anova["sources"].toArray();
    ASSERT_EQ(lines.size(), 5);
    for (int k = 0; k < 5; ++k) {
        const QJsonObject line = lines[k].toObject();
        SCOPED_TRACE(sources[k].source);
        EXPECT_EQ(line["source"].toString().toStdString(), sources[k].source);
        EXPECT_EQ(line["df"].toInt(), sources[k].df);
        EXPECT_NEAR(line["ss"].toDouble(), sources[k].ss, 1e-12);
        // The total has no mean square, and the error has one but no F. Dividing by 2 works for
        // the first four lines because each has 2 degrees of freedom. For the treatments, F =
        // 2.7708 / 4.6458 = 0.5964, and with F(2,2) the p-value is 1 / (1 + F) = 0.6264.
        EXPECT_EQ(line.contains("ms"), k < 4);
        if (k < 4) {
            EXPECT_NEAR(line["ms"].toDouble(), sources[k].ss / 2, 1e-12);
        }
        EXPECT_EQ(line.contains("f"), k < 3);
        EXPECT_EQ(line.contains("p_value"), k < 3);
        if (k < 3) {
            EXPECT_NEAR(line["f"].toDouble(), sources[k].f, 1e-12);
            EXPECT_NEAR(line["p_value"].toDouble(), sources[k].p, 1e-12);
        }
    }
    const QJsonArray pairs = anova["comparisons"].toArray();
    ASSERT_EQ(pairs.size(), 3);
    // Pairs run 1 - 2, 1 - 3, 2 - 3, so index 1 is the pair of treatments 1 and 3.
    EXPECT_EQ(pairs[1].toObject()["a"].toInt(), 1);
    EXPECT_EQ(pairs[1].toObject()["b"].toInt(), 3);
    EXPECT_NEAR(pairs[1].toObject()["p_adjusted"].toDouble(), 0.62632038990825634, 1e-6);
}

// Covers two inputs that still end with exit code 0 though something is lacking: a table with one
// unreadable value, and data for which the statistic can't be computed.
TEST(AnalysePValues, JsonKeepsWarningsAndWritesNonFiniteAsNull)
{
    const ScratchCache cache;
    std::string lastUnread = ReadBytes(kTables + "worked-example.asc");
    // Replaces the last occurrence, which is the final cell; its 16 characters include the leading
    // blank. Written with a comma, the value isn't read as a number here, so the analysis goes on
    // with that one cell missing and says so in a warning.
    lastUnread.replace(lastUnread.rfind(" 1.3500000E+0001"), 16, "13,5");
    const auto partial =
        RunCli({"analyse", cache.Folder().Write("last.asc", lastUnread), "--test", "anova", "--format", "json"});
    ASSERT_EQ(partial.code, 0) << partial.err;
    const QJsonArray warnings = Json(partial)["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].toString().startsWith("the table was read only in part: row 3, column 3 (line 8)"));
    EXPECT_EQ(Json(partial)["missing"].toArray().size(), 1);

    // Nine equal values: no error variance, F is 0/0.
    const std::string path = cache.Folder().Write("equal.csv", LongCsv({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}));
    const auto equal = RunCli({"analyse", path, "--test", "anova", "--format", "json"});
    ASSERT_EQ(equal.code, 0) << equal.err;
    // JSON has no way to write NaN or infinity, so such figures appear as null. The raw text is
    // searched to show that the key is present with a null value. Without error variance there are
    // no Tukey comparisons either, and the array is empty rather than left out.
    EXPECT_NE(equal.out.find("\"statistic\":null"), std::string::npos) << equal.out;
    EXPECT_NE(equal.out.find("\"critical\":null"), std::string::npos);
    EXPECT_EQ(Json(equal)["comparisons"].toArray(), QJsonArray());
}

// Plants invented exact tables for size 4 in the cache and checks that the command's p-values are
// those of the invented tables. Real tables would give other figures, so a match shows where the
// numbers came from.
TEST(AnalysePValues, SizeFourGivesTheExactSequencePValueFromTheCache)
{
    const ScratchCache cache;
    ls::ExactTablesFour tables;
    // Each table holds the possible values in rising order, the number of sequences for each, and
    // the total. The counts must add up to the total, which is why the first one is written as the
    // total less 48 or 240.
    tables.c = {{0.0, 1.0}, {ls::kSequencesFour - 48, 48}, ls::kSequencesFour};
    tables.m = {{0.0, 2.0}, {ls::kSequencesFour - 240, 240}, ls::kSequencesFour};
    // Has to come before the runs below, which look for the tables in this cache.
    cache.Holds(tables);
    const std::string path = cache.Folder().Write(
        "four.csv", LongCsv({{10.2, 11.5, 9.8, 12.1}, {13.4, 10.9, 11.7, 10.3}, {9.6, 12.8, 13.9, 11.2},
                             {11.1, 10.4, 12.6, 14.3}}));
    for (const char* test : {"c", "m"}) {
        SCOPED_TRACE(test);
        const auto r = RunCli({"analyse", path, "--test", test, "--p-values", "--decimal-separator", "."});
        ASSERT_EQ(r.code, 0) << r.err;
        // The statistic lies above 0 and below the made-up second value: the
        // exact table decides, P(X <= observed) being that of 0.
        const std::string letter = test[0] == 'c' ? "C" : "M";
        // The p-value is the share of sequences above the observed statistic, and only the second
        // value lies there: 48 of the total for C and 240 for M. That makes the figure for M five
        // times that for C.
        const std::string expected = "Prueba, distribución exacta de " + letter + ": p = " +
                                     (test[0] == 'c' ? "7.611E-7" : "3.806E-6") + " (decide la prueba)";
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), expected), r.lines.end()) << r.out;
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "Se calculó la distribución exacta para " + letter + "."),
                  r.lines.end())
            << r.out;
        const QJsonObject json = Json(RunCli({"analyse", path, "--test", test, "--format", "json"}));
        EXPECT_EQ(json["p_exact"].toDouble(), (test[0] == 'c' ? 48.0 : 240.0) / ls::kSequencesFour);
        EXPECT_EQ(json["decided_by"].toString(), "exact");
        EXPECT_TRUE(json["critical"].isNull());
        EXPECT_TRUE(json["reject"].toBool()); // P(X <= observed) far above 0.95
    }
}

// Exact up to n = 7; above, a Monte Carlo estimate with its error.
TEST(AnalysePValues, AboveSevenTheRandomizationIsAMonteCarloEstimateWithItsError)
{
    const ScratchCache cache;
    // The two sizes on either side of the limit. At n = 7 there are 5040 x 5040 = 25401600 orders
    // of rows and columns, and all are counted; at n = 8 there would be 40320 x 40320, about 1.6
    // thousand million.
    for (const int n : {7, 8}) {
        SCOPED_TRACE(n);
        std::vector<std::vector<double>> rows(n, std::vector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                rows[i][j] = (i * 5 + j * 3) % 7 + 0.1 * i * j;
        const std::string path = cache.Folder().Write("square.csv", LongCsv(rows));
        const auto r = RunCli({"analyse", path, "--test", "bennett", "--p-values", "--decimal-separator", ","});
        ASSERT_EQ(r.code, 0) << r.err;
        // Bennett's output has no comparisons after the p-values, so the randomization is the last
        // line. For n = 8 the expected text stops after "0,", leaving the digits of the error to
        // the JSON check.
        const std::string& line = r.lines.back();
        const std::string expected = n == 7 ? "Aleatorización (25401600 permutaciones de filas y columnas, exacto): p = "
                                            : "Aleatorización (100000 permutaciones de filas y columnas, error estándar 0,";
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
        const QJsonObject json =
            Json(RunCli({"analyse", path, "--test", "bennett", "--format", "json", "--p-values"}));
        const QJsonObject randomization = json["randomization"].toObject();
        EXPECT_EQ(randomization["exact"].toBool(), n == 7);
        EXPECT_EQ(randomization["permutations"].toInteger(), n == 7 ? 25401600 : 100000);
        EXPECT_EQ(randomization["excluded"].toInteger(), 0);
        const double p = randomization["p_value"].toDouble();
        // The error of a proportion estimated from 100000 draws: for p = 0.5 it would be about
        // 0.0016. It is recomputed from the reported p-value, so the two fields have to belong to
        // the same estimate. An exact count has error 0 whatever its p-value.
        EXPECT_DOUBLE_EQ(randomization["standard_error"].toDouble(), n == 7 ? 0.0 : std::sqrt(p * (1 - p) / 100000));
    }
}

// Uses a layout that isn't cyclic, so a command that ignored the file's treatment column would
// give a different layout array.
TEST(AnalysePValues, JsonGivesTheLongCsvsLayoutAndLabels)
{
    const ScratchCache cache;
    const int layout[3][3] = {{2, 1, 3}, {3, 2, 1}, {1, 3, 2}};
    // The layout counts treatments from 1, and the empty entry at index 0 merely fills the unused
    // place.
    const char* const labels[] = {"", "control", "abono", "riego"};
    std::string text = "fila,columna,tratamiento,respuesta\n";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            text += std::to_string(i + 1) + "," + std::to_string(j + 1) + "," + labels[layout[i][j]] + "," +
                    std::to_string(10 + 3 * layout[i][j] + i + 0.7 * ((i * j) % 2)) + "\n";
    const std::string path = cache.Folder().Write("labels.csv", text);
    const auto r = RunCli({"analyse", path, "--test", "anova", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject json = Json(r);
    // Labels are numbered in the order they first appear: control 1, abono 2, riego 3.
    EXPECT_EQ(json["treatments"].toArray(), QJsonArray({"abono", "control", "riego"}));
    // The file's first row reads abono, control, riego, so these are 1, 2 and 3. Its second row
    // reads riego, abono, control and becomes 3 1 2; the third reads control, riego, abono and
    // becomes 2 3 1.
    EXPECT_EQ(json["layout"].toArray(), QJsonArray({QJsonArray{1, 2, 3}, QJsonArray{3, 1, 2}, QJsonArray{2, 3, 1}}));
    EXPECT_EQ(json["comparisons"].toArray().size(), 3);
}

// --permutations N: a Monte Carlo estimate from N draws, at any size; a
// count that would cost more than the bound is refused before it starts
// (exit 3) with the number that would fit; the option needs --p-values.
TEST(AnalysePValues, PermutationsAskForAnEstimateWithinTheCostBound)
{
    const ScratchCache cache;
    std::vector<std::vector<double>> rows(20, std::vector<double>(20));
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            rows[i][j] = (i * 7 + j * 3) % 11 + 0.25 * ((i + j) % 20);
    // The term (i + j) % 20 in the data is the treatment number of LongCsv's layout counted from
    // 0, so the treatments differ by steps of 0.25.
    const std::string twenty = cache.Folder().Write("twenty.csv", LongCsv(rows));
    const std::string three = kTables + "worked-example.asc";
    const struct {
        std::string file;
        std::vector<std::string> options;
        int code;
        const char* says; // the last line of the output (exit 0) or part of the error
    } cases[] = {
        {three, {"--p-values", "--permutations", "2000"}, 0,
         "Aleatorización (2000 permutaciones de filas y columnas, error estándar "},
        {twenty, {"--p-values", "--permutations", "1000"}, 0,
         "Aleatorización (1000 permutaciones de filas y columnas, error estándar "},
        {twenty, {"--p-values", "--permutations", "1000000000"}, 3, "más que el límite de 10 minutos"},
        {three, {"--p-values", "--permutations", "0"}, 2, "--permutations"},
        {three, {"--p-values", "--permutations", "many"}, 2, "--permutations"},
        {three, {"--permutations", "2000"}, 2, "--p-values"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"analyse", c.file, "--test", "bennett"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(words.back());
        const auto r = RunCli(words);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            ASSERT_FALSE(r.lines.empty());
            EXPECT_EQ(r.lines.back().rfind(c.says, 0), 0u) << r.lines.back();
        } else {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
        if (c.code == 3) {
            // The refusal names a count that fits.
            EXPECT_NE(r.err.find("(--permutations "), std::string::npos) << r.err;
            // The refusal leaves standard output empty, so no half-finished report can be taken
            // for a result.
            EXPECT_TRUE(r.out.empty());
        }
    }
}

TEST(AnalysePValues, RefusesAnUnknownFormat)
{
    const auto r = RunCli({"analyse", kTables + "worked-example.asc", "--test", "anova", "--format", "xml"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--format"), std::string::npos);
}

// Labels reach the JSON byte for byte: none is merged with another that
// differs by a leading U+FEFF or another form of an accent.
TEST(AnalysePValues, JsonLabelsAreTheFilesBytes)
{
    const ScratchCache cache;
    // Each set has three labels that differ as bytes but may look alike: a leading U+FEFF, one
    // accented letter in composed and decomposed form, and one or two U+FEFF before the same
    // letter. The literals are split before "A" because a hex escape would otherwise take that
    // letter in as another digit.
    const std::vector<std::vector<std::string>> labelSets = {
        {"A", "\xEF\xBB\xBF" "A", "B"},
        {"\xC3\xA9", "e\xCC\x81", "\xEF\xBB\xBF"},
        {"x", "\xEF\xBB\xBF" "\xEF\xBB\xBF" "x", "\xEF\xBB\xBF" "x"},
    };
    for (const auto& labels : labelSets) {
        std::string text = "fila,columna,tratamiento,respuesta\n";
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                text += std::to_string(i) + "," + std::to_string(j) + ",\"" + labels[(i + j - 2) % 3] + "\"," +
                        std::to_string(i * 3 + j) + "\n";
        const std::string path = cache.Folder().Write("labels.csv", text);
        const auto r = RunCli({"analyse", path, "--test", "anova", "--format", "json"});
        ASSERT_EQ(r.code, 0) << r.err;
        // Read from the bytes: Qt's own JSON reader drops a leading U+FEFF.
        EXPECT_NE(r.out.find("\"treatments\":[\"" + labels[0] + "\",\"" + labels[1] + "\",\"" + labels[2] + "\"]"),
                  std::string::npos)
            << r.out.substr(r.out.find("\"treatments\""), 60);
    }
}

} // namespace
